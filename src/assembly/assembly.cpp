#include "assembly/assembly.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

namespace brickweave {
namespace {

// The smallest step by which the stored area grows on one side.
constexpr std::int64_t kMinimumStep = 64;

}  // namespace

void Assembly::Release::operator()(std::uint32_t* cells) const { ::munmap(cells, bytes); }

Assembly::Cells Assembly::Allocate(std::int64_t count) {
  const auto bytes = static_cast<std::size_t>(count) * sizeof(std::uint32_t);
  // Fresh mappings read as zero (kEmpty) without a pass over them.
  void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  return Cells(static_cast<std::uint32_t*>(memory), Release{bytes});
}

void Assembly::Reserve(std::int64_t x, std::int64_t y) {
  if (width_ == 0) {
    x0_ = x - kMinimumStep / 2;
    y0_ = y - kMinimumStep / 2;
    width_ = height_ = kMinimumStep;
    cells_ = Allocate(width_ * height_);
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
  Cells cells = Allocate(newWidth * newHeight);
  for (std::int64_t row = 0; row < height_; ++row) {
    std::copy_n(cells_.get() + row * width_, width_,
                cells.get() + (row + y0_ - newY0) * newWidth + (x0_ - newX0));
  }
  cells_ = std::move(cells);
  x0_ = newX0;
  y0_ = newY0;
  width_ = newWidth;
  height_ = newHeight;
}

}  // namespace brickweave
