#include "grow/growth.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

#include "grow/attachment.h"
#include "grow/double_growth.h"

namespace brickweave {
namespace {

constexpr std::uint64_t kProgressEvery = 1 << 16;
constexpr std::uint64_t kPrefetchDistance = 64;

// Sites are kept in 32 bits, so the grid ends there. The reader keeps a seed
// within 10^9 of the origin: only a growth of more than 10^9 tiles in one
// direction reaches this edge.
bool InGrid(std::int64_t x, std::int64_t y) {
  constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
  return x >= kLow && x <= kHigh && y >= kLow && y <= kHigh;
}

// What fits a site, by its neighbourhood: the lowest tile id that fits, the
// next lowest, and how many fit.
struct Fit {
  std::uint32_t best = 0;
  std::uint32_t second = 0;
  std::uint32_t count = 0;
};

// The tile types that fit a site whose neighbours (north, east, south,
// west; tile id + 1 or kEmpty) are given.
Fit Evaluate(const std::uint32_t neighbours[4], const TileIndex& index, std::int32_t temperature) {
  // The glue each neighbour offers to the side of the new tile that faces it.
  GlueOffers offers;
  for (int side = 0; side < 4; ++side) {
    if (neighbours[side] != Assembly::kEmpty) offers.Add(side, index.Sides(neighbours[side] - 1));
  }
  const auto& offered = offers.glue;
  const auto& offeredStrength = offers.strength;
  // The sides that offer a glue, shortest list of candidates first: a type
  // that fits must bind on one of them, and once the sides left over cannot
  // reach the temperature on their own, every type that fits has been seen.
  int order[4];
  std::size_t length[4];
  int offering = 0;
  std::int64_t strengthLeft = 0;
  for (int side = 0; side < 4; ++side) {
    if (offered[side] == kNoGlueId) continue;
    const std::size_t n = index.WithGlue(side, offered[side]).size();
    int i = offering++;
    for (; i > 0 && length[i - 1] > n; --i) {
      order[i] = order[i - 1];
      length[i] = length[i - 1];
    }
    order[i] = side;
    length[i] = n;
    strengthLeft += offeredStrength[side];
  }
  Fit fit;
  for (int k = 0; k < offering && strengthLeft >= temperature; ++k) {
    const int side = order[k];
    for (const std::uint32_t type : index.WithGlue(side, offered[side])) {
      const GlueSides& sides = index.Sides(type);
      // A type that binds on a side listed before was weighed there.
      bool seen = false;
      for (int earlier = 0; earlier < k; ++earlier) {
        const int e = order[earlier];
        seen = seen || (sides.glue[e] == offered[e] && sides.strength[e] > 0);
      }
      if (seen) continue;
      if (!Attaches(sides, offers, temperature)) continue;
      if (fit.count == 0 || type < fit.best) {
        fit.second = fit.count == 0 ? 0 : fit.best;
        fit.best = type;
      } else if (fit.count == 1 || type < fit.second) {
        fit.second = type;
      }
      ++fit.count;
    }
    strengthLeft -= offeredStrength[side];
  }
  return fit;
}

// The fits found so far, by number; number 0 is "nothing fits". A fit once
// stored stays where it is, so that growth threads read fits while one of
// them adds another.
class FitStore {
 public:
  FitStore() {
    chunks_.reserve(kMostChunks);
    Add({});
  }
  std::uint32_t Add(const Fit& fit) {
    if ((size_ & (kChunk - 1)) == 0) {
      if (chunks_.size() == kMostChunks) throw std::bad_alloc();
      chunks_.push_back(std::make_unique<Fit[]>(kChunk));
    }
    chunks_[size_ >> kChunkBits][size_ & (kChunk - 1)] = fit;
    return size_++;
  }
  const Fit& Get(std::uint32_t fit) const { return chunks_[fit >> kChunkBits][fit & (kChunk - 1)]; }

 private:
  static constexpr int kChunkBits = 10;
  static constexpr std::uint32_t kChunk = std::uint32_t{1} << kChunkBits;
  static constexpr std::size_t kMostChunks = std::size_t{1} << 16;
  std::vector<std::unique_ptr<Fit[]>> chunks_;
  std::uint32_t size_ = 0;
};

// The four neighbours of a site packed into a key: in one word when cells
// have 16 bits.
template <typename Cell>
struct Neighbourhood {
  struct WideKey {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    bool operator==(const WideKey&) const = default;
  };
  static constexpr bool kNarrow = sizeof(Cell) <= 2;
  using Key = std::conditional_t<kNarrow, std::uint64_t, WideKey>;

