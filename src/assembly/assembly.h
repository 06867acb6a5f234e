#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

namespace brickweave {

// The grid of an assembly: which tile type stands at each site, north +y and
// east +x, in cells of type Cell. Stored in blocks of 32 x 32 sites, made as
// tiles arrive, so that memory follows the tiles placed and not the area
// they span (a diagonal line of n tiles spans n^2 / 4 sites) nor how far
// from the origin they lie. A block of 32 x 32 rather than 16 x 16 has a
// rim of an eighth of its sites rather than a quarter, and a growth that
// fills its blocks crosses from block to block half as often. Each block also holds a copy of the
// edge cells of its four neighbours (its rim), so that the neighbours of a site are read from the
// site's own block, and links to those four blocks, so that growth steps from block to block
// without looking anything up. A cell holds the tile id + 1, or 0 for an empty site.
template <typename CellType>
class Grid {
 public:
  using Cell = CellType;
  static constexpr std::uint32_t kEmpty = 0;
  // The largest tile id a cell holds.
  static constexpr std::uint32_t kMaxId = std::numeric_limits<Cell>::max() - 1;
  static constexpr int kShift = 5;
  static constexpr std::int64_t kSide = std::int64_t{1} << kShift;
  static constexpr std::int64_t kStride = kSide + 2;  // a one-cell rim on each side

  // 32 x 32 sites and their rim, row by row from the south; block (bx, by)
  // holds the sites x = 32 bx ... 32 bx + 31, y = 32 by ... 32 by + 31.
  struct Block {
    std::array<Cell, kStride * kStride> cells{};
    // The blocks beyond the north, east, south and west edges, once made.
    std::array<Block*, 4> next{};
    std::int64_t bx = 0;
    std::int64_t by = 0;
  };

  // Blocks link to each other, so a grid moves but is not copied.
  Grid() = default;
  Grid(Grid&&) noexcept = default;
  Grid& operator=(Grid&&) noexcept = default;
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;

  // While several threads grow a level of sites, its tiles stand in their
  // cells as kFresh + their place in the level, so that each thread can tell
  // which of them came before a given one. Only a growth of tile ids below
  // kFresh - 1 does so, and only it sets a view.
  static constexpr std::uint32_t kFresh = std::uint32_t{1} << (8 * sizeof(Cell) - 1);

  // How At() reads a cell of a level being grown: the tiles of the level's
  // places up to `upTo`, as if the later ones were not yet placed.
  struct FreshView {
    const void* level = nullptr;
    std::uint32_t (*cellOf)(const void* level, std::uint32_t place) = nullptr;
    std::uint32_t upTo = 0;
  };
  void SetFreshView(const FreshView& view) { view_ = view; }

  // The cell at (x, y); kEmpty where nothing is placed.
  std::uint32_t At(std::int64_t x, std::int64_t y) const {
    const Block* block = FindBlock(x >> kShift, y >> kShift);
    if (block == nullptr) return kEmpty;
    const std::uint32_t cell = block->cells[CellIndex(x, y)];
    if (cell < kFresh || view_.level == nullptr) [[likely]]
      return cell;
    const std::uint32_t place = cell - kFresh;
    return place <= view_.upTo ? view_.cellOf(view_.level, place) : kEmpty;
  }

  // Places tile `id` (at most kMaxId) at (x, y), which must be empty. Makes
  // the blocks of the four neighbour sites too, so that CellNear may be
  // asked for any site next to a tile.
  void Place(std::int64_t x, std::int64_t y, std::uint32_t id) {
    Put(BlockAt(x, y), CellIndex(x, y), id);
  }

  // The block that holds (x, y), made (empty) when there is none yet; for
  // Put, which must place a tile there next.
  Block& BlockAt(std::int64_t x, std::int64_t y) {
    Block* block = FindBlock(x >> kShift, y >> kShift);
    return block != nullptr ? *block : MakeBlock(x >> kShift, y >> kShift);
  }

  // Place, given the block of (x, y) and CellIndex(x, y).
  void Put(Block& block, std::size_t index, std::uint32_t id) {
    const auto cell = static_cast<Cell>(id + 1);
    block.cells[index] = cell;
    // Only a tile on the edge of its block is also in a neighbour's rim.
    if (const std::uint32_t edges = EdgesOf(index); edges != 0) [[unlikely]] {
      PutInRims(block, index, edges, cell);
    }
    ++placed_;
  }

