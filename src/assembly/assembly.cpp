#include "assembly/assembly.h"

namespace brickweave {

Assembly::Block& Assembly::MakeBlock(std::int64_t bx, std::int64_t by) {
  Region* region = FindRegion(bx, by);
  if (region == nullptr) {
    auto made = std::make_unique<Region>();
    region = made.get();
    regions_.emplace(Key(bx >> kRegionShift, by >> kRegionShift), std::move(made));
  }
  std::unique_ptr<Block>& slot = region->blocks[BlockIndex(bx, by)];
  if (slot != nullptr) return *slot;
  slot = std::make_unique<Block>();
  ++blocks_;
  Block& block = *slot;
  // The rim copies the edge cells of the neighbours that already exist; from
  // now on Place keeps it up to date.
  auto copy = [&](std::int64_t nx, std::int64_t ny, std::int64_t to, std::int64_t from,
                  std::int64_t step) {
    const Block* found = FindBlock(nx, ny);
    if (found == nullptr) return;
    for (std::int64_t i = 0; i < kSide; ++i) {
      block.cells[static_cast<std::size_t>(to + i * step)] =
          found->cells[static_cast<std::size_t>(from + i * step)];
    }
  };
  copy(bx - 1, by, kStride, kStride + kSide, kStride);          // west rim
  copy(bx + 1, by, kStride + kSide + 1, kStride + 1, kStride);  // east rim
  copy(bx, by - 1, 1, kSide * kStride + 1, 1);                  // south rim
  copy(bx, by + 1, (kSide + 1) * kStride + 1, kStride + 1, 1);  // north rim
  return block;
}

void Assembly::Place(std::int64_t x, std::int64_t y, std::uint32_t id) {
  const std::int64_t bx = x >> kShift;
  const std::int64_t by = y >> kShift;
  const std::int64_t lx = x & (kSide - 1);
  const std::int64_t ly = y & (kSide - 1);
  // The block is nearly always there already: it was made for the site when
  // a neighbour arrived.
  const Region* region = FindRegion(bx, by);
  Block* block = region == nullptr ? nullptr : region->blocks[BlockIndex(bx, by)].get();
  (block != nullptr ? *block : MakeBlock(bx, by)).cells[CellIndex(x, y)] = id + 1;
  // A tile on the edge of its block is also in the rim of the block beyond
  // that edge, which must exist for the site there.
  const auto rim = [&](std::int64_t nx, std::int64_t ny, std::int64_t cx, std::int64_t cy) {
    MakeBlock(nx, ny).cells[static_cast<std::size_t>(cy * kStride + cx)] = id + 1;
  };
  if (lx == 0) rim(bx - 1, by, kSide + 1, ly + 1);
  if (lx == kSide - 1) rim(bx + 1, by, 0, ly + 1);
  if (ly == 0) rim(bx, by - 1, lx + 1, kSide + 1);
  if (ly == kSide - 1) rim(bx, by + 1, lx + 1, 0);
  ++placed_;
  if (placed_ == 1) {
    minX_ = maxX_ = x;
    minY_ = maxY_ = y;
  } else {
    if (x < minX_) minX_ = x;
    if (x > maxX_) maxX_ = x;
    if (y < minY_) minY_ = y;
    if (y > maxY_) maxY_ = y;
  }
}

}  // namespace brickweave