  // The neighbourhood of the site whose cell is `site` (the cells of its
  // neighbours at offsets of 1 and `stride`) without its neighbour on side
  // `known`, the tile just placed, whose cell the caller has. With 16-bit
  // cells the west and east neighbours come in one load of the row, west,
  // the site, east and the cell beyond, whose site and beyond are masked off.
  template <int known>
  static Key Others(const Cell* site, std::int64_t stride) {
    if constexpr (kNarrow && std::endian::native == std::endian::little) {
      std::uint64_t row;
      std::memcpy(&row, site - 1, sizeof row);
      constexpr std::uint64_t kWestAndEast =
          (known == kWest ? 0 : 0xffffULL) | (known == kEast ? 0 : 0xffffULL << 32);
      Key key = row & kWestAndEast;
      if constexpr (known != kNorth) key |= std::uint64_t{site[stride]} << 16;
      if constexpr (known != kSouth) key |= std::uint64_t{site[-stride]} << 48;
      return key;
    } else {
      return Pack(known == kNorth ? 0 : site[stride], known == kEast ? 0 : site[1],
                  known == kSouth ? 0 : site[-stride], known == kWest ? 0 : site[-1]);
    }
  }
  // `others` (from Others<side>) with `cell` on side `side`.
  template <int side>
  static Key With(const Key& others, std::uint64_t cell) {
    const Key only = Only<side>(cell);
    if constexpr (kNarrow) {
      return others | only;
    } else {
      return {others.a | only.a, others.b | only.b};
    }
  }
  // The neighbourhood with only `cell`, on side `side`.
  template <int side>
  static Key Only(std::uint64_t cell) {
    return Pack(side == kNorth ? cell : 0, side == kEast ? cell : 0, side == kSouth ? cell : 0,
                side == kWest ? cell : 0);
  }
  static Key Pack(std::uint64_t north, std::uint64_t east, std::uint64_t south,
                  std::uint64_t west) {
    if constexpr (kNarrow) {
      return west | north << 16 | east << 32 | south << 48;
    } else {
      return {north | east << 32, south | west << 32};
    }
  }
  static void Unpack(const Key& key, std::uint32_t neighbours[4]) {
    if constexpr (kNarrow) {
      neighbours[kWest] = key & 0xffff;
      neighbours[kNorth] = (key >> 16) & 0xffff;
      neighbours[kEast] = (key >> 32) & 0xffff;
      neighbours[kSouth] = key >> 48;
    } else {
      neighbours[0] = static_cast<std::uint32_t>(key.a);
      neighbours[1] = static_cast<std::uint32_t>(key.a >> 32);
      neighbours[2] = static_cast<std::uint32_t>(key.b);
      neighbours[3] = static_cast<std::uint32_t>(key.b >> 32);
    }
  }
  // The top bits of a product are the well mixed ones.
  static std::uint64_t Hash(const Key& key) {
    if constexpr (kNarrow) {
      return key * 0x9e3779b97f4a7c15ULL;
    } else {
      return (key.a ^ (key.b * 0xc2b2ae3d27d4eb4fULL)) * 0x9e3779b97f4a7c15ULL;
    }
  }
};

// Fit numbers (or what Value holds) by neighbourhood, in an open-addressed
// table; a neighbourhood met for the first time is handed to `miss`, which
// gives its number.
template <typename Key, typename Codec, typename Value = std::uint32_t>
class FitNumbers {
 public:
  FitNumbers() : entries_(kInitial), mask_(kInitial - 1), shift_(64 - kInitialBits) {}

  template <typename Miss>
  [[gnu::always_inline]] Value Find(const Key& key, Miss&& miss) {
    for (std::uint64_t i = Codec::Hash(key) >> shift_;; i = (i + 1) & mask_) {
      const Entry& entry = entries_[i];
      if (entry.key == key) return entry.fit;
      if (entry.key == Key{}) return Insert(key, miss(key));
    }
  }

 private:
  // No real key is all empty, so all-empty marks an unused entry.
  struct Entry {
    Key key{};
    Value fit{};
  };
  // The key by value, so that it stays in a register for the look-ups.
  __attribute__((noinline)) Value Insert(Key key, Value fit) {
    if (2 * (used_ + 1) > entries_.size()) Grow();
    std::uint64_t i = Codec::Hash(key) >> shift_;
    while (!(entries_[i].key == Key{})) i = (i + 1) & mask_;
    ++used_;
    entries_[i] = {key, fit};
    return fit;
  }
  void Grow() {
    std::vector<Entry> old(entries_.size() * 2);
    old.swap(entries_);
    --shift_;
    mask_ = entries_.size() - 1;
    for (const Entry& entry : old) {
      if (entry.key == Key{}) continue;
      std::uint64_t i = Codec::Hash(entry.key) >> shift_;
      while (!(entries_[i].key == Key{})) i = (i + 1) & mask_;
      entries_[i] = entry;
    }
  }

  static constexpr int kInitialBits = 10;
  static constexpr std::size_t kInitial = std::size_t{1} << kInitialBits;
  std::vector<Entry> entries_;
  std::uint64_t mask_;
  int shift_;
  std::size_t used_ = 0;
};

// A fit number may carry these flags (a FitStore holds fewer than 2^26
// fits): kCompeting where more than one type fits; kMatches << side where
// the neighbourhood has a tile on that side whose glue the best tile meets
// without a mismatch (a tile once placed stays, so a site found there need
// not check that side again when it takes its tile); and on a queued site
// kWatched where the site lies in the seed's row or column of blocks.
constexpr std::uint32_t kCompeting = std::uint32_t{1} << 31;
constexpr std::uint32_t kWatched = std::uint32_t{1} << 30;
constexpr std::uint32_t kMatches = std::uint32_t{1} << 26;
constexpr std::uint32_t kFitNumber = kMatches - 1;

// A tile type's side as the checks after a placement read it: its glue and
// strength in one word, glue id << 32 | strength, or 0 for no glue. The side
// offers a glue to a neighbour site when its low half is above 0.
std::uint64_t SideWord(const GlueSides& sides, int side) {
  return sides.glue[side] == kNoGlueId ? 0
                                       : std::uint64_t{sides.glue[side]} << 32 |
                                             static_cast<std::uint32_t>(sides.strength[side]);
}
// Two facing sides that both have a glue, but not the same glue at the same
// strength.
bool Mismatched(std::uint64_t a, std::uint64_t b) { return (a != b) & (a != 0) & (b != 0); }

// What a site that is found takes: the number of its fit (with kCompeting
// and kMatches) and its best tile's cell (id + 1), or 0 and 0 where nothing
// fits.
struct Placement {
  std::uint32_t fit = 0;
  std::uint32_t cell = 0;
};

// The fits of the neighbourhoods met so far. What fits a site depends only on
// its four neighbours, and a tile set's assembly shows few different
// neighbourhoods, so nearly every site is answered by one look-up here
// instead of a walk over candidate lists. A fit is handed out as its number
// in a FitStore.
template <typename Cell>
class FitMemo {
 public:
  using Codec = Neighbourhood<Cell>;
  using Key = typename Codec::Key;

