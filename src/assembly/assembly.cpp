#include "assembly/assembly.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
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
  block.bx = bx;
  block.by = by;
  Region* region = FindRegion(bx, by);
  if (region == nullptr) {
    auto made = std::make_unique<Region>();
    region = made.get();
    regions_.emplace(Key{bx >> kRegionShift, by >> kRegionShift}, std::move(made));
  }
  region->blocks[BlockIndex(bx, by)] = &block;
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
    if (found == nullptr) continue;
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
typename Grid<Cell>::Box Grid<Cell>::ComputeBounds() const {
  Box blocks;
  ForEachBlock([&blocks](const Block& block) {
    blocks.minX = std::min(blocks.minX, block.bx);
    blocks.maxX = std::max(blocks.maxX, block.bx);
    blocks.minY = std::min(blocks.minY, block.by);
    blocks.maxY = std::max(blocks.maxY, block.by);
  });
  // Every block holds a tile or lies next to one that does (it was made for
  // a tile or for the rim of one), so the outermost tiles lie in the two
  // outermost columns and rows of blocks; only a block made and left empty
  // through BlockAt would need all of them looked at.
  Box box;
  const auto widen = [&box](std::int64_t x, std::int64_t y, std::uint32_t) {
    box.minX = std::min(box.minX, x);
    box.maxX = std::max(box.maxX, x);
    box.minY = std::min(box.minY, y);
    box.maxY = std::max(box.maxY, y);
  };
  ForEachBlock([&](const Block& block) {
    if (block.bx <= blocks.minX + 1 || block.bx >= blocks.maxX - 1 || block.by <= blocks.minY + 1 ||
        block.by >= blocks.maxY - 1) {
      VisitBlock(block, widen);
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
