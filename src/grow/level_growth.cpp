#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "grow/growth_engine.h"

// The growth by levels on several threads, which takes over from the one
// thread at the end of a level once the assembly is large.

namespace brickweave::engine {

// A barrier for the growth threads, whose last arrival does `last` before
// the others go on. Waiting threads spin a while, since a level of sites
// takes microseconds, and then sleep until woken, so that a machine with
// more threads than free cores is not kept busy by the waiting.
class LevelBarrier {
 public:
  explicit LevelBarrier(unsigned threads) : threads_(threads) {}
  template <typename Last>
  void Arrive(Last&& last) {
    const unsigned generation = generation_.load(std::memory_order_acquire);
    if (arrived_.fetch_add(1, std::memory_order_acq_rel) + 1 == threads_) {
      arrived_.store(0, std::memory_order_relaxed);
      last();
      // Sequentially consistent, as the sleepers' count and their look at the
      // generation are: with a release store alone, this thread may read no
      // sleeper while a sleeper still reads the old generation, and nobody
      // wakes it.
      generation_.store(generation + 1, std::memory_order_seq_cst);
      if (sleeping_.load(std::memory_order_seq_cst) != 0) generation_.notify_all();
      return;
    }
    for (unsigned spin = 0; spin < kSpins; ++spin) {
      if (generation_.load(std::memory_order_acquire) != generation) return;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    sleeping_.fetch_add(1, std::memory_order_seq_cst);
    while (generation_.load(std::memory_order_seq_cst) == generation) {
      generation_.wait(generation, std::memory_order_seq_cst);
    }
    sleeping_.fetch_sub(1, std::memory_order_relaxed);
  }

 private:
  static constexpr unsigned kSpins = 1u << 11;
  const unsigned threads_;
  alignas(64) std::atomic<unsigned> arrived_{0};
  alignas(64) std::atomic<unsigned> generation_{0};
  alignas(64) std::atomic<unsigned> sleeping_{0};
};

template <typename Grid, template <typename> typename Order>
bool Growth<Grid, Order>::GrowLevelsInTurn(std::uint64_t& placed, Turns& turns) {
  const double seconds = std::chrono::duration<double>(Clock::now() - turns.since).count();
  // With too little to go by, the threads are measured against the
  // speed found before, or not at all.
  if (placed - turns.placedSince >= kMeasured && seconds > 0) {
    oneThread_ = static_cast<double>(placed - turns.placedSince) / seconds;
  }
  if (GrowLevels(placed, turns.tryThreads)) return true;
  turns.paidSinceAlone = turns.paidSinceAlone || paid_;
  // Back on one thread. After threads slower than one (a busy machine,
  // whose other work takes them off their cores), three quarters as
  // many are tried from the next level on (15, 11, 8, 6, 4, 3, 2: on
  // a shared machine the best number often lies between halvings).
  // After two, or a level too wide for the cells' places, one thread
  // goes on for `alone` seconds' worth of tiles at the speed just
  // seen, then all threads are tried again: a noisy stretch costs as
  // little late in a growth as early. `alone` doubles, up to
  // kAloneMost, while no threads pay, so that a machine too busy for
  // them loses a few trials in every kAloneMost seconds. Fewer
  // threads than asked that paid for kFewerSeconds hand back so that
  // all are tried again.
  if (handBack_ == HandBack::kTryAll) {
    turns.tryThreads = options_.threads;
    turns.threadsFrom = placed;
  } else if (handBack_ == HandBack::kSlower && turns.tryThreads > 2) {
    turns.tryThreads = std::max(2u, turns.tryThreads * 3 / 4);
    turns.threadsFrom = placed;
  } else {
    turns.tryThreads = options_.threads;
    if (turns.paidSinceAlone) turns.alone = kAloneSeconds;
    turns.threadsFrom =
        placed +
        std::max<std::uint64_t>(kMeasured, static_cast<std::uint64_t>(oneThread_ * turns.alone));
    turns.alone = std::min(2 * turns.alone, kAloneMost);
    turns.paidSinceAlone = false;
  }
  turns.since = Clock::now();
  turns.placedSince = placed;
  return false;
}

template <typename Grid, template <typename> typename Order>
inline Placement Growth<Grid, Order>::FindFit(Worker& me, const Key& key) {
  if (!(key == me.lastKey)) {
    me.lastKey = key;
    me.last = me.fits.Find(key, [this](const Key& met) {
      const std::lock_guard<std::mutex> lock(mutex_);
      return fits_.Take(met, index_, temperature_);
    });
  }
  return me.last;
}

template <typename Grid, template <typename> typename Order>
inline void Growth<Grid, Order>::MakeRims(Block& block, std::size_t index) {
  const std::uint32_t edges = Grid::EdgesOf(index);
  for (int side = 0; side < 4; ++side) {
    if ((edges & (1u << side)) != 0 && Grid::NextOf(block, side) == nullptr) {
      const std::lock_guard<std::mutex> lock(mutex_);
      grid_.Neighbour(block, side);
    }
  }
}

template <typename Grid, template <typename> typename Order>
inline bool Growth<Grid, Order>::GrowLevels(std::uint64_t& placed, unsigned threads) {
  over_ = false;
  handBack_ = HandBack::kNone;
  paid_ = false;
  fewer_ = threads < options_.threads;
  restOfLevel_ = false;
  // The queue's level, without the sites filled since they were found and
  // those found twice.
  level_.clear();
  while (!sites_.Empty()) {
    const Site<Grid> site = sites_.Pop();
    if (site.block->cells[site.index] != Grid::kEmpty) continue;
    if (level_.size() == options_.maxTiles - placed) {
      restOfLevel_ = true;  // one more site than the tile limit lets in
      break;
    }
    MakeRims(*site.block, site.index);
    const Entry entry{site.block, site.fit, site.index, site.cell};
    Grid::Write(*site.block, site.index, static_cast<Cell>(Grid::kFresh + level_.size()));
    level_.push_back(entry);
  }
  while (!sites_.Empty()) sites_.Pop();
  take_ = level_.size();
  placed_ = placed;

  // Every allocation the threads share comes before the first thread: one
  // that failed with threads started and waiting would end the process
  // instead of reporting the exhausted memory.
  workers_ = std::make_unique<Worker[]>(threads);
  std::vector<std::thread> started;
  std::atomic<bool> go{false};
  try {
    started.reserve(threads - 1);
    for (unsigned w = 1; w < threads; ++w) {
      started.emplace_back([this, w, &go] {
        while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
        Work(w);
      });
    }
  } catch (const std::system_error&) {
    // A machine that runs out of threads grows with those it got.
  } catch (const std::bad_alloc&) {
  }
  threads = static_cast<unsigned>(started.size()) + 1;
  trialStart_ = Clock::now();
  levelsStart_ = trialStart_;
  levelsPlaced_ = placed;
  trialPlaced_ = placed;
  threads_ = threads;
  LevelBarrier barrier(threads);
  barrier_ = &barrier;
  go.store(true, std::memory_order_release);
  Work(0);
  for (std::thread& thread : started) thread.join();
  barrier_ = nullptr;
  for (unsigned w = 0; w < threads; ++w) {
    if (workers_[w].error) std::rethrow_exception(workers_[w].error);
  }
  placed = placed_;
  return handBack_ == HandBack::kNone;
}

template <typename Grid, template <typename> typename Order>
inline void Growth<Grid, Order>::Work(unsigned w) {
  Worker& me = workers_[w];
  for (;;) {
    Guarded(me, [&] { WeighStretch(me, take_ * w / threads_, take_ * (w + 1) / threads_); });
    barrier_->Arrive([this] {
      Guarded(workers_[0], [this] {
        EndLevel();
        // A narrow level costs the threads more in waiting than it saves:
        // it is grown here, on one thread, while the others wait.
        while (!over_ && nextTake_ < options_.soloBelow) {
          for (unsigned other = 0; other < threads_; ++other) MoveOn(workers_[other], other);
          level_.swap(next_);
          take_ = nextTake_;
          for (unsigned other = 1; other < threads_; ++other) Clear(workers_[other]);
          WeighStretch(workers_[0], 0, take_);
          EndLevel();
        }
      });
      if (workers_[0].error) over_ = true;
    });
    if (over_) return;
    Guarded(me, [&] { MoveOn(me, w); });
    barrier_->Arrive([this] {
      level_.swap(next_);
      take_ = nextTake_;
      if (std::any_of(&workers_[0], &workers_[0] + threads_,
                      [](const Worker& worker) { return worker.error != nullptr; })) {
        over_ = true;
      }
    });
    if (over_) return;
  }
}

template <typename Grid, template <typename> typename Order>
inline void Growth<Grid, Order>::MoveOn(Worker& me, unsigned w) {
  const Entry* level = level_.data();
  const std::uint64_t to = take_ * (w + 1) / threads_;
  for (std::uint64_t p = take_ * w / threads_; p < to; ++p) {
    Grid::Write(*level[p].block, level[p].index, level[p].cell);
  }
  Entry* next = next_.data() + me.offset;
  const std::size_t found = me.found.size();
  const std::size_t placed = std::min<std::uint64_t>(
      found, nextTake_ > me.offset ? nextTake_ - me.offset : std::uint64_t{0});
  std::copy(me.found.begin(), me.found.end(), next);
  for (std::size_t i = 0; i < placed; ++i) {
    Grid::Write(*next[i].block, next[i].index, static_cast<Cell>(Grid::kFresh + me.offset + i));
  }
}

template <typename Grid, template <typename> typename Order>
inline void Growth<Grid, Order>::Clear(Worker& me) {
  me.found.clear();
  me.competing.clear();
  me.mismatches.clear();
  me.watched.clear();
}

template <typename Grid, template <typename> typename Order>
template <typename Do>
inline void Growth<Grid, Order>::Guarded(Worker& me, Do&& work) {
  try {
    work();
  } catch (...) {
    if (!me.error) me.error = std::current_exception();
  }
}

template <typename Grid, template <typename> typename Order>
inline void Growth<Grid, Order>::WeighStretch(Worker& me, std::uint64_t from, std::uint64_t to) {
  Clear(me);
  for (std::uint64_t place = from; place < to; ++place) {
    if (place + kPrefetchDistance < to) {
      const Entry& ahead = level_[place + kPrefetchDistance];
      const Cell* near = ahead.block->cells.data() + ahead.index;
      __builtin_prefetch(near);
      __builtin_prefetch(near + Grid::kStride);
      __builtin_prefetch(near - Grid::kStride);
    }
    const Entry& entry = level_[place];
    Block& block = *entry.block;
    const std::size_t index = entry.index;
    const std::uint32_t id = entry.cell - 1u;
    const std::uint32_t flags = entry.fit;
    if ((flags & kCompeting) != 0) [[unlikely]] {
      const Fit& fit = fits_.Get(flags);
      me.competing.push_back(
          {place, {XOf(block, index), YOf(block, index), fit.best, fit.second, fit.count}});
    }
    const PlacedSides& mine = sides_[entry.cell];
    const std::uint32_t edges = Grid::EdgesOf(index);
    LevelSide<kNorth>(me, place, block, index, edges, id, flags, mine);
    LevelSide<kEast>(me, place, block, index, edges, id, flags, mine);
    LevelSide<kSouth>(me, place, block, index, edges, id, flags, mine);
    LevelSide<kWest>(me, place, block, index, edges, id, flags, mine);
    if ((flags & kWatched) != 0) [[unlikely]] {
      const std::int64_t x = XOf(block, index);
      const std::int64_t y = YOf(block, index);
      if (observers_.Tells(x, y)) me.watched.push_back({place, x, y});
    }
  }
}

template <typename Grid, template <typename> typename Order>
template <int side>
inline void Growth<Grid, Order>::LevelSide(Worker& me, std::uint64_t place, Block& block,
                                           std::size_t index, std::uint32_t edges, std::uint32_t id,
                                           std::uint32_t flags, const PlacedSides& mine) {
  const std::uint32_t cell = block.cells[index + kOffset[side]];
  if (cell != Grid::kEmpty) {
    // The neighbour the site had when it was found matches; a tile of a
    // later place is not there yet: it meets this one when it is placed.
    if ((flags & (kMatches << side)) != 0) return;
    const std::uint32_t next = Seen(cell, place);
    if (next == Grid::kEmpty) return;
    const std::uint64_t a = mine.glue[side];
    const std::uint64_t b = sides_[next].glue[kOpposite[side]];
    if (Mismatched(a, b)) [[unlikely]] {
      me.mismatches.push_back(
          {place,
           {XOf(block, index), YOf(block, index), side, id, next - 1, (a >> 32) == (b >> 32)}});
    }
    return;
  }
  if (!Binds(mine.glue[side])) return;
  Block* siteBlock = &block;
  std::size_t siteIndex = index + kOffset[side];
  std::uint32_t siteWatched = flags & kWatched;
  if ((edges & (1u << side)) != 0) [[unlikely]] {
    if (!InGrid(XOf(block, index) + kStepX[side], YOf(block, index) + kStepY[side])) return;
    siteBlock = Grid::NextOf(block, side);
    siteIndex = index - (Grid::kSide - 1) * kOffset[side];
    siteWatched = WatchedIn(*siteBlock);
  }
  const Cell* site = siteBlock->cells.data() + siteIndex;
  // The site's neighbours as this placement sees them, and the place of
  // each that belongs to the level (kMostPlaces for the others).
  constexpr std::int64_t kAround[4] = {Grid::kStride, 1, -Grid::kStride, -1};
  std::uint32_t seen[4];
  std::uint64_t placeOf[4];
  for (int around = 0; around < 4; ++around) {
    const std::uint32_t near = site[kAround[around]];
    placeOf[around] = near < Grid::kFresh ? kMostPlaces : near - Grid::kFresh;
    seen[around] = near < Grid::kFresh        ? near
                   : placeOf[around] <= place ? level_[placeOf[around]].cell
                                              : Grid::kEmpty;
  }
  const Key key = Codec::Pack(seen[0], seen[1], seen[2], seen[3]);
  if (key == Codec::template Only<kOpposite[side]>(id + 1) &&
      static_cast<std::int32_t>(mine.glue[side]) < temperature_) {
    return;
  }
  const Placement placement = FindFit(me, key);
  if (placement.cell == 0) return;
  // Queued already by the latest earlier tile of the level that offers the
  // site a glue, if a tile fitted after it: fits only grow with neighbours.
  std::uint64_t before = kMostPlaces;
  int beforeSide = 0;
  for (int around = 0; around < 4; ++around) {
    const std::uint64_t other = placeOf[around];
    if (other >= place || (before != kMostPlaces && other < before)) continue;
    if (Binds(sides_[seen[around]].glue[kOpposite[around]])) {
      before = other;
      beforeSide = around;
    }
  }
  if (before != kMostPlaces) {
    std::uint32_t then[4];
    int present = 0;
    for (int around = 0; around < 4; ++around) {
      then[around] =
          placeOf[around] == kMostPlaces || placeOf[around] <= before ? seen[around] : Grid::kEmpty;
      present += then[around] != Grid::kEmpty;
    }
    // That tile alone, with too weak a glue, queued nothing.
    const bool alone =
        present == 1 && static_cast<std::int32_t>(
                            sides_[seen[beforeSide]].glue[kOpposite[beforeSide]]) < temperature_;
    if (!alone && FindFit(me, Codec::Pack(then[0], then[1], then[2], then[3])).cell != 0) return;
  }
  MakeRims(*siteBlock, siteIndex);
  me.found.push_back({siteBlock, placement.fit | siteWatched, static_cast<std::uint16_t>(siteIndex),
                      static_cast<Cell>(placement.cell)});
}

template <typename Grid, template <typename> typename Order>
inline void Growth<Grid, Order>::EndLevel() {
  for (unsigned w = 0; w < threads_; ++w) {
    if (workers_[w].error) {
      over_ = true;
      return;
    }
  }
  bool done = false;
  const std::uint64_t taken = TakenOfLevel(done);
  NoteConflictsOfLevel(taken);
  if (options_.progress) {
    for (std::uint64_t at = (placed_ / kProgressEvery + 1) * kProgressEvery; at <= placed_ + taken;
         at += kProgressEvery) {
      options_.progress(at, watch_.Found());
    }
  }
  placed_ += taken;
  grid_.AddPlaced(taken);
  std::uint64_t total = 0;
  for (unsigned w = 0; w < threads_; ++w) {
    workers_[w].offset = total;
    total += workers_[w].found.size();
  }
  bool slower = false;
  bool tryAll = false;
  WeighTheThreads(slower, tryAll);
  if (done || restOfLevel_ || total == 0 || placed_ >= options_.maxTiles || total > kMostPlaces ||
      slower || tryAll) {
    EndTheLevels(taken, done, total, slower, tryAll);
    return;
  }
  next_.resize(total);
  nextTake_ = std::min(total, options_.maxTiles - placed_);
  restOfLevel_ = nextTake_ < total;
  if (grid_.WantsTidy(options_.tidyStep)) [[unlikely]]
    TidyLevel();
}

template <typename Grid, template <typename> typename Order>
inline std::uint64_t Growth<Grid, Order>::TakenOfLevel(bool& done) {
  std::uint64_t taken = take_;
  for (unsigned w = 0; w < threads_ && !done; ++w) {
    for (const Watched& watched : workers_[w].watched) {
      grid_.SetFreshView({this, &CellAtPlace, static_cast<std::uint32_t>(watched.place)});
      observers_.Placed(assembly_, watched.x, watched.y, level_[watched.place].cell - 1u);
      if (watch_.Done()) {
        taken = watched.place + 1;
        done = true;
        break;
      }
    }
  }
  grid_.SetFreshView({});
  return taken;
}

template <typename Grid, template <typename> typename Order>
inline void Growth<Grid, Order>::NoteConflictsOfLevel(std::uint64_t taken) {
  for (unsigned w = 0; w < threads_; ++w) {
    for (const auto& competing : workers_[w].competing) {
      if (competing.place >= taken) break;
      ++report_.competingCount;
      if (report_.competing.size() < GrowthReport::kKeptConflicts) {
        report_.competing.push_back(competing.what);
      }
    }
    for (const auto& mismatch : workers_[w].mismatches) {
      if (mismatch.place >= taken) break;
      (mismatch.what.strengthOnly ? report_.strengthCount : report_.mismatchCount) += 1;
      if (report_.mismatches.size() < GrowthReport::kKeptConflicts) {
        report_.mismatches.push_back(mismatch.what);
      }
    }
  }
}

template <typename Grid, template <typename> typename Order>
inline void Growth<Grid, Order>::WeighTheThreads(bool& slower, bool& tryAll) {
  if (oneThread_ > 0) {
    const Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - trialStart_).count();
    if (seconds >= kTrialSeconds) {
      slower = static_cast<double>(placed_ - trialPlaced_) / seconds < oneThread_;
      paid_ = paid_ || !slower;
      tryAll = !slower && fewer_ &&
               std::chrono::duration<double>(now - levelsStart_).count() >= kFewerSeconds;
      trialStart_ = now;
      trialPlaced_ = placed_;
    }
  }
  tryAll =
      tryAll || (options_.handBackEvery != 0 && placed_ - levelsPlaced_ >= options_.handBackEvery);
}

template <typename Grid, template <typename> typename Order>
inline void Growth<Grid, Order>::EndTheLevels(std::uint64_t taken, bool done, std::uint64_t total,
                                              bool slower, bool tryAll) {
  for (std::uint64_t p = 0; p < level_.size(); ++p) {
    Grid::Write(*level_[p].block, level_[p].index,
                p < taken ? level_[p].cell : static_cast<Cell>(Grid::kEmpty));
  }
  over_ = true;
  if (done) {
    report_.stop = GrowthStop::kResultsComplete;
  } else if (restOfLevel_ || (total > 0 && placed_ >= options_.maxTiles)) {
    report_.stop = GrowthStop::kTileLimit;
  } else if (total == 0) {
    report_.stop = GrowthStop::kNothingAttaches;
  } else {
    // Too wide for the cells' places, slower than one thread, or fewer
    // threads than asked for a while: one thread goes on from the queue.
    handBack_ = slower ? HandBack::kSlower : tryAll ? HandBack::kTryAll : HandBack::kTooWide;
    for (unsigned w = 0; w < threads_; ++w) {
      for (const Entry& entry : workers_[w].found) {
        sites_.Reserve(1);
        sites_.Push(Queued(*entry.block, entry.fit, entry.index, entry.cell));
      }
    }
  }
}

template <typename Grid, template <typename> typename Order>
void Growth<Grid, Order>::TidyLevel() {
  grid_.Tidy([this](auto&& mark) {
    const auto keep = [&mark](const Entry& entry) {
      mark(*entry.block);
      const std::uint32_t edges = Grid::EdgesOf(entry.index);
      for (int side = 0; side < 4; ++side) {
        if ((edges & (1u << side)) != 0) mark(*Grid::NextOf(*entry.block, side));
      }
    };
    for (const Entry& entry : level_) keep(entry);
    for (unsigned w = 0; w < threads_; ++w) {
      for (const Entry& entry : workers_[w].found) keep(entry);
    }
  });
}

template <typename Grid, template <typename> typename Order>
inline std::uint32_t Growth<Grid, Order>::CellAtPlace(const void* growth, std::uint32_t place) {
  return static_cast<const Growth*>(growth)->level_[place].cell;
}

template bool Growth<Assembly::Narrow, SiteQueue>::GrowLevelsInTurn(
    std::uint64_t&, Growth<Assembly::Narrow, SiteQueue>::Turns&);
template bool Growth<Assembly::Narrow, RandomSites>::GrowLevelsInTurn(
    std::uint64_t&, Growth<Assembly::Narrow, RandomSites>::Turns&);
template bool Growth<Assembly::Wide, SiteQueue>::GrowLevelsInTurn(
    std::uint64_t&, Growth<Assembly::Wide, SiteQueue>::Turns&);
template bool Growth<Assembly::Wide, RandomSites>::GrowLevelsInTurn(
    std::uint64_t&, Growth<Assembly::Wide, RandomSites>::Turns&);

}  // namespace brickweave::engine