  [[gnu::always_inline]] std::uint32_t Find(const Key& key, const TileIndex& index,
                                            std::int32_t temperature) {
    return Take(key, index, temperature).fit & kFitNumber;
  }
  // The fit with what the site takes, so that a queued site needs no look-up
  // of its fit.
  [[gnu::always_inline]] Placement Take(const Key& key, const TileIndex& index,
                                        std::int32_t temperature) {
    return numbers_.Find(key, [&](const Key& met) { return Evaluated(met, index, temperature); });
  }
  // The fit of a number, flags or not.
  const Fit& Get(std::uint32_t fit) const { return store_.Get(fit & kFitNumber); }

 private:
  Placement Evaluated(Key key, const TileIndex& index, std::int32_t temperature) {
    std::uint32_t neighbours[4];
    Codec::Unpack(key, neighbours);
    const Fit fit = Evaluate(neighbours, index, temperature);
    if (fit.count == 0) return {};
    std::uint32_t flags = fit.count > 1 ? kCompeting : 0;
    for (int side = 0; side < 4; ++side) {
      if (neighbours[side] != Assembly::kEmpty &&
          !Mismatched(SideWord(index.Sides(fit.best), side),
                      SideWord(index.Sides(neighbours[side] - 1), kOpposite[side]))) {
        flags |= kMatches << side;
      }
    }
    return {store_.Add(fit) | flags, fit.best + 1};
  }

  FitNumbers<Key, Codec, Placement> numbers_;
  FitStore store_;
};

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

// An open site with the tile types that fit it when it was found: the site's
// block, so that taking it up needs no search, the number of its fit (with
// kCompeting and kWatched) and the cell it takes.
template <typename Grid>
struct Site {
  typename Grid::Block* block;
  std::uint32_t fit;
  std::uint16_t index;  // of the site's cell in its block, which tells where it is
  typename Grid::Cell cell;
};

// First come first served, level by level: the sites of the level being
// taken, in one array, and those of the next level, queued in another as
// they are found; when a level is taken, the next one takes its array.
template <typename Site>
class SiteQueue {
 public:
  // Its sites come in the order they are queued, so the ones coming up are
  // known and their cells may be fetched ahead, at most kAhead sites ahead.
  static constexpr bool kInOrder = true;
  static constexpr std::size_t kAhead = 64;

  SiteQueue() : now_(kFirst + kAhead), next_(kFirst + kAhead) {
    take_ = end_ = now_.data();
    put_ = next_.data();
    room_ = put_ + kFirst;
  }
  // Takes up the next level when this one is taken.
  bool Empty() { return take_ == end_ && !Turn(); }
  // Sites taken and queued so far: the queue's sites of a level, found by
  // the level before, lie between two values of Tail().
  std::uint64_t Head() const { return taken_ + static_cast<std::uint64_t>(take_ - now_.data()); }
  std::uint64_t Tail() const { return queued_ + static_cast<std::uint64_t>(put_ - next_.data()); }
  // Makes room for `more` pushes. A site placed queues at most four sites,
  // which the queue has room for without this while it is taken in order
  // (Empty() before each Pop()).
  void Reserve(std::uint64_t more) {
    if (more > static_cast<std::uint64_t>(room_ - put_)) [[unlikely]]
      Grow(more);
  }
  void Push(const Site& site) { *put_++ = site; }
  // After Empty() was false.
  Site Pop() { return *take_++; }
  // The slot of the site that Pop() will return `ahead` calls from now (at
  // most kAhead), in this level or the next; it holds an older site or none
  // when the queue is shorter: only for fetching cells ahead, which may miss.
  const Site& Upcoming(std::size_t ahead) const {
    const std::size_t left = static_cast<std::size_t>(end_ - take_);
    return ahead < left ? take_[ahead] : next_.data()[ahead - left];
  }
  // Calls use(site) for every site still queued, in this level and the next.
  template <typename Use>
  void ForEach(Use&& use) const {
    for (const Site* site = take_; site != end_; ++site) use(*site);
    for (const Site* site = next_.data(); site != put_; ++site) use(*site);
  }

 private:
  static constexpr std::size_t kFirst = 1024;
  // The next level becomes the one taken; false when it has no sites.
  bool Turn() {
    if (put_ == next_.data()) return false;
    taken_ += static_cast<std::uint64_t>(end_ - now_.data());
    queued_ += static_cast<std::uint64_t>(put_ - next_.data());
    end_ = put_;
    now_.swap(next_);
    take_ = now_.data();
    const std::size_t most = 4 * static_cast<std::size_t>(end_ - take_);
    if (next_.size() - kAhead < most) next_.resize(most + kAhead);
    put_ = next_.data();
    room_ = put_ + (next_.size() - kAhead);
    return true;
  }
  __attribute__((noinline)) void Grow(std::uint64_t more) {
    const std::size_t queued = static_cast<std::size_t>(put_ - next_.data());
    std::size_t size = next_.size() - kAhead;
    while (queued + more > size) size *= 2;
    next_.resize(size + kAhead);
    put_ = next_.data() + queued;
    room_ = next_.data() + size;
  }
  // The level being taken, from take_ to end_ in now_; the next level, up
  // to put_ in next_, which has room for sites up to room_. Each array
  // holds kAhead sites more than it takes, so that Upcoming stays in it.
  std::vector<Site> now_;
  std::vector<Site> next_;
  Site* take_;
  Site* end_;
  Site* put_;
  Site* room_;
  std::uint64_t taken_ = 0;   // sites in the levels before now_'s
  std::uint64_t queued_ = 0;  // sites in the levels before next_'s
};

// Open sites drawn at random (splitmix64), for checking that the result does
// not depend on the order of attachment.
template <typename Site>
class RandomSites {
 public:
  static constexpr bool kInOrder = false;
  explicit RandomSites(std::uint64_t seed) : state_(seed) {}
  bool Empty() const { return sites_.empty(); }
  void Reserve(std::uint64_t) {}
  std::uint64_t Head() const { return 0; }
  std::uint64_t Tail() const { return 1; }
  void Push(const Site& site) { sites_.push_back(site); }
  Site Pop() {
    const std::size_t i = Next() % sites_.size();
    const Site site = sites_[i];
    sites_[i] = sites_.back();
    sites_.pop_back();
    return site;
  }
  template <typename Use>
  void ForEach(Use&& use) const {
    for (const Site& site : sites_) use(site);
  }

