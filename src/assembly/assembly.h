#pragma once

#include <cstdint>
#include <vector>

namespace brickweave {

// The grid of an assembly: which tile type stands at each site, north +y and
// east +x. Stored densely over the bounding box, which grows in large steps;
// the tile sets this program grows fill most of their bounding box. A cell
// holds the tile id + 1, or 0 for an empty site.
class Assembly {
 public:
  static constexpr std::uint32_t kEmpty = 0;

  // The cell at (x, y); kEmpty outside the stored area.
  std::uint32_t At(std::int64_t x, std::int64_t y) const {
    if (x < x0_ || y < y0_ || x >= x0_ + width_ || y >= y0_ + height_) return kEmpty;
    return cells_[static_cast<std::size_t>((y - y0_) * width_ + (x - x0_))];
  }

  // Places tile `id` at (x, y), which must be empty, and keeps a border of
  // two empty-or-stored cells around it, so that the growth may read the
  // neighbours of any site next to a tile without a bounds test.
  void Place(std::int64_t x, std::int64_t y, std::uint32_t id) {
    if (x - 2 < x0_ || y - 2 < y0_ || x + 2 >= x0_ + width_ || y + 2 >= y0_ + height_) {
      Reserve(x, y);
    }
    cells_[static_cast<std::size_t>((y - y0_) * width_ + (x - x0_))] = id + 1;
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

  // The cell at (x, y) without a bounds test: only for sites within two
  // cells of a placed tile.
  const std::uint32_t* CellNear(std::int64_t x, std::int64_t y) const {
    return cells_.data() + static_cast<std::size_t>((y - y0_) * width_ + (x - x0_));
  }
  // The distance between a cell and the one north of it in CellNear terms.
  std::int64_t RowStride() const { return width_; }

  std::uint64_t Placed() const { return placed_; }
  // The bounding box of the placed tiles (meaningless while none is placed).
  std::int64_t MinX() const { return minX_; }
  std::int64_t MaxX() const { return maxX_; }
  std::int64_t MinY() const { return minY_; }
  std::int64_t MaxY() const { return maxY_; }

  // Bytes held by the grid.
  std::uint64_t StoredBytes() const { return cells_.capacity() * sizeof(std::uint32_t); }

 private:
  void Reserve(std::int64_t x, std::int64_t y);

  std::vector<std::uint32_t> cells_;
  std::int64_t x0_ = 0;
  std::int64_t y0_ = 0;
  std::int64_t width_ = 0;
  std::int64_t height_ = 0;
  std::uint64_t placed_ = 0;
  std::int64_t minX_ = 0;
  std::int64_t maxX_ = 0;
  std::int64_t minY_ = 0;
  std::int64_t maxY_ = 0;
};

}  // namespace brickweave
