#include "assembly/assembly.h"

#include <algorithm>

namespace brickweave {
namespace {

// The smallest step by which the stored area grows on one side.
constexpr std::int64_t kMinimumStep = 64;

}  // namespace

void Assembly::Reserve(std::int64_t x, std::int64_t y) {
  if (width_ == 0) {
    x0_ = x - kMinimumStep / 2;
    y0_ = y - kMinimumStep / 2;
    width_ = height_ = kMinimumStep;
    cells_.assign(static_cast<std::size_t>(width_ * height_), kEmpty);
    return;
  }
  // Each side that is too close grows by the current extent (at least the
  // minimum step), so that copying stays proportional to the final area.
  std::int64_t newX0 = x0_;
  std::int64_t newY0 = y0_;
  std::int64_t newX1 = x0_ + width_;
  std::int64_t newY1 = y0_ + height_;
  if (x - 2 < newX0) newX0 = std::min(x - 2, newX0 - std::max(kMinimumStep, width_ / 2));
  if (x + 2 >= newX1) newX1 = std::max(x + 3, newX1 + std::max(kMinimumStep, width_ / 2));
  if (y - 2 < newY0) newY0 = std::min(y - 2, newY0 - std::max(kMinimumStep, height_ / 2));
  if (y + 2 >= newY1) newY1 = std::max(y + 3, newY1 + std::max(kMinimumStep, height_ / 2));
  const std::int64_t newWidth = newX1 - newX0;
  const std::int64_t newHeight = newY1 - newY0;
  std::vector<std::uint32_t> cells(static_cast<std::size_t>(newWidth * newHeight), kEmpty);
  for (std::int64_t row = 0; row < height_; ++row) {
    std::copy_n(cells_.begin() + row * width_, width_,
                cells.begin() + (row + y0_ - newY0) * newWidth + (x0_ - newX0));
  }
  cells_ = std::move(cells);
  x0_ = newX0;
  y0_ = newY0;
  width_ = newWidth;
  height_ = newHeight;
}

}  // namespace brickweave