 private:
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  std::uint64_t state_;
  std::vector<Site> sites_;
};

// A tile type's sides as the checks after a placement read them (SideWord).
struct PlacedSides {
  std::array<std::uint64_t, 4> glue;
};

bool Binds(std::uint64_t glue) { return static_cast<std::int32_t>(glue) > 0; }

// The sides of every tile type, by cell (tile id + 1); cell 0, the empty
// site, has none.
std::vector<PlacedSides> MakePlacedSides(const TileIndex& index) {
  std::vector<PlacedSides> all(index.Size() + 1);
  for (std::uint32_t id = 0; id < index.Size(); ++id) {
    const GlueSides& sides = index.Sides(id);
    for (int side = 0; side < 4; ++side) all[id + 1].glue[side] = SideWord(sides, side);
  }
  return all;
}

// The growth itself, for either order of open sites and either width of
// cells.
//
// First come first served grows the assembly level by level: the sites of
// level k + 1 are those found by the placements of level k, queued in the
// order of those placements and, for each, its sides north, east, south and
// west. Several threads grow the same levels in the same order (GrowLevels):
// each takes a stretch of a level, and a tile of the level stands in its cell
// as kFresh + its place in the level until the level is done, so that a
// thread weighing a site sees the site's neighbours exactly as one thread
// placing the level in order would have: those of earlier places are there,
// those of later places not yet. A site is queued by the first placement
// after which a tile fits it; the other placements that found it, which one
// thread would queue again and skip, queue nothing. So every level holds the
// same sites in the same order, every tile, competing attachment and mismatch
// is the same, and the stop falls on the same placement, whatever the number
// of threads.
template <typename Grid, template <typename> typename Order>
class Growth {
 public:
  using Block = typename Grid::Block;
  using Cell = typename Grid::Cell;
  using Codec = Neighbourhood<Cell>;
  using Key = typename Codec::Key;
  using Sites = Order<Site<Grid>>;

  Growth(const TileIndex& index, const GrowthOptions& options, Assembly& assembly, Grid& grid,
         ResultWatch& watch, GrowthReport& report, Sites sites)
      : index_(index),
        options_(options),
        assembly_(assembly),
        grid_(grid),
        watch_(watch),
        report_(report),
        sites_(std::move(sites)),
        sides_(MakePlacedSides(index)) {}

  void Run(std::int64_t x, std::int64_t y, std::uint32_t seedId) {
    PlaceSeeds(x, y, seedId);
    std::uint64_t placed = grid_.Placed();
    const std::uint64_t maxTiles = options_.maxTiles;
    const std::uint64_t every = options_.progress ? kProgressEvery : 0;
    std::uint64_t nextProgress = every != 0 ? every : std::numeric_limits<std::uint64_t>::max();
    // Threads take over at the end of a level, once the growth is large.
    const bool threads = options_.threads > 1 && !options_.randomOrder && !checkEverySite_ &&
                         index_.Size() < Grid::kFresh - 1;
    Turns turns{options_.threadsFrom, options_.threads, kAloneSeconds, false, Clock::now(), placed};
    std::uint64_t levelEnd = sites_.Tail();
    if (done_) {
      report_.stop = GrowthStop::kResultsComplete;
      return;
    }
    if (placed >= maxTiles) return StopAtTileLimit();
    nextTidy_ = placed + kTidyEvery;
    checkAt_ = std::min({nextProgress, maxTiles, nextTidy_});
    for (;;) {
      if (threads && sites_.Head() == levelEnd) {
        levelEnd = sites_.Tail();
        if (placed >= turns.threadsFrom && placed < maxTiles &&
            levelEnd - sites_.Head() <= kMostPlaces) {
          if (GrowLevelsInTurn(placed, turns)) return;
          levelEnd = sites_.Tail();
          nextProgress = every != 0 ? (placed / every + 1) * every : nextProgress;
          nextTidy_ = placed + kTidyEvery;
          checkAt_ = std::min({nextProgress, maxTiles, nextTidy_});
          continue;
        }
      }
      if (sites_.Empty()) break;
      if constexpr (Sites::kInOrder) FetchAhead();
      const Site<Grid> site = sites_.Pop();
      // Found more than once, or filled since.
      if (site.block->cells[site.index] != Grid::kEmpty) continue;
      if ((site.fit & kCompeting) != 0) [[unlikely]] {
        NoteCompeting(*site.block, site.index, site.fit);
      }
      // The tile fitted when the site was found; neighbours that came since
      // only add to its binding (or show a mismatch), so it still may attach.
      Place(*site.block, site.index, site.cell, site.fit);
      // One check after each placement: checkAt_ is where the next progress
      // report or look at the grid's memory is due or the tile limit falls,
      // or 0 once the results are all there.
      if (++placed >= checkAt_) [[unlikely]] {
        if (placed >= nextTidy_) Tidy(placed);
        if (placed == nextProgress) {
          nextProgress += every;
          options_.progress(placed, watch_.Found());
        }
        if (done_) {
          report_.stop = GrowthStop::kResultsComplete;
          return;
        }
        if (placed >= maxTiles) return StopAtTileLimit();
        checkAt_ = std::min({nextProgress, maxTiles, nextTidy_});
      }
    }
    report_.stop = watch_.Done() ? GrowthStop::kResultsComplete : GrowthStop::kNothingAttaches;
  }