  // Writes `cell` at `index` of `block` and into the rims of the blocks
  // beyond its edges, which must be made (Neighbour); counts nothing, so that
  // threads may write cells of their own at once.
  static void Write(Block& block, std::size_t index, Cell cell) {
    block.cells[index] = cell;
    constexpr std::int64_t kAcross[4] = {-kSide * kStride, -kSide, kSide * kStride, kSide};
    const std::uint32_t edges = EdgesOf(index);
    if (edges == 0) [[likely]]
      return;
    for (int side = 0; side < 4; ++side) {
      if ((edges & (1u << side)) == 0) continue;
      Block* next = NextOf(block, side);
      next->cells.data()[static_cast<std::int64_t>(index) + kAcross[side]] = cell;
    }
  }
  // The block beyond `side` of `block`, made when missing; a block is linked
  // to its neighbours only once its rim is filled, so that a thread finding
  // it through a link reads a whole block. Making blocks is not thread-safe.
  Block& Neighbour(Block& block, int side) {
    Block* next = NextOf(block, side);
    return next != nullptr ? *next : MakeNeighbour(block, side);
  }
  // The link beyond `side`, as another thread may have set it.
  static Block* NextOf(const Block& block, int side) {
    return __atomic_load_n(&block.next[side], __ATOMIC_ACQUIRE);
  }
  // While on, a thread of its own makes the chunks of blocks before they
  // are needed and touches their pages, so that the kernel zeroes fresh
  // memory there and not in the growth; for a growth with cores to spare.
  void MakeBlocksAhead(bool on);

  // Counts tiles written with Write.
  void AddPlaced(std::uint64_t tiles) { placed_ += tiles; }

  // The cell at (x, y), which must hold a tile or lie next to one; the cells
  // of its four neighbours are at offsets of 1 and kStride from it.
  const Cell* CellNear(std::int64_t x, std::int64_t y) const {
    return FindBlock(x >> kShift, y >> kShift)->cells.data() + CellIndex(x, y);
  }
  // Where (x, y) sits in its block's cells, past the rim.
  static std::size_t CellIndex(std::int64_t x, std::int64_t y) {
    return static_cast<std::size_t>(((y & (kSide - 1)) + 1) * kStride + (x & (kSide - 1)) + 1);
  }
  // The edges of its block (bit 0 north, 1 east, 2 south, 3 west) that the
  // site at cell `index` lies on.
  static std::uint32_t EdgesOf(std::size_t index) { return kEdges[index]; }

  std::uint64_t Placed() const { return placed_; }
  // The bounding box of the placed tiles (meaningless while none is placed),
  // worked out from the blocks when asked rather than kept up by every
  // placement.
  std::int64_t MinX() const { return Bounds().minX; }
  std::int64_t MaxX() const { return Bounds().maxX; }
  std::int64_t MinY() const { return Bounds().minY; }
  std::int64_t MaxY() const { return Bounds().maxY; }

  // Calls visit(x, y, cell) for every placed tile, block by block in the
  // order the blocks were made.
  template <typename Visit>
  void ForEachPlaced(Visit&& visit) const {
    ForEachBlock([&visit](const Block& block) { VisitBlock(block, visit); });
  }

  // Bytes held by the grid's blocks and the tables that find them.
  std::uint64_t StoredBytes() const {
    return blocks_ * sizeof(Block) + regions_.size() * sizeof(Region);
  }

 private:
  // Blocks are made in chunks, which saves an allocation per block. Chunks
  // double in size up to 2 MiB; from there on each is asked to be one huge
  // page, since a growth front touches blocks made over a long stretch of
  // time, each on its own 4 KiB page otherwise.
  static constexpr std::size_t kFirstChunk = 64;
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;
  struct Free {
    void operator()(Block* blocks) const;
  };
  struct ChunkMaker;
  struct StopMaker {
    void operator()(ChunkMaker* maker) const;
  };
  struct Chunk {
    std::unique_ptr<Block, Free> blocks;
    std::size_t capacity = 0;
    std::size_t used = 0;
  };
  static_assert(std::is_trivially_destructible_v<Block>);
  // Room for one more block, in the last chunk or a new one.
  Block* NewBlock();
  // Blocks are found, when a block is made or a site read from outside
  // growth, through a table per region of 64 x 64 blocks, and regions
  // through a hash map, so that finding a block is an index into the region
  // last used.
  static constexpr int kRegionShift = 6;
  static constexpr std::int64_t kRegionSide = std::int64_t{1} << kRegionShift;
  struct Region {
    std::array<Block*, kRegionSide * kRegionSide> blocks{};
  };
  struct Key {
    std::int64_t rx;
    std::int64_t ry;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      const std::uint64_t h = (static_cast<std::uint64_t>(key.rx) * 0x9e3779b97f4a7c15ULL) ^
                              (static_cast<std::uint64_t>(key.ry) * 0xc2b2ae3d27d4eb4fULL);
      return static_cast<std::size_t>(h ^ (h >> 31));
    }
  };

