#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

namespace brickweave {

// The packed blocks of a grid: the tiles of each as entries (cell index <<
// the cell's bits | cell, by index) in chunks of one array, found by block
// in an open-addressed table of 16 bytes a block, so that a block of a few
// tiles costs few bytes more than its tiles and nothing is allocated per
// block. A block's entries lie in one chunk; those of a block made again
// are left in place until they are half of all, then the rest is copied
// together.
template <typename Entry>
class PackedBlocks {
 public:
  bool Empty() const { return count_ == 0; }
  std::size_t Count() const { return count_; }
  // The bytes of the chunks and the table.
  std::uint64_t Bytes() const {
    return chunks_.size() * kChunk * sizeof(Entry) + table_.size() * sizeof(Slot);
  }

  // Adds block (bx, by), which must not be here, with its `tiles` entries.
  void Add(std::int64_t bx, std::int64_t by, const Entry* entries, std::uint32_t tiles) {
    if (2 * (count_ + 1) > table_.size()) Rehash(table_.empty() ? kFirstTable : 2 * table_.size());
    const std::uint64_t at = Store(entries, tiles);
    std::size_t i = Home(KeyOf(bx, by));
    while (table_[i].key != kNoKey) i = (i + 1) & mask_;
    table_[i] = {KeyOf(bx, by), at << kTileBits | tiles};
    ++count_;
  }
  // The entries of block (bx, by), or an empty span when it is not here.
  std::span<const Entry> Find(std::int64_t bx, std::int64_t by) const {
    const Slot* slot = SlotOf(KeyOf(bx, by));
    return slot == nullptr ? std::span<const Entry>() : EntriesOf(*slot);
  }
  // Removes block (bx, by), which must be here.
  void Remove(std::int64_t bx, std::int64_t by) {
    std::size_t i = static_cast<std::size_t>(SlotOf(KeyOf(bx, by)) - table_.data());
    left_ += TilesOf(table_[i]);
    live_ -= TilesOf(table_[i]);
    // Linear probing: later slots of a run move back over the hole unless
    // their home lies after it.
    for (std::size_t j = (i + 1) & mask_; table_[j].key != kNoKey; j = (j + 1) & mask_) {
      const std::size_t home = Home(table_[j].key);
      const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
      if (stays) continue;
      table_[i] = table_[j];
      i = j;
    }
    table_[i].key = kNoKey;
    --count_;
    if (left_ > live_ && left_ > kChunk) Compact();
  }
  // Calls use(bx, by, entries) for every block.
  template <typename Use>
  void ForEach(Use&& use) const {
    for (const Slot& slot : table_) {
      if (slot.key == kNoKey) continue;
      use(static_cast<std::int64_t>(static_cast<std::int32_t>(slot.key >> 32)),
          static_cast<std::int64_t>(static_cast<std::int32_t>(slot.key)), EntriesOf(slot));
    }
  }