 private:
  // When the threads are tried next, on how many, and the speed of one
  // thread since they were last.
  struct Turns {
    std::uint64_t threadsFrom;
    unsigned tryThreads;
    double alone;
    bool paidSinceAlone;
    std::chrono::steady_clock::time_point since;
    std::uint64_t placedSince;
  };

  // The seed and the further seeds, and how carefully sites are checked.
  void PlaceSeeds(std::int64_t x, std::int64_t y, std::uint32_t seedId) {
    // Sites beyond 32 bits are refused where a growth steps from one block
    // into the next, since the grid's edge is a block edge; only a seed
    // outside the grid needs every site checked.
    // A board's edge is checked at every site too.
    box_ = options_.box;
    checkEverySite_ = !InGrid(x, y) || box_.has_value();
    careful_ = checkEverySite_ ? kEverySite : 0;
    // Only tiles in the seed's row or column of blocks may be results.
    watchBx_ = watch_.SeedX() >> Grid::kShift;
    watchBy_ = watch_.SeedY() >> Grid::kShift;
    Block& seedBlock = grid_.BlockAt(x, y);
    Place(seedBlock, Grid::CellIndex(x, y), seedId + 1, WatchedIn(seedBlock));
    for (const GrowthOptions::SeedTile& more : options_.moreSeeds) {
      if (!Inside(more.x, more.y)) continue;
      Block& block = grid_.BlockAt(more.x, more.y);
      const std::size_t index = Grid::CellIndex(more.x, more.y);
      if (block.cells[index] != Grid::kEmpty) continue;
      Place(block, index, more.id + 1, WatchedIn(block));
    }
    done_ = watch_.Done();
  }

  // The sites of a queue lie along the whole growth front, far more than
  // the cache holds: fetch a site's cells some turns before it is placed:
  // its row and the rows on either side, and two rows away, where the
  // sites north and south of it that its tile may queue have their
  // outer neighbours. An old slot's site, or none, is fetched to no
  // avail: a fetch never faults. The addresses are worked out as
  // numbers, since an empty slot's block is null and stepping from a
  // null pointer is undefined.
  __attribute__((always_inline)) void FetchAhead() const {
    const Site<Grid>& ahead = sites_.Upcoming(Sites::kAhead);
    const std::uintptr_t near =
        reinterpret_cast<std::uintptr_t>(ahead.block) + kCellsAt + ahead.index * sizeof(Cell);
    constexpr std::uintptr_t kRow = Grid::kStride * sizeof(Cell);
    __builtin_prefetch(reinterpret_cast<const void*>(near));
    __builtin_prefetch(reinterpret_cast<const void*>(near + kRow));
    __builtin_prefetch(reinterpret_cast<const void*>(near - kRow));
    __builtin_prefetch(reinterpret_cast<const void*>(near + 2 * kRow));
    __builtin_prefetch(reinterpret_cast<const void*>(near - 2 * kRow));
  }

