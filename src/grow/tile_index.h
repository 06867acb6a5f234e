#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "tiles/tile.h"

namespace brickweave {

// Glue labels are numbered from 1; 0 stands for "-99", the side without glue.
inline constexpr std::uint32_t kNoGlueId = 0;

// The sides of one tile type as growth reads them: numbered glues and their
// strengths, north, east, south, west.
struct GlueSides {
  std::array<std::uint32_t, 4> glue{};
  std::array<std::int32_t, 4> strength{};
};

// Two tile types that attach as one tile covering two cells: `second` lies
// east of `first`, or south of it when `vertical`. In a file read, places in
// its list of tiles; in a TileIndex, tile ids.
struct DoubleTile {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  bool vertical = false;
  bool operator==(const DoubleTile&) const = default;
};

// How a double tile binds, as each kinetic simulator's abstract model has
// it.
enum class DoubleBinding {
  // xgrow: either half attaches at a site where its own sides bind at the
  // temperature and the cell of the other half is empty and on the board;
  // the other half comes with it, whatever its sides meet.
  kEachHalf,
  // rgrow: only the first half's site takes the tile, where the outer sides
  // of both halves together bind at the temperature and the second half's
  // cell is empty (it may lie in the board's border).
  kBothHalves,
};

// A tile set prepared for growth: glue labels numbered, and for every side and
// glue the tile types that carry it, so that a site checks only the few types
// that can bind there. Tile ids are positions in the list after exact
// duplicates (same name, label, colour and sides) were dropped.
class TileIndex {
 public:
  // A tile whose entry in `seedOnly` (by its place in `tiles`) is true never
  // attaches: it is in no list of WithGlue, and it is never dropped as a
  // duplicate, so that it can still be a seed. With `keepCopies` no tile is
  // dropped, so that ids are the places in `tiles` (a kinetic simulator's
  // file numbers its tiles so, copies too).
  explicit TileIndex(TileList tiles, const std::vector<bool>& seedOnly = {},
                     bool keepCopies = false);

  std::uint32_t Size() const { return static_cast<std::uint32_t>(tiles_.size()); }
  const Tile& TileAt(std::uint32_t id) const { return tiles_[id]; }
  const GlueSides& Sides(std::uint32_t id) const { return sides_[id]; }
  const std::string& GlueLabel(std::uint32_t glue) const { return glueLabels_[glue]; }
  // Glue ids run from 0 to GlueCount() - 1.
  std::uint32_t GlueCount() const { return static_cast<std::uint32_t>(glueLabels_.size()); }

  // The tile types whose `side` carries `glue` with a strength above 0, in
  // tile set order. Empty for kNoGlueId.
  std::span<const std::uint32_t> WithGlue(int side, std::uint32_t glue) const {
    const std::vector<std::uint32_t>& start = listStart_[side];
    return {lists_[side].data() + start[glue], start[glue + 1] - start[glue]};
  }

  // The id of the first tile with this name; false when there is none.
  bool Find(const std::string& name, std::uint32_t& id) const;

  // True for a tile that never attaches and can only be a seed.
  bool SeedOnly(std::uint32_t id) const { return id < seedOnly_.size() && seedOnly_[id]; }

  // How many exact copies of earlier tiles the tile set held.
  std::size_t DroppedDuplicates() const { return droppedDuplicates_; }

  // The id of the tile at `place` in the list given, or of the earlier tile
  // it was a copy of.
  std::uint32_t IdOfListed(std::size_t place) const { return idOfListed_[place]; }

  // Makes each pair (of ids, each id in one pair at most) a double tile,
  // bound as `binding` says.
  void SetDoubles(std::vector<DoubleTile> doubles, DoubleBinding binding);
  bool HasDoubles() const { return !doubles_.empty(); }
  const std::vector<DoubleTile>& Doubles() const { return doubles_; }
  DoubleBinding Binding() const { return binding_; }
  // The side of tile `id` where the other half of its double tile lies, or
  // -1 for a tile on its own; OtherHalf is that half's id.
  int OtherHalfSide(std::uint32_t id) const { return id < otherSide_.size() ? otherSide_[id] : -1; }
  std::uint32_t OtherHalf(std::uint32_t id) const { return otherHalf_[id]; }

 private:
  TileList tiles_;
  std::vector<GlueSides> sides_;
  std::vector<std::string> glueLabels_;
  std::unordered_map<std::string, std::uint32_t> names_;
  // Per side, the lists of all glues one after another; listStart_[side][g]
  // is where the list of glue g begins (one entry more than there are glues).
  std::array<std::vector<std::uint32_t>, 4> listStart_;
  std::array<std::vector<std::uint32_t>, 4> lists_;
  std::size_t droppedDuplicates_ = 0;
  std::vector<std::uint32_t> idOfListed_;
  std::vector<bool> seedOnly_;  // by id
  std::vector<DoubleTile> doubles_;
  DoubleBinding binding_ = DoubleBinding::kEachHalf;
  std::vector<std::int8_t> otherSide_;    // by id; empty without double tiles
  std::vector<std::uint32_t> otherHalf_;  // by id
};

}  // namespace brickweave
