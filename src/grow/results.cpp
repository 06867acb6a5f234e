#include "grow/results.h"

namespace brickweave {

TileAnswer AnswerOfTile(const Tile& tile) {
  if (tile.colour == kAcceptColour) return TileAnswer::kAccept;
  if (tile.colour == kRejectColour) return TileAnswer::kReject;
  return TileAnswer::kOtherColour;
}

ResultWatch::ResultWatch(Layout layout, std::int64_t seedX, std::int64_t seedY,
                         std::uint64_t values, const TileIndex& index)
    : layout_(layout),
      scale_(layout.Scale()),
      seedX_(seedX),
      seedY_(seedY),
      values_(layout == Layout::kUnknown ? 0 : values),
      index_(index),
      // SEED and SEEDE stand at the west end of the seed row.
      cursor_(seedX + 2 * layout.Scale()) {}

void ResultWatch::Advance(const Assembly& assembly) {
  // The seed row fills from the west (its tiles bind west to east), so the
  // coloured tiles can be counted in order as the row closes up.
  for (std::uint32_t cell; (cell = assembly.At(cursor_, seedY_)) != Assembly::kEmpty;
       cursor_ += scale_) {
    if (index_.TileAt(cell - 1).colour.empty() || nextValue_ == values_) continue;
    results_.push_back({cell, cursor_, seedY_});
    ++nextValue_;
    ++found_;
  }
}

void ResultWatch::Removed(const Assembly&, std::int64_t x, std::int64_t y, std::uint32_t) {
  switch (layout_) {
    case Layout::kUnrotated:
      if (x == seedX_ && y < seedY_) Withdraw(ValueAt(seedY_ - y));
      break;
    case Layout::kRotated:
      if (y == seedY_ && x > seedX_) Withdraw(ValueAt(x - seedX_));
      break;
    case Layout::kQuadrant: {
      const std::int64_t first = seedX_ + 2 * scale_;
      if (y != seedY_ || x < first || x >= cursor_ || (x - first) % scale_ != 0) break;
      while (!results_.empty() && results_.back().x >= x) {
        results_.pop_back();
        --nextValue_;
        --found_;
      }
      cursor_ = x;
      break;
    }
    case Layout::kUnknown:
      break;
  }
}

std::vector<FoundResult> ResultWatch::FoundResults() const {
  std::vector<FoundResult> found;
  for (std::uint64_t n = 0; n < results_.size() && n < values_; ++n) {
    if (results_[n].cell != Assembly::kEmpty) found.push_back({n, results_[n].x, results_[n].y});
  }
  return found;
}

}  // namespace brickweave