  // The region of block (bx, by), or nullptr when none is made; remembers
  // the last one found, since growth stays in one region for long stretches.
  Region* FindRegion(std::int64_t bx, std::int64_t by) const {
    const Key key{bx >> kRegionShift, by >> kRegionShift};
    if (lastRegion_ != nullptr && lastKey_ == key) return lastRegion_;
    const auto it = regions_.find(key);
    if (it == regions_.end()) return nullptr;
    lastKey_ = key;
    lastRegion_ = it->second.get();
    return lastRegion_;
  }
  // Where block (bx, by) sits in its region's table.
  static std::size_t BlockIndex(std::int64_t bx, std::int64_t by) {
    return static_cast<std::size_t>((by & (kRegionSide - 1)) * kRegionSide +
                                    (bx & (kRegionSide - 1)));
  }
  // The block (bx, by), or nullptr when none is made.
  Block* FindBlock(std::int64_t bx, std::int64_t by) const {
    const Region* region = FindRegion(bx, by);
    return region == nullptr ? nullptr : region->blocks[BlockIndex(bx, by)];
  }
  Block& MakeBlock(std::int64_t bx, std::int64_t by);
  // Copies a cell on `edges` of `block` (at `index`) into the rims of the
  // blocks beyond them, making them where missing: the cell just beyond the
  // edge of the neighbour block, kSide cells along the way across.
  void PutInRims(Block& block, std::size_t index, std::uint32_t edges, Cell cell) {
    constexpr std::int64_t kAcross[4] = {-kSide * kStride, -kSide, kSide * kStride, kSide};
    for (int side = 0; side < 4; ++side) {
      if ((edges & (1u << side)) == 0) continue;
      Block* next = block.next[side];
      if (next == nullptr) [[unlikely]]
        next = &MakeNeighbour(block, side);
      next->cells.data()[static_cast<std::int64_t>(index) + kAcross[side]] = cell;
    }
  }
  // The block beyond `side` of `block`, made.
  Block& MakeNeighbour(const Block& block, int side);

  static constexpr std::array<std::uint8_t, kStride* kStride> kEdges = [] {
    std::array<std::uint8_t, kStride * kStride> edges{};
    for (std::int64_t ly = 0; ly < kSide; ++ly) {
      for (std::int64_t lx = 0; lx < kSide; ++lx) {
        edges[static_cast<std::size_t>((ly + 1) * kStride + lx + 1)] =
            static_cast<std::uint8_t>((ly == kSide - 1 ? 1 : 0) | (lx == kSide - 1 ? 2 : 0) |
                                      (ly == 0 ? 4 : 0) | (lx == 0 ? 8 : 0));
      }
    }
    return edges;
  }();

  template <typename Use>
  void ForEachBlock(Use&& use) const {
    for (const Chunk& chunk : chunks_) {
      for (std::size_t i = 0; i < chunk.used; ++i) use(chunk.blocks.get()[i]);
    }
  }
  template <typename Visit>
  static void VisitBlock(const Block& block, Visit&& visit) {
    const std::int64_t x0 = block.bx * kSide;
    const std::int64_t y0 = block.by * kSide;
    for (std::int64_t ly = 0; ly < kSide; ++ly) {
      for (std::int64_t lx = 0; lx < kSide; ++lx) {
        const std::uint32_t cell =
            block.cells[static_cast<std::size_t>((ly + 1) * kStride + lx + 1)];
        if (cell != kEmpty) visit(x0 + lx, y0 + ly, cell);
      }
    }
  }