  // At the end of a level: the threads grow the levels from here (true when
  // the growth ends with them), then `turns` says when they are tried again.
  bool GrowLevelsInTurn(std::uint64_t& placed, Turns& turns) {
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

  // Every kTidyEvery placements, the grid is tidied if its blocks hold too
  // much for the tiles placed: the queued sites' blocks stay, the others may
  // be packed (Put makes a block again when a tile comes next to it).
  __attribute__((noinline)) void Tidy(std::uint64_t placed) {
    nextTidy_ = placed + kTidyEvery;
    if (!grid_.WantsTidy(options_.tidyStep)) return;
    grid_.Tidy([this](auto&& mark) {
      sites_.ForEach([&](const Site<Grid>& site) { mark(*site.block); });
    });
  }

  // With the tile limit placed, the growth stops there if one more site
  // would still take a tile (only such a site counts as one more), and
  // otherwise as it would without the limit.
  void StopAtTileLimit() {
    while (!sites_.Empty()) {
      const Site<Grid> site = sites_.Pop();
      if (site.block->cells[site.index] == Grid::kEmpty) {
        report_.stop = GrowthStop::kTileLimit;
        return;
      }
    }
    report_.stop = watch_.Done() ? GrowthStop::kResultsComplete : GrowthStop::kNothingAttaches;
  }

  // Places the tile, checks its sides against its neighbours, and queues the
  // empty neighbour sites that it offers a glue to and that a tile now fits:
  // only there can its arrival make a difference. The sites are weighed
  // here, while their cells are still in the cache.
  // `cell` is the tile's id + 1; `flags` holds kWatched where the block lies
  // in the seed's row or column of blocks and kMatches << side for the sides
  // known to match.
  [[gnu::always_inline]] void Place(Block& block, std::size_t index, std::uint32_t cell,
                                    std::uint32_t flags) {
    grid_.Put(block, index, cell - 1);
    const PlacedSides& mine = sides_[cell];
    const std::uint32_t edges = Grid::EdgesOf(index) | careful_;
    Side<kNorth>(block, index, edges, cell, flags, mine);
    Side<kEast>(block, index, edges, cell, flags, mine);
    Side<kSouth>(block, index, edges, cell, flags, mine);
    Side<kWest>(block, index, edges, cell, flags, mine);
    if ((flags & kWatched) != 0) [[unlikely]] {
      const std::int64_t x = XOf(block, index);
      const std::int64_t y = YOf(block, index);
      if (watch_.MayNote(x, y)) {
        watch_.Placed(assembly_, x, y);
        done_ = watch_.Done();
        if (done_) checkAt_ = 0;
      }
    }
  }

  // `edges` holds the edges of its block that the tile lies on, and
  // kEverySite while every site must be checked against the grid's edge.
  template <int side>
  [[gnu::always_inline]] void Side(Block& block, std::size_t index, std::uint32_t edges,
                                   std::uint32_t cell, std::uint32_t flags,
                                   const PlacedSides& mine) {
    const std::uint32_t next = block.cells[index + kOffset[side]];
    if (next != Grid::kEmpty) {
      if ((flags & (kMatches << side)) != 0) return;
      const std::uint64_t a = mine.glue[side];
      const std::uint64_t b = sides_[next].glue[kOpposite[side]];
      if (Mismatched(a, b)) [[unlikely]] {
        NoteMismatch(block, index, side, cell, next, (a >> 32) == (b >> 32));
      }
      return;
    }
    if (!Binds(mine.glue[side])) return;
    // The site lies in this block unless the tile is on the edge it faces.
    Block* siteBlock = &block;
    std::size_t siteIndex = index + kOffset[side];
    std::uint32_t siteWatched = flags & kWatched;
    if ((edges & ((1u << side) | kEverySite)) != 0) [[unlikely]] {
      if (!Inside(XOf(block, index) + kStepX[side], YOf(block, index) + kStepY[side])) return;
      if ((edges & (1u << side)) != 0) {
        // Put made the block beyond the edge, to hold this tile in its rim.
        siteBlock = block.next[side];
        siteIndex = index - (Grid::kSide - 1) * kOffset[side];
        siteWatched = WatchedIn(*siteBlock);
      }
    }
    const Key others =
        Codec::template Others<kOpposite[side]>(siteBlock->cells.data() + siteIndex, Grid::kStride);
    // With this tile its only neighbour, the site takes a tile only when
    // this side's glue holds on its own.
    if (others == Key{} && static_cast<std::int32_t>(mine.glue[side]) < temperature_) return;
    const Key key = Codec::template With<kOpposite[side]>(others, cell);
    // Sites one after another along the front often have the same
    // neighbourhood (a row of the same tape symbol): the last one is kept.
    if (!(key == lastKey_)) {
      lastKey_ = key;
      last_ = fits_.Take(key, index_, temperature_);
    }
    const Placement placement = last_;
    if (placement.cell != 0) {
      sites_.Push({siteBlock, placement.fit | siteWatched, static_cast<std::uint16_t>(siteIndex),
                   static_cast<Cell>(placement.cell)});
    }
  }

  // kWatched where `block` lies in the seed's row or column of blocks, where
  // the only tiles that may be results stand.
  std::uint32_t WatchedIn(const Block& block) const {
    return (block.bx == watchBx_) | (block.by == watchBy_) ? kWatched : 0;
  }
  // A site as the queue holds it.
  Site<Grid> Queued(Block& block, std::uint32_t fit, std::size_t index, Cell cell) const {
    return {&block, fit | (fits_.Get(fit).count > 1 ? kCompeting : 0) | WatchedIn(block),
            static_cast<std::uint16_t>(index), cell};
  }

  __attribute__((noinline)) void NoteCompeting(const Block& block, std::size_t index,
                                               std::uint32_t number) {
    const Fit& fit = fits_.Get(number);
    ++report_.competingCount;
    if (report_.competing.size() < GrowthReport::kKeptConflicts) {
      report_.competing.push_back(
          {XOf(block, index), YOf(block, index), fit.best, fit.second, fit.count});
    }
  }

  // The tile of `cell` placed at `index` of `block` against the tile of
  // `next` beyond `side`; where it is and the ids are worked out only here.
  __attribute__((noinline)) void NoteMismatch(const Block& block, std::size_t index, int side,
                                              std::uint32_t cell, std::uint32_t next, bool weaker) {
    (weaker ? report_.strengthCount : report_.mismatchCount) += 1;
    if (report_.mismatches.size() < GrowthReport::kKeptConflicts) {
      report_.mismatches.push_back(
          {XOf(block, index), YOf(block, index), side, cell - 1, next - 1, weaker});
    }
  }

  // ---- Growth by levels on several threads ----

  using Clock = std::chrono::steady_clock;
  // The most places a level may have: kFresh + place must fit a cell.
  static constexpr std::uint64_t kMostPlaces = Grid::kFresh;
  // The threads are weighed against one thread's speed before them, over
  // stretches of this many seconds, once one thread has placed kMeasured.
  static constexpr double kTrialSeconds = 0.02;
  static constexpr std::uint64_t kMeasured = 100'000;
  // One thread alone after the threads did not pay: at first this long, at
  // most kAloneMost; fewer threads than asked for hand back after
  // kFewerSeconds to let all be tried again.
  static constexpr double kAloneSeconds = 0.1;
  static constexpr double kAloneMost = 1.6;
  static constexpr double kFewerSeconds = 1.0;
  enum class HandBack {
    kNone,
    kTooWide,  // a level has more sites than the cells' places
    kSlower,   // slower than one thread over a trial
    kTryAll,   // fewer threads than asked paid for kFewerSeconds (or handBackEvery)
  };

  // A site of a level: its block and cell, the number of its fit (with
  // kCompeting, kMatches and kWatched, as a queued site has them) and the
  // cell it takes (the fit's best tile + 1).
  struct Entry {
    Block* block;
    std::uint32_t fit;
    std::uint16_t index;
    Cell cell;
  };
  template <typename What>
  struct AtPlace {
    std::uint64_t place;
    What what;
  };
  struct Watched {
    std::uint64_t place;
    std::int64_t x;
    std::int64_t y;
  };
  // What one thread found in its stretch of a level, in the order of places.
  struct alignas(64) Worker {
    std::vector<Entry> found;  // the sites it queues for the next level
    std::uint64_t offset = 0;  // where they go in the next level
    std::vector<AtPlace<CompetingAttachment>> competing;
    std::vector<AtPlace<Mismatch>> mismatches;
    std::vector<Watched> watched;            // tiles placed where a result may stand
    FitNumbers<Key, Codec, Placement> fits;  // its own look-up before the shared memo
    Key lastKey{};                           // the last neighbourhood looked up, and its fit
    Placement last;
    std::exception_ptr error;
  };

  static std::int64_t XOf(const Block& block, std::size_t index) {
    return block.bx * Grid::kSide + static_cast<std::int64_t>(index % Grid::kStride) - 1;
  }
  static std::int64_t YOf(const Block& block, std::size_t index) {
    return block.by * Grid::kSide + static_cast<std::int64_t>(index / Grid::kStride) - 1;
  }

  // A cell as the placement at `place` of the level saw it.
  [[gnu::always_inline]] std::uint32_t Seen(std::uint32_t cell, std::uint64_t place) const {
    if (cell < Grid::kFresh) return cell;
    return cell - Grid::kFresh <= place ? level_[cell - Grid::kFresh].cell : Grid::kEmpty;
  }
  [[gnu::always_inline]] Key SeenKey(const Cell* site, std::uint64_t place) const {
    return Codec::Pack(Seen(site[Grid::kStride], place), Seen(site[1], place),
                       Seen(site[-Grid::kStride], place), Seen(site[-1], place));
  }

  // What the site of neighbourhood `key` takes: from the thread's own
  // look-up, which asks the shared memo for a neighbourhood it meets first.
  // Sites one after another along the front often share one: the last is
  // kept.
  Placement FindFit(Worker& me, const Key& key) {
    if (!(key == me.lastKey)) {
      me.lastKey = key;
      me.last = me.fits.Find(key, [this](const Key& met) {
        const std::lock_guard<std::mutex> lock(mutex_);
        return fits_.Take(met, index_, temperature_);
      });
    }
    return me.last;
  }

  // The blocks that a tile at `index` of `block` writes its rim copies into.
  void MakeRims(Block& block, std::size_t index) {
    const std::uint32_t edges = Grid::EdgesOf(index);
    for (int side = 0; side < 4; ++side) {
      if ((edges & (1u << side)) != 0 && Grid::NextOf(block, side) == nullptr) {
        const std::lock_guard<std::mutex> lock(mutex_);
        grid_.Neighbour(block, side);
      }
    }
  }

  // Grows the rest of the assembly by levels on several threads, from the
  // level now in the queue. True when the growth is over; false when the
  // threads hand back (handBack_ tells why), the next level's sites then back
  // in the queue.
  bool GrowLevels(std::uint64_t& placed, unsigned threads) {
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

  // One thread's part: weigh its stretch of the level, then, once every
  // stretch is weighed, write the level's tiles and place the sites it found.
  void Work(unsigned w) {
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

  // Between two levels: the tiles of thread w's stretch of the level take
  // their cells, and the sites it found stand in theirs as places of the
  // next level.
  void MoveOn(Worker& me, unsigned w) {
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

  static void Clear(Worker& me) {
    me.found.clear();
    me.competing.clear();
    me.mismatches.clear();
    me.watched.clear();
  }

  template <typename Do>
  static void Guarded(Worker& me, Do&& work) {
    try {
      work();
    } catch (...) {
      if (!me.error) me.error = std::current_exception();
    }
  }

  // Weighs the places from..to - 1 of the level as one thread placing them
  // in order would: the competing attachment of each, its mismatches with
  // the neighbours placed before it, and the sites it queues.
  void WeighStretch(Worker& me, std::uint64_t from, std::uint64_t to) {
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
        if (watch_.MayNote(x, y)) me.watched.push_back({place, x, y});
      }
    }
  }

  template <int side>
  [[gnu::always_inline]] void LevelSide(Worker& me, std::uint64_t place, Block& block,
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
        then[around] = placeOf[around] == kMostPlaces || placeOf[around] <= before ? seen[around]
                                                                                   : Grid::kEmpty;
        present += then[around] != Grid::kEmpty;
      }
      // That tile alone, with too weak a glue, queued nothing.
      const bool alone =
          present == 1 && static_cast<std::int32_t>(
                              sides_[seen[beforeSide]].glue[kOpposite[beforeSide]]) < temperature_;
      if (!alone && FindFit(me, Codec::Pack(then[0], then[1], then[2], then[3])).cell != 0) return;
    }
    MakeRims(*siteBlock, siteIndex);
    me.found.push_back({siteBlock, placement.fit | siteWatched,
                        static_cast<std::uint16_t>(siteIndex), static_cast<Cell>(placement.cell)});
  }

