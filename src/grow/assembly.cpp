#include "grow/assembly.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "tiles/tile.h"

namespace brickweave {

template <typename Cell>
void Grid<Cell>::Free::operator()(Block* blocks) const {
  std::free(blocks);
}

namespace {

constexpr std::size_t kHugeChunk = std::size_t{2} << 20;

// A chunk of kHugeChunk bytes on a huge-page boundary, or nullptr.
void* HugeChunk() {
  void* memory = std::aligned_alloc(kHugeChunk, kHugeChunk);
#ifdef MADV_HUGEPAGE
  // Only a hint: without huge pages the blocks work the same.
  if (memory != nullptr) madvise(memory, kHugeChunk, MADV_HUGEPAGE);
#endif
  return memory;
}

}  // namespace

// Keeps up to kAhead chunks made and their pages touched.
template <typename Cell>
struct Grid<Cell>::ChunkMaker {
  static constexpr std::size_t kAhead = 2;

  ChunkMaker() : thread([this] { Make(); }) {}
  ~ChunkMaker() {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      stop = true;
    }
    wanted.notify_one();
    thread.join();
    for (void* chunk : ready) std::free(chunk);
  }
  // A chunk made ahead, or nullptr when none is ready.
  void* Take() {
    void* chunk = nullptr;
    {
      const std::lock_guard<std::mutex> lock(mutex);
      if (!ready.empty()) {
        chunk = ready.back();
        ready.pop_back();
      }
    }
    wanted.notify_one();
    return chunk;
  }

 private:
  void Make() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      wanted.wait(lock, [this] { return stop || ready.size() < kAhead; });
      if (stop) return;
      lock.unlock();
      auto* chunk = static_cast<volatile char*>(HugeChunk());
      if (chunk != nullptr) {
        for (std::size_t page = 0; page < kHugeChunk; page += 4096) chunk[page] = 0;
      }
      lock.lock();
      // Out of memory: the growth makes its chunks itself and finds out.
      if (chunk == nullptr) return;
      ready.push_back(const_cast<char*>(chunk));
    }
  }

  std::mutex mutex;
  std::condition_variable wanted;
  std::vector<void*> ready;
  bool stop = false;
  std::thread thread;  // last: started once the rest is made
};

template <typename Cell>
void Grid<Cell>::StopMaker::operator()(ChunkMaker* maker) const {
  delete maker;
}

template <typename Cell>
void Grid<Cell>::MakeBlocksAhead(bool on) {
  if (!on) {
    maker_.reset();
  } else if (maker_ == nullptr) {
    try {
      maker_.reset(new ChunkMaker);
    } catch (const std::system_error&) {
      // No thread to be had: the growth zeroes its own pages.
    }
  }
}

template <typename Cell>
typename Grid<Cell>::Block* Grid<Cell>::NewBlock() {
  if (free_ != nullptr) {
    Block* slot = free_;
    free_ = slot->next[0];
    return new (slot) Block();
  }
  ++slots_;
  if (chunks_.empty() || chunks_.back().used == chunks_.back().capacity) {
    std::size_t capacity = chunks_.empty() ? kFirstChunk : 2 * chunks_.back().capacity;
    std::size_t bytes = capacity * sizeof(Block);
    void* memory = nullptr;
    if (bytes >= kHugePage) {
      static_assert(kHugePage == kHugeChunk);
      capacity = kHugePage / sizeof(Block);
      memory = maker_ != nullptr ? maker_->Take() : nullptr;
      if (memory == nullptr) memory = HugeChunk();
    } else {
      constexpr std::size_t kAlignment = alignof(std::max_align_t);
      memory = std::aligned_alloc(kAlignment, (bytes + kAlignment - 1) / kAlignment * kAlignment);
    }
    if (memory == nullptr) throw std::bad_alloc();
    chunks_.push_back({std::unique_ptr<Block, Free>(static_cast<Block*>(memory)), capacity, 0});
  }
  Chunk& chunk = chunks_.back();
  return new (chunk.blocks.get() + chunk.used++) Block();
}

