#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace brickweave {

// The grid of an assembly: which tile type stands at each site, north +y and
// east +x. Stored in blocks of 16 x 16 sites, made as tiles arrive, so that
// memory follows the tiles placed and not the area they span (a diagonal
// line of n tiles spans n^2 / 4 sites). Each block also holds a copy of the
// edge cells of its four neighbours, so that the neighbours of a site are
// read from the site's own block. Blocks are found through a table per
// region of 64 x 64 blocks, and regions through a hash map, so that finding
// a block is an index into the region last used. A cell holds the tile id +
// 1, or 0 for an empty site.
class Assembly {
 public:
  static constexpr std::uint32_t kEmpty = 0;

  // The cell at (x, y); kEmpty where nothing is placed.
  std::uint32_t At(std::int64_t x, std::int64_t y) const {
    const Block* block = FindBlock(x >> kShift, y >> kShift);
    return block == nullptr ? kEmpty : block->cells[CellIndex(x, y)];
  }

  // Places tile `id` at (x, y), which must be empty. Makes the blocks of the
  // four neighbour sites too, so that CellNear may be asked for any site next
  // to a tile.
  void Place(std::int64_t x, std::int64_t y, std::uint32_t id);

  // The cell at (x, y), which must hold a tile or lie next to one; the cells
  // of its four neighbours are at offsets of 1 and RowStride() from it.
  const std::uint32_t* CellNear(std::int64_t x, std::int64_t y) const {
    return FindBlock(x >> kShift, y >> kShift)->cells.data() + CellIndex(x, y);
  }
  // True when the two sites lie in one block, so that the cells around the
  // second can be reached from the first one's CellNear.
  static bool SameBlock(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    return ((x1 ^ x2) >> kShift) == 0 && ((y1 ^ y2) >> kShift) == 0;
  }
  // The distance between a cell and the one north of it in CellNear terms.
  std::int64_t RowStride() const { return kStride; }

  std::uint64_t Placed() const { return placed_; }
  // The bounding box of the placed tiles (meaningless while none is placed).
  std::int64_t MinX() const { return minX_; }
  std::int64_t MaxX() const { return maxX_; }
  std::int64_t MinY() const { return minY_; }
  std::int64_t MaxY() const { return maxY_; }

  // Calls visit(x, y, cell) once for every placed tile, in no set order.
  template <typename Visit>
  void ForEachPlaced(Visit&& visit) const {
    for (const auto& [key, region] : regions_) {
      const std::int64_t rx = static_cast<std::int32_t>(static_cast<std::uint32_t>(key >> 32));
      const std::int64_t ry = static_cast<std::int32_t>(static_cast<std::uint32_t>(key));
      for (std::size_t i = 0; i < region->blocks.size(); ++i) {
        const Block* block = region->blocks[i].get();
        if (block == nullptr) continue;
        const std::int64_t x0 = (rx * kRegionSide + static_cast<std::int64_t>(i) % kRegionSide) * kSide;
        const std::int64_t y0 = (ry * kRegionSide + static_cast<std::int64_t>(i) / kRegionSide) * kSide;
        for (std::int64_t ly = 0; ly < kSide; ++ly) {
          for (std::int64_t lx = 0; lx < kSide; ++lx) {
            const std::uint32_t cell = block->cells[static_cast<std::size_t>((ly + 1) * kStride + lx + 1)];
            if (cell != kEmpty) visit(x0 + lx, y0 + ly, cell);
          }
        }
      }
    }
  }

  // Bytes held by the grid's blocks and region tables.
  std::uint64_t StoredBytes() const {
    return blocks_ * sizeof(Block) + regions_.size() * sizeof(Region);
  }

 private:
  static constexpr int kShift = 4;
  static constexpr std::int64_t kSide = std::int64_t{1} << kShift;
  static constexpr std::int64_t kStride = kSide + 2;  // a one-cell rim on each side

  struct Block {
    std::array<std::uint32_t, kStride * kStride> cells{};
  };

  static constexpr int kRegionShift = 6;
  static constexpr std::int64_t kRegionSide = std::int64_t{1} << kRegionShift;

  struct Region {
    std::array<std::unique_ptr<Block>, kRegionSide * kRegionSide> blocks;
  };

  static std::uint64_t Key(std::int64_t rx, std::int64_t ry) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(rx)) << 32 |
           static_cast<std::uint32_t>(ry);
  }
  // Where (x, y) sits in its block, past the rim.
  static std::size_t CellIndex(std::int64_t x, std::int64_t y) {
    return static_cast<std::size_t>(((y & (kSide - 1)) + 1) * kStride + (x & (kSide - 1)) + 1);
  }
  // Where block (bx, by) sits in its region's table.
  static std::size_t BlockIndex(std::int64_t bx, std::int64_t by) {
    return static_cast<std::size_t>((by & (kRegionSide - 1)) * kRegionSide +
                                    (bx & (kRegionSide - 1)));
  }

  // The region of block (bx, by), or nullptr when none is made; remembers
  // the last one found, since growth stays in one region for long stretches.
  Region* FindRegion(std::int64_t bx, std::int64_t by) const {
    const std::uint64_t key = Key(bx >> kRegionShift, by >> kRegionShift);
    if (lastRegion_ != nullptr && lastKey_ == key) return lastRegion_;
    const auto it = regions_.find(key);
    if (it == regions_.end()) return nullptr;
    lastKey_ = key;
    lastRegion_ = it->second.get();
    return lastRegion_;
  }
  // The block (bx, by), or nullptr when none is made.
  const Block* FindBlock(std::int64_t bx, std::int64_t by) const {
    const Region* region = FindRegion(bx, by);
    return region == nullptr ? nullptr : region->blocks[BlockIndex(bx, by)].get();
  }
  Block& MakeBlock(std::int64_t bx, std::int64_t by);

  std::unordered_map<std::uint64_t, std::unique_ptr<Region>> regions_;
  std::uint64_t blocks_ = 0;
  mutable std::uint64_t lastKey_ = 0;
  mutable Region* lastRegion_ = nullptr;
  std::uint64_t placed_ = 0;
  std::int64_t minX_ = 0;
  std::int64_t maxX_ = 0;
  std::int64_t minY_ = 0;
  std::int64_t maxY_ = 0;
};

}  // namespace brickweave