  // Once every stretch of the level is weighed, on one thread: the results
  // in the order of places, where the growth stops, the conflicts up to
  // there, and the next level's size and the threads' parts of it.
  void EndLevel() {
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
      for (std::uint64_t at = (placed_ / kProgressEvery + 1) * kProgressEvery;
           at <= placed_ + taken; at += kProgressEvery) {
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

  // The places of the level that are placed: all of those to take, or those
  // up to the one that brought the last result (then `done`).
  std::uint64_t TakenOfLevel(bool& done) {
    std::uint64_t taken = take_;
    for (unsigned w = 0; w < threads_ && !done; ++w) {
      for (const Watched& watched : workers_[w].watched) {
        grid_.SetFreshView({this, &CellAtPlace, static_cast<std::uint32_t>(watched.place)});
        watch_.Placed(assembly_, watched.x, watched.y);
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

  // The conflicts of the places taken, in the order of places.
  void NoteConflictsOfLevel(std::uint64_t taken) {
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

  // Whether the threads have been slower than one thread over the last
  // trial, and whether fewer than asked should hand back to try them all.
  void WeighTheThreads(bool& slower, bool& tryAll) {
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
    tryAll = tryAll ||
             (options_.handBackEvery != 0 && placed_ - levelsPlaced_ >= options_.handBackEvery);
  }

  // The last level: its tiles take their cells here, those of places after
  // the stop leave theirs; the stop, or the sites found handed back to the
  // one thread's queue.
  void EndTheLevels(std::uint64_t taken, bool done, std::uint64_t total, bool slower, bool tryAll) {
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

  // Between two levels: the blocks of this level's sites and of those found
  // for the next, and the blocks beyond their edges (whose rims their tiles
  // are written into), stay; their cells hold places of the level.
  __attribute__((noinline)) void TidyLevel() {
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

  static std::uint32_t CellAtPlace(const void* growth, std::uint32_t place) {
    return static_cast<const Growth*>(growth)->level_[place].cell;
  }

  static constexpr std::int64_t kOffset[4] = {Grid::kStride, 1, -Grid::kStride, -1};
  static constexpr std::uint64_t kTidyEvery = 1 << 12;
  // Added to a tile's edges while every site must be checked against the
  // grid's edge.
  static constexpr std::uint32_t kEverySite = 16;

  // Within the grid, and within the board where there is one.
  bool Inside(std::int64_t x, std::int64_t y) const {
    return InGrid(x, y) &&
           (!box_ || (x >= box_->minX && x <= box_->maxX && y >= box_->minY && y <= box_->maxY));
  }
  static constexpr std::uintptr_t kCellsAt = offsetof(Block, cells);

  const TileIndex& index_;
  const GrowthOptions& options_;
  Assembly& assembly_;
  Grid& grid_;
  ResultWatch& watch_;
  GrowthReport& report_;
  Sites sites_;
  const std::vector<PlacedSides> sides_;
  FitMemo<Cell> fits_;
  const std::int32_t temperature_ = options_.temperature;
  bool checkEverySite_ = false;
  std::optional<GrowthOptions::Box> box_;
  std::uint64_t checkAt_ = 0;  // where Run's loop looks up from placing tiles
  std::uint64_t nextTidy_ = 0;
  std::uint32_t careful_ = 0;  // kEverySite when checkEverySite_
  Key lastKey_{};              // the neighbourhood last looked up and its placement
  Placement last_;
  std::int64_t watchBx_ = 0;  // the seed's block column and row
  std::int64_t watchBy_ = 0;
  bool done_ = false;  // watch_.Done() as of the last placement

  // Growth by levels: the level being grown and the next, the places of the
  // level that are taken (fewer than its sites at the tile limit), and the
  // threads' parts.
  std::vector<Entry> level_;
  std::vector<Entry> next_;
  std::uint64_t take_ = 0;
  std::uint64_t nextTake_ = 0;
  bool restOfLevel_ = false;  // a site of the level is left out by the tile limit
  std::uint64_t placed_ = 0;
  std::unique_ptr<Worker[]> workers_;
  unsigned threads_ = 1;
  LevelBarrier* barrier_ = nullptr;
  bool over_ = false;
  HandBack handBack_ = HandBack::kNone;  // why the threads handed back, if they did
  bool paid_ = false;                    // a trial was faster than one thread
  bool fewer_ = false;                   // fewer threads than asked for
  double oneThread_ = 0;           // tiles per second on one thread before the threads; 0: unknown
  Clock::time_point levelsStart_;  // when the threads took over, and the tiles placed then
  std::uint64_t levelsPlaced_ = 0;
  Clock::time_point trialStart_;
  std::uint64_t trialPlaced_ = 0;
  std::mutex mutex_;  // the shared fit memo and the making of blocks
};

}  // namespace

GrowthReport Grow(const TileIndex& index, std::uint32_t seedId, std::int64_t x, std::int64_t y,
                  const GrowthOptions& options, Assembly& assembly, ResultWatch& watch) {
  if (index.HasDoubles()) return GrowWithDoubles(index, seedId, x, y, options, assembly, watch);
  GrowthReport report;
  assembly.Reserve(index.Size());
  assembly.WithGrid([&](auto& grid) {
    using Grid = std::remove_reference_t<decltype(grid)>;
    // With cores to spare, fresh pages are zeroed beside the growth.
    struct Ahead {
      Grid& grid;
      ~Ahead() { grid.MakeBlocksAhead(false); }
    } ahead{grid};
    grid.MakeBlocksAhead(options.threads > 1);
    if (options.randomOrder) {
      Growth<Grid, RandomSites>(index, options, assembly, grid, watch, report,
                                RandomSites<Site<Grid>>(options.randomSeed))
          .Run(x, y, seedId);
    } else {
      Growth<Grid, SiteQueue>(index, options, assembly, grid, watch, report, {}).Run(x, y, seedId);
    }
  });
  return report;
}

}  // namespace brickweave