template <typename Cell>
typename Grid<Cell>::Block& Grid<Cell>::MakeBlock(std::int64_t bx, std::int64_t by) {
  Block& block = *NewBlock();
  ++blocks_;
  // Sites lie within 32 bits, and a seed beyond them within a few blocks.
  block.bx = static_cast<std::int32_t>(bx);
  block.by = static_cast<std::int32_t>(by);
  Region* region = FindRegion(bx, by);
  if (region == nullptr) {
    auto made = std::make_unique<Region>();
    region = made.get();
    regions_.emplace(Key{bx >> kRegionShift, by >> kRegionShift}, std::move(made));
  }
  region->blocks[BlockIndex(bx, by)] = &block;
  ++region->made;
  if (region->packed != 0) [[unlikely]]
    Unpack(block, *region);
  // Where a side's edge cells and the rim beyond that side start in the
  // cells, and the step along them.
  constexpr std::int64_t kEdge[4] = {kSide * kStride + 1, kStride + kSide, kStride + 1,
                                     kStride + 1};
  constexpr std::int64_t kRim[4] = {(kSide + 1) * kStride + 1, kStride + kSide + 1, 1, kStride};
  constexpr std::int64_t kStep[4] = {1, kStride, 1, kStride};
  // A new block is empty, so only its own rim needs filling: from the edges
  // of the neighbours that already exist. From now on Put keeps it up to date.
  for (int side = 0; side < 4; ++side) {
    Block* found = FindBlock(bx + kStepX[side], by + kStepY[side]);
    if (found == nullptr) {
      if (!packed_.Empty()) [[unlikely]]
        FillRimFromPacked(block, side);
      continue;
    }
    block.next[side] = found;
    const int from = kOpposite[side];
    for (std::int64_t i = 0; i < kSide; ++i) {
      block.cells[static_cast<std::size_t>(kRim[side] + i * kStep[side])] =
          found->cells[static_cast<std::size_t>(kEdge[from] + i * kStep[from])];
    }
  }
  // Linked from its neighbours last: a growth thread that follows a link
  // while the block is made finds its rim filled.
  for (int side = 0; side < 4; ++side) {
    if (block.next[side] != nullptr) {
      __atomic_store_n(&block.next[side]->next[kOpposite[side]], &block, __ATOMIC_RELEASE);
    }
  }
  return block;
}

template <typename Cell>
typename Grid<Cell>::Block& Grid<Cell>::MakeNeighbour(const Block& block, int side) {
  return MakeBlock(block.bx + kStepX[side], block.by + kStepY[side]);
}

template <typename Cell>
std::uint32_t Grid<Cell>::PackedAt(std::int64_t x, std::int64_t y) const {
  if (packed_.Empty()) return kEmpty;
  const std::span<const Entry> packed = FindPacked(x >> kShift, y >> kShift);
  const std::size_t index = CellIndex(x, y);
  const Entry* first = packed.data();
  const Entry* end = first + packed.size();
  const Entry* found =
      std::lower_bound(first, end, static_cast<Entry>(static_cast<Entry>(index) << kCellBits));
  return found != end && IndexOf(*found) == index ? CellOf(*found) : kEmpty;
}

template <typename Cell>
void Grid<Cell>::PackUnused(std::uint32_t epoch) {
  std::vector<Entry> entries;
  std::uint64_t inUse = 0;
  ForEachMadeBlock([&](Block& block) {
    if (block.staysMade != 0) return;
    if (block.mark == epoch) {
      ++inUse;
      return;
    }
    entries.clear();
    // A thin shape leaves most of a block empty: its rows are read a word
    // at a time.
    constexpr std::int64_t kPerWord = sizeof(std::uint64_t) / sizeof(Cell);
    for (std::int64_t ly = 0; ly < kSide; ++ly) {
      const std::size_t row = static_cast<std::size_t>((ly + 1) * kStride + 1);
      for (std::int64_t lx = 0; lx < kSide; lx += kPerWord) {
        std::uint64_t word;
        std::memcpy(&word, block.cells.data() + row + static_cast<std::size_t>(lx), sizeof word);
        if (word == 0) continue;
        for (std::int64_t k = lx; k < lx + kPerWord; ++k) {
          const std::size_t index = row + static_cast<std::size_t>(k);
          const Cell cell = block.cells[index];
          if (cell != kEmpty)
            entries.push_back(static_cast<Entry>(static_cast<Entry>(index) << kCellBits) | cell);
        }
      }
    }
    // A block that fills enough is kept made, and not looked at again
    // until a tile is removed from it.
    const std::uint64_t bytes = entries.size() * sizeof(Entry);
    if (bytes + kNodeBytes >= sizeof(Block)) {
      block.staysMade = 1;
      return;
    }
    const Key key{block.bx, block.by};
    const auto region = regions_.find(Key{key.rx >> kRegionShift, key.ry >> kRegionShift});
    if (!entries.empty()) {
      packed_.Add(key.rx, key.ry, entries.data(), static_cast<std::uint32_t>(entries.size()));
      region->second->packed |= std::uint64_t{1} << BlockIndex(key.rx, key.ry);
    }
    // Its neighbours keep the copies of its edges in their rims: its tiles
    // do not change while it is packed.
    for (int side = 0; side < 4; ++side) {
      if (block.next[side] != nullptr) block.next[side]->next[kOpposite[side]] = nullptr;
    }
    region->second->blocks[BlockIndex(key.rx, key.ry)] = nullptr;
    if (--region->second->made == 0 && region->second->packed == 0) {
      if (lastRegion_ == region->second.get()) lastRegion_ = nullptr;
      regions_.erase(region);
    }
    --blocks_;
    block.bx = kFreeSlot;
    block.next[0] = free_;
    free_ = &block;
  });
  madeAfterTidy_ = blocks_ * sizeof(Block);
  inUseAfterTidy_ = inUse * sizeof(Block);
  placedAtTidy_ = placed_;
}

