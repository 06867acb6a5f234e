#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "grow/assembly.h"
#include "grow/growth_observer.h"
#include "grow/tile_index.h"
#include "tiles/layout.h"

namespace brickweave {

// The answer a result tile shows.
enum class TileAnswer {
  kAccept,       // coloured kAcceptColour
  kReject,       // coloured kRejectColour
  kOtherColour,  // a tile at the result position with some other colour or none
  kNone,         // no tile there
};

// The answer of a tile by its colour.
TileAnswer AnswerOfTile(const Tile& tile);

// A result tile found: the value n whose result it is and where it stands.
// The picture and the viewer mark these; at scale k for proofread blocks.
struct FoundResult {
  std::uint64_t n = 0;
  std::int64_t x = 0;
  std::int64_t y = 0;
  bool operator==(const FoundResult&) const = default;
};

// Follows the placements and removals of a growth and notes the result
// tiles of the values 0 to `values` - 1 as they arrive; a result whose tile
// is removed is withdrawn, and found again when a tile takes its place.
// Placed() costs a comparison or two. Memory follows the results found, not
// `values`, which may be far more than a growth can reach. The results lie
// where the layout puts them from the seed at (seedX, seedY), at the
// layout's scale: in a layout scaled by k, one site in k along the result
// line, each the site of its block that the seed's offset names. A model
// may tell it of any site: it looks only at the seed's row and column, which
// its Sites() names.
class ResultWatch final : public GrowthObserver {
 public:
  ResultWatch(Layout layout, std::int64_t seedX, std::int64_t seedY, std::uint64_t values,
              const TileIndex& index);

  void Placed(const Assembly& assembly, std::int64_t x, std::int64_t y,
              std::uint32_t tile) override {
    switch (layout_) {
      case Layout::kUnrotated:
        if (x == seedX_ && y < seedY_) Note(ValueAt(seedY_ - y), x, y, tile);
        break;
      case Layout::kRotated:
        if (y == seedY_ && x > seedX_) Note(ValueAt(x - seedX_), x, y, tile);
        break;
      case Layout::kQuadrant:
        if (y == seedY_ && x == cursor_) Advance(assembly);
        break;
      case Layout::kUnknown:
        break;
    }
  }

  // A tile removed at a result place withdraws its result. In the quadrant
  // layout, where a result's value is its place among the coloured tiles of
  // the seed row read from the west, a tile removed from the row read so far
  // withdraws the results from there eastward, read again as the row closes.
  void Removed(const Assembly& assembly, std::int64_t x, std::int64_t y,
               std::uint32_t tile) override;

  ObservedSites Sites() const override { return ObservedSites::Lines(seedX_, seedY_); }

  // True when every value has its result tile.
  bool Done() const { return layout_ != Layout::kUnknown && found_ == values_; }
  std::uint64_t Found() const { return found_; }
  // The seed, whose row or column the result tiles stand in.
  std::int64_t SeedX() const { return seedX_; }
  std::int64_t SeedY() const { return seedY_; }
  std::uint64_t Values() const { return values_; }
  Layout GetLayout() const { return layout_; }

  // The tile id + 1 of the result tile of n, or 0 when it has not arrived;
  // where it stands (0 when it has not arrived).
  std::uint32_t ResultTile(std::uint64_t n) const {
    return n < results_.size() ? results_[n].cell : Assembly::kEmpty;
  }
  std::int64_t ResultX(std::uint64_t n) const { return n < results_.size() ? results_[n].x : 0; }
  std::int64_t ResultY(std::uint64_t n) const { return n < results_.size() ? results_[n].y : 0; }
  // The result tiles that have arrived, by value.
  std::vector<FoundResult> FoundResults() const;

 private:
  struct Result {
    std::uint32_t cell = Assembly::kEmpty;
    std::int64_t x = 0;
    std::int64_t y = 0;
  };

  // The value whose result stands `steps` sites from the seed along the
  // result line (steps > 0), or kNoValue where none does.
  static constexpr std::uint64_t kNoValue = ~std::uint64_t{0};
  std::uint64_t ValueAt(std::int64_t steps) const {
    if (scale_ == 1) return static_cast<std::uint64_t>(steps - 1);
    return steps % scale_ == 0 ? static_cast<std::uint64_t>(steps / scale_ - 1) : kNoValue;
  }

  void Note(std::uint64_t n, std::int64_t x, std::int64_t y, std::uint32_t tile) {
    if (n >= values_) return;
    // n is at most the distance from the seed, so at most the tiles placed.
    if (n >= results_.size()) results_.resize(n + 1);
    if (results_[n].cell != Assembly::kEmpty) return;
    results_[n] = {tile + 1, x, y};
    ++found_;
  }
  void Withdraw(std::uint64_t n) {
    if (n >= results_.size() || results_[n].cell == Assembly::kEmpty) return;
    results_[n] = Result();
    --found_;
  }
  void Advance(const Assembly& assembly);

  Layout layout_;
  std::int64_t scale_;
  std::int64_t seedX_;
  std::int64_t seedY_;
  std::uint64_t values_;
  const TileIndex& index_;
  std::vector<Result> results_;
  std::uint64_t found_ = 0;
  std::int64_t cursor_;  // quadrant layout: the first seed-row site not yet read
  std::uint64_t nextValue_ = 0;
};

}  // namespace brickweave