 private:
  // A block's place in the chunks (chunk * kChunk + place in it) <<
  // kTileBits | its tiles.
  struct Slot {
    std::uint64_t key;
    std::uint64_t where;
  };
  static constexpr int kTileBits = 16;  // a block holds at most 32 x 32 tiles
  static std::uint32_t TilesOf(const Slot& slot) {
    return static_cast<std::uint32_t>(slot.where & ((1u << kTileBits) - 1));
  }
  static std::uint64_t AtOf(const Slot& slot) { return slot.where >> kTileBits; }
  static constexpr std::size_t kChunk = std::size_t{1} << 16;
  static constexpr std::size_t kFirstTable = 64;
  // Blocks lie within 32-bit coordinates, and none at the lowest.
  static constexpr std::uint64_t kNoKey = 0x8000'0000'8000'0000ULL;
  static std::uint64_t KeyOf(std::int64_t bx, std::int64_t by) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(bx)) << 32 |
           static_cast<std::uint32_t>(by);
  }
  std::size_t Home(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9e3779b97f4a7c15ULL) >> shift_);
  }
  const Slot* SlotOf(std::uint64_t key) const {
    if (table_.empty()) return nullptr;
    for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
      if (table_[i].key == key) return &table_[i];
      if (table_[i].key == kNoKey) return nullptr;
    }
  }
  std::span<const Entry> EntriesOf(const Slot& slot) const {
    return {chunks_[AtOf(slot) / kChunk].get() + AtOf(slot) % kChunk, TilesOf(slot)};
  }
  // Copies the entries into the last chunk, or a new one; where they went.
  std::uint64_t Store(const Entry* entries, std::uint32_t tiles) {
    if (chunks_.empty() || used_ + tiles > kChunk) {
      chunks_.push_back(std::make_unique<Entry[]>(kChunk));
      used_ = 0;
    }
    const std::uint64_t at = (chunks_.size() - 1) * kChunk + used_;
    std::copy(entries, entries + tiles, chunks_.back().get() + used_);
    used_ += tiles;
    live_ += tiles;
    return at;
  }
  void Rehash(std::size_t size) {
    std::vector<Slot> old(size, Slot{kNoKey, 0});
    old.swap(table_);
    mask_ = size - 1;
    shift_ = 64 - std::countr_zero(size);
    for (const Slot& slot : old) {
      if (slot.key == kNoKey) continue;
      std::size_t i = Home(slot.key);
      while (table_[i].key != kNoKey) i = (i + 1) & mask_;
      table_[i] = slot;
    }
  }
  // Copies the entries of every block into new chunks, dropping those of
  // the blocks removed.
  void Compact() {
    std::vector<std::unique_ptr<Entry[]>> old;
    old.swap(chunks_);
    live_ = 0;
    left_ = 0;
    for (Slot& slot : table_) {
      if (slot.key == kNoKey) continue;
      const Entry* from = old[AtOf(slot) / kChunk].get() + AtOf(slot) % kChunk;
      slot.where = Store(from, TilesOf(slot)) << kTileBits | TilesOf(slot);
    }
  }

  std::vector<std::unique_ptr<Entry[]>> chunks_;
  std::size_t used_ = 0;    // entries in the last chunk
  std::uint64_t live_ = 0;  // entries of the blocks here
  std::uint64_t left_ = 0;  // entries of blocks removed, still in the chunks
  std::vector<Slot> table_;
  std::size_t mask_ = 0;
  int shift_ = 64;
  std::size_t count_ = 0;
};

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
//
// A thin assembly (a line, a diagonal, the teeth of a comb) would leave its
// blocks nearly empty, some 2,360 bytes for 32 tiles. So a growth that makes
// more than kTidyBytesPerTile of blocks a tile tidies the grid (Tidy) every
// so often: each block that no open site needs is packed into a list of its
// tiles (4 bytes a tile, 8 with 32-bit cells) or, when empty, dropped, and
// made again from its list when a tile comes next to it. A compact growth
// fills its blocks and is never tidied.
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
    std::int32_t bx = 0;
    std::int32_t by = 0;
    // The last Tidy that found the block in use, and whether it holds too
    // many tiles to be worth packing (it stays made).
    std::uint32_t mark = 0;
    std::uint32_t staysMade = 0;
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
    if (block == nullptr) [[unlikely]]
      return PackedAt(x, y);
    const std::uint32_t cell = block->cells[CellIndex(x, y)];
    if (cell < kFresh || view_.level == nullptr) [[likely]]
      return cell;
    const std::uint32_t place = cell - kFresh;
    return place <= view_.upTo ? view_.cellOf(view_.level, place) : kEmpty;
  }

  // Places tile `id` (at most kMaxId) at (x, y), which must be empty. Makes
  // the blocks of the four neighbour sites too, so that CellNear may be
  // asked for any site next to a tile (until a Tidy packs blocks away).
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

  // Takes the tile at (x, y), which must hold one, off the grid and returns
  // its id. The site reads empty from then on, in its block and in the rims
  // beside it, the count and the bounding box no longer hold it, and a tile
  // may be placed there again. A packed block is made again first, so that
  // its list keeps only tiles that stand. Not while a growth's threads write
  // cells (Write).
  std::uint32_t Remove(std::int64_t x, std::int64_t y) {
    Block& block = BlockAt(x, y);
    const std::size_t index = CellIndex(x, y);
    const std::uint32_t id = block.cells[index] - 1u;
    block.cells[index] = static_cast<Cell>(kEmpty);
    // A neighbour block not made takes its rim from this one when it is.
    constexpr std::int64_t kAcross[4] = {-kSide * kStride, -kSide, kSide * kStride, kSide};
    const std::uint32_t edges = EdgesOf(index);
    for (int side = 0; side < 4; ++side) {
      if ((edges & (1u << side)) == 0 || block.next[side] == nullptr) continue;
      block.next[side]->cells.data()[static_cast<std::int64_t>(index) + kAcross[side]] =
          static_cast<Cell>(kEmpty);
    }
    --placed_;
    ++removed_;
    // The box is worked out again, from every tile: a block may now be
    // empty and far from any tile.
    boxPlaced_ = kNoBox;
    placedAtTidy_ = std::min(placedAtTidy_, placed_);
    block.staysMade = 0;
    return id;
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

  // Whether the blocks made since the last Tidy (or since the start) hold
  // more than kTidyBytesPerTile a tile placed since, which a compact growth
  // does not reach, and more than `step` bytes, or than the blocks that Tidy
  // left because they were in use if they are more (so that a growth whose
  // open sites need most blocks is not tidied over and over). With a step
  // of a few MiB, the blocks left behind are still in the cache when they
  // are packed.
  static constexpr std::uint64_t kTidyBytesPerTile = 4;
  bool WantsTidy(std::uint64_t step) const {
    const std::uint64_t made = blocks_ * sizeof(Block) - madeAfterTidy_;
    return made > std::max(step, inUseAfterTidy_) &&
           made > kTidyBytesPerTile * (placed_ - placedAtTidy_);
  }
  // Packs away every block that is not in use and holds few enough tiles to
  // take less room as a list, and drops those that hold none.
  // `inUse(mark)` must call mark(block) for every block that the caller
  // will read or write through a pointer it holds; the others are reached
  // again only through the grid (At, Place, Neighbour, BlockAt), which
  // makes them again. Not thread-safe.
  template <typename InUse>
  void Tidy(InUse&& inUse) {
    const std::uint32_t epoch = ++epoch_;
    inUse([epoch](Block& block) { block.mark = epoch; });
    PackUnused(epoch);
  }

  // The cell at (x, y) in its made block, whose rim puts the cells of its
  // four neighbours at offsets of 1 and kStride from it; nullptr where no
  // block is made there (a Tidy packed it into a list or dropped it, or no
  // tile came near), whose cells are then read with At.
  const Cell* CellNear(std::int64_t x, std::int64_t y) const {
    const Block* block = FindBlock(x >> kShift, y >> kShift);
    return block == nullptr ? nullptr : block->cells.data() + CellIndex(x, y);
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

  // Calls visit(x, y, cell) for every placed tile, block by block: the made
  // ones in the order of their places in memory (the order they were made
  // until a Tidy), then the packed ones.
  template <typename Visit>
  void ForEachPlaced(Visit&& visit) const {
    ForEachBlock([&visit](const Block& block) { VisitBlock(block, visit); });
    packed_.ForEach([&visit](std::int64_t bx, std::int64_t by, std::span<const Entry> entries) {
      for (const Entry entry : entries) {
        const std::size_t index = IndexOf(entry);
        visit(bx * kSide + static_cast<std::int64_t>(index % kStride) - 1,
              by * kSide + static_cast<std::int64_t>(index / kStride) - 1, CellOf(entry));
      }
    });
  }

  // Bytes held by the grid: its blocks (made or free for reuse), the tables
  // that find them and the packed blocks' lists, with what the allocator
  // and the hash table take for each.
  std::uint64_t StoredBytes() const {
    return slots_ * sizeof(Block) + regions_.size() * (sizeof(Region) + kNodeBytes) +
           packed_.Bytes();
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
  // Room for one more block: a slot freed by Tidy, or in the last chunk
  // or a new one.
  Block* NewBlock();
  // A slot freed by Tidy has this bx, and the next free slot in next[0].
  static constexpr std::int32_t kFreeSlot = std::numeric_limits<std::int32_t>::min();
  // Blocks are found, when a block is made or a site read from outside
  // growth, through a table per region of 8 x 8 blocks, and regions through
  // a hash map, so that finding a block is an index into the region last
  // used; a region small enough that a line of tiles does not pay much for
  // the table it crosses (2 bytes a tile). A region also tells which of its
  // blocks are packed, so that only those are looked up among the packed
  // ones, and is dropped once it has neither kind.
  static constexpr int kRegionShift = 3;
  static constexpr std::int64_t kRegionSide = std::int64_t{1} << kRegionShift;
  struct Region {
    std::array<Block*, kRegionSide * kRegionSide> blocks{};
    std::uint64_t packed = 0;  // bit BlockIndex: the block is packed
    std::uint32_t made = 0;    // blocks in the table
  };
  static_assert(kRegionSide * kRegionSide == 64);
  // What the allocator and a hash table's node add to an entry, about.
  static constexpr std::uint64_t kNodeBytes = 64;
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

  // A packed block: its tiles as cell index << the cell's bits | cell, by
  // index.
  using Entry = std::conditional_t<sizeof(Cell) <= 2, std::uint32_t, std::uint64_t>;
  static constexpr int kCellBits = 8 * sizeof(Cell);
  static std::size_t IndexOf(Entry entry) { return static_cast<std::size_t>(entry >> kCellBits); }
  static Cell CellOf(Entry entry) { return static_cast<Cell>(entry); }

  // The cell at (x, y) where no made block holds it.
  std::uint32_t PackedAt(std::int64_t x, std::int64_t y) const;
  void PackUnused(std::uint32_t epoch);
  // The tiles of the packed block (bx, by), none where it is not packed.
  std::span<const Entry> FindPacked(std::int64_t bx, std::int64_t by) const {
    const Region* region = FindRegion(bx, by);
    if (region == nullptr || (region->packed >> BlockIndex(bx, by) & 1) == 0) return {};
    return packed_.Find(bx, by);
  }
  // Puts the tiles of `block`, packed in `region`, back into it.
  void Unpack(Block& block, Region& region);
  // Fills the rim of `block` on `side` from the packed block beyond.
  void FillRimFromPacked(Block& block, int side) const;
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
      for (std::size_t i = 0; i < chunk.used; ++i) {
        const Block& block = chunk.blocks.get()[i];
        if (block.bx != kFreeSlot) use(block);
      }
    }
  }
  template <typename Use>
  void ForEachMadeBlock(Use&& use) {
    for (Chunk& chunk : chunks_) {
      for (std::size_t i = 0; i < chunk.used; ++i) {
        Block& block = chunk.blocks.get()[i];
        if (block.bx != kFreeSlot) use(block);
      }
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
  // The bounding box, worked out again when tiles came or went since last
  // time.
  static constexpr std::uint64_t kNoBox = ~std::uint64_t{0};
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
  std::uint64_t blocks_ = 0;  // made
  std::uint64_t slots_ = 0;   // made or free
  Block* free_ = nullptr;     // the slots freed by Tidy
  std::unordered_map<Key, std::unique_ptr<Region>, KeyHash> regions_;
  PackedBlocks<Entry> packed_;
  std::uint32_t epoch_ = 0;
  std::uint64_t madeAfterTidy_ = 0;  // bytes of the blocks made after the last Tidy
  std::uint64_t inUseAfterTidy_ = 0;
  std::uint64_t placedAtTidy_ = 0;
  mutable Key lastKey_{0, 0};
  mutable Region* lastRegion_ = nullptr;
  std::uint64_t placed_ = 0;
  std::uint64_t removed_ = 0;  // tiles removed: the box is then found from every tile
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

  // Takes the tile at (x, y), which must hold one, off the assembly and
  // returns its id (Grid::Remove).
  std::uint32_t Remove(std::int64_t x, std::int64_t y) {
    return std::visit([&](auto& grid) { return grid.Remove(x, y); }, grid_);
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