template <typename Cell>
void Grid<Cell>::Unpack(Block& block, Region& region) {
  const std::uint64_t bit = std::uint64_t{1} << BlockIndex(block.bx, block.by);
  if ((region.packed & bit) == 0) return;
  region.packed &= ~bit;
  for (const Entry entry : packed_.Find(block.bx, block.by)) {
    block.cells[IndexOf(entry)] = CellOf(entry);
  }
  packed_.Remove(block.bx, block.by);
}

template <typename Cell>
void Grid<Cell>::FillRimFromPacked(Block& block, int side) const {
  const std::span<const Entry> packed =
      FindPacked(block.bx + kStepX[side], block.by + kStepY[side]);
  // A tile of the block beyond on its edge toward this block goes into the
  // rim, kSide cells along the way across (as PutInRims does).
  constexpr std::int64_t kAcross[4] = {kSide * kStride, kSide, -kSide * kStride, -kSide};
  const int from = kOpposite[side];
  for (const Entry entry : packed) {
    const std::size_t index = IndexOf(entry);
    if ((EdgesOf(index) & (1u << from)) == 0) continue;
    block.cells[static_cast<std::size_t>(static_cast<std::int64_t>(index) + kAcross[side])] =
        CellOf(entry);
  }
}

template <typename Cell>
typename Grid<Cell>::Box Grid<Cell>::ComputeBounds() const {
  Box box;
  const auto widen = [&box](std::int64_t x, std::int64_t y, std::uint32_t) {
    box.minX = std::min(box.minX, x);
    box.maxX = std::max(box.maxX, x);
    box.minY = std::min(box.minY, y);
    box.maxY = std::max(box.maxY, y);
  };
  // A removal may leave a block empty and far from every tile.
  if (removed_ != 0) {
    ForEachPlaced(widen);
    return box;
  }
  // Every block holds a tile or lies next to one that does (it was made for
  // a tile or for the rim of one), so the outermost tiles lie in the two
  // outermost columns and rows of blocks; only a block made and left empty
  // through BlockAt would need all of them looked at.
  Box blocks;
  const auto widenBlocks = [&blocks](std::int64_t bx, std::int64_t by) {
    blocks.minX = std::min(blocks.minX, bx);
    blocks.maxX = std::max(blocks.maxX, bx);
    blocks.minY = std::min(blocks.minY, by);
    blocks.maxY = std::max(blocks.maxY, by);
  };
  ForEachBlock([&widenBlocks](const Block& block) { widenBlocks(block.bx, block.by); });
  packed_.ForEach([&widenBlocks](std::int64_t bx, std::int64_t by, std::span<const Entry>) {
    widenBlocks(bx, by);
  });
  const auto outer = [&blocks](std::int64_t bx, std::int64_t by) {
    return bx <= blocks.minX + 1 || bx >= blocks.maxX - 1 || by <= blocks.minY + 1 ||
           by >= blocks.maxY - 1;
  };
  ForEachBlock([&](const Block& block) {
    if (outer(block.bx, block.by)) VisitBlock(block, widen);
  });
  packed_.ForEach([&](std::int64_t bx, std::int64_t by, std::span<const Entry> entries) {
    if (!outer(bx, by)) return;
    for (const Entry entry : entries) {
      const std::size_t index = IndexOf(entry);
      widen(bx * kSide + static_cast<std::int64_t>(index % kStride) - 1,
            by * kSide + static_cast<std::int64_t>(index / kStride) - 1, 0);
    }
  });
  if (box.minX > box.maxX) ForEachPlaced(widen);
  return box;
}

template class Grid<std::uint16_t>;
template class Grid<std::uint32_t>;

void Assembly::Widen() {
  Wide wide;
  std::get<Narrow>(grid_).ForEachPlaced(
      [&wide](std::int64_t x, std::int64_t y, std::uint32_t cell) { wide.Place(x, y, cell - 1); });
  grid_ = std::move(wide);
}

}  // namespace brickweave