  struct Box {
    std::int64_t minX = std::numeric_limits<std::int64_t>::max();
    std::int64_t maxX = std::numeric_limits<std::int64_t>::min();
    std::int64_t minY = std::numeric_limits<std::int64_t>::max();
    std::int64_t maxY = std::numeric_limits<std::int64_t>::min();
  };
  // The bounding box, worked out again when tiles came since last time.
  const Box& Bounds() const {
    if (boxPlaced_ != placed_) {
      box_ = ComputeBounds();
      boxPlaced_ = placed_;
    }
    return box_;
  }
  Box ComputeBounds() const;

  std::vector<Chunk> chunks_;
  std::unique_ptr<ChunkMaker, StopMaker> maker_;
  std::uint64_t blocks_ = 0;
  std::unordered_map<Key, std::unique_ptr<Region>, KeyHash> regions_;
  mutable Key lastKey_{0, 0};
  mutable Region* lastRegion_ = nullptr;
  std::uint64_t placed_ = 0;
  mutable Box box_;
  mutable std::uint64_t boxPlaced_ = 0;
  FreshView view_;
};

extern template class Grid<std::uint16_t>;
extern template class Grid<std::uint32_t>;

// The site (x, y) of an assembly in one word, for the sets and maps of sites
// that the outputs keep where the assembly is too sparse for an array.
inline std::uint64_t PackedSite(std::int64_t x, std::int64_t y) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32 |
         static_cast<std::uint32_t>(y);
}

// An assembly: its grid, with cells as narrow as its tile ids allow. They
// take 16 bits while every id placed is below 65,535, which halves the
// memory of a large assembly and the cache misses of its growth, and 32 bits
// from the first larger id on.
class Assembly {
 public:
  static constexpr std::uint32_t kEmpty = 0;
  using Narrow = Grid<std::uint16_t>;
  using Wide = Grid<std::uint32_t>;

  // The cell at (x, y): the tile id + 1, or kEmpty where nothing is placed.
  std::uint32_t At(std::int64_t x, std::int64_t y) const {
    return std::visit([&](const auto& grid) { return grid.At(x, y); }, grid_);
  }

  // Places tile `id` at (x, y), which must be empty.
  void Place(std::int64_t x, std::int64_t y, std::uint32_t id) {
    Reserve(id + 1);
    std::visit([&](auto& grid) { grid.Place(x, y, id); }, grid_);
  }

  // Makes the cells wide enough for the tile ids below `tileTypes`, so that
  // a growth over so many types may use the grid directly.
  void Reserve(std::uint64_t tileTypes) {
    if (tileTypes > std::uint64_t{Narrow::kMaxId} + 1 && std::holds_alternative<Narrow>(grid_)) {
      Widen();
    }
  }

  // Calls use(grid) with the grid in its present width.
  template <typename Use>
  decltype(auto) WithGrid(Use&& use) {
    return std::visit(std::forward<Use>(use), grid_);
  }
  template <typename Use>
  decltype(auto) WithGrid(Use&& use) const {
    return std::visit(std::forward<Use>(use), grid_);
  }

  std::uint64_t Placed() const {
    return std::visit([](const auto& grid) { return grid.Placed(); }, grid_);
  }
  // The bounding box of the placed tiles (meaningless while none is placed).
  std::int64_t MinX() const {
    return std::visit([](const auto& grid) { return grid.MinX(); }, grid_);
  }
  std::int64_t MaxX() const {
    return std::visit([](const auto& grid) { return grid.MaxX(); }, grid_);
  }
  std::int64_t MinY() const {
    return std::visit([](const auto& grid) { return grid.MinY(); }, grid_);
  }
  std::int64_t MaxY() const {
    return std::visit([](const auto& grid) { return grid.MaxY(); }, grid_);
  }

  // Calls visit(x, y, cell) for every placed tile, in no particular order.
  template <typename Visit>
  void ForEachPlaced(Visit&& visit) const {
    std::visit([&](const auto& grid) { grid.ForEachPlaced(visit); }, grid_);
  }

  // Bytes held by the grid.
  std::uint64_t StoredBytes() const {
    return std::visit([](const auto& grid) { return grid.StoredBytes(); }, grid_);
  }

 private:
  // Copies the tiles placed so far into 32-bit cells.
  void Widen();

  std::variant<Narrow, Wide> grid_;
};

}  // namespace brickweave
