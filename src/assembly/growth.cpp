#include "assembly/growth.h"

#include <algorithm>
#include <array>
#include <limits>
#include <type_traits>
#include <utility>

namespace brickweave {
namespace {

constexpr std::uint64_t kProgressEvery = 1 << 16;
constexpr std::uint64_t kPrefetchDistance = 16;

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
  std::uint32_t offered[4];
  std::int32_t offeredStrength[4];
  for (int side = 0; side < 4; ++side) {
    if (neighbours[side] == Assembly::kEmpty) {
      offered[side] = kNoGlueId;
      offeredStrength[side] = 0;
    } else {
      const GlueSides& theirs = index.Sides(neighbours[side] - 1);
      offered[side] = theirs.glue[kOpposite[side]];
      offeredStrength[side] = theirs.strength[kOpposite[side]];
    }
    if (offeredStrength[side] <= 0) offered[side] = kNoGlueId;
  }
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
      std::int64_t total = 0;
      for (int s = 0; s < 4; ++s) {
        if (offered[s] != kNoGlueId && sides.glue[s] == offered[s]) {
          total += std::min(sides.strength[s], offeredStrength[s]);
        }
      }
      if (total < temperature) continue;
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

// The fits of the neighbourhoods met so far. What fits a site depends only on
// its four neighbours, and a tile set's assembly shows few different
// neighbourhoods, so nearly every site is answered by one look-up here
// instead of a walk over candidate lists. A fit is handed out as its number,
// which stays valid while the table grows; number 0 is "nothing fits".
template <typename Cell>
class FitMemo {
 public:
  FitMemo() : entries_(kInitial), mask_(kInitial - 1), shift_(64 - kInitialBits), fits_(1) {}

  // The four neighbours packed: in one word when cells have 16 bits.
  struct WideKey {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    bool operator==(const WideKey&) const = default;
  };
  static constexpr bool kNarrow = sizeof(Cell) <= 2;
  using Key = std::conditional_t<kNarrow, std::uint64_t, WideKey>;

  // The neighbourhood of the site whose cell is `site` (the cells of its
  // neighbours at offsets of 1 and `stride`).
  static Key KeyOf(const Cell* site, std::int64_t stride) {
    return Pack(site[stride], site[1], site[-stride], site[-1]);
  }
  // The neighbourhood with only `cell`, on side `side`.
  template <int side>
  static Key Only(std::uint64_t cell) {
    return Pack(side == kNorth ? cell : 0, side == kEast ? cell : 0, side == kSouth ? cell : 0,
                side == kWest ? cell : 0);
  }

  // The fit of a neighbourhood.
  std::uint32_t Find(const Key& key, const TileIndex& index, std::int32_t temperature) {
    for (std::uint64_t i = Hash(key) >> shift_;; i = (i + 1) & mask_) {
      const Entry& entry = entries_[i];
      if (entry.key == key) return entry.fit;
      if (entry.key == Key{}) return Insert(i, key, index, temperature);
    }
  }

  const Fit& Get(std::uint32_t fit) const { return fits_[fit]; }

 private:
  // No real key is all empty, so all-empty marks an unused entry.
  struct Entry {
    Key key{};
    std::uint32_t fit = 0;
  };

  static Key Pack(std::uint64_t north, std::uint64_t east, std::uint64_t south,
                  std::uint64_t west) {
    if constexpr (kNarrow) {
      return north | east << 16 | south << 32 | west << 48;
    } else {
      return {north | east << 32, south | west << 32};
    }
  }
  static void Unpack(const Key& key, std::uint32_t neighbours[4]) {
    if constexpr (kNarrow) {
      for (int side = 0; side < 4; ++side) neighbours[side] = (key >> (16 * side)) & 0xffff;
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

  // A neighbourhood met for the first time, whose place in the table is i.
  __attribute__((noinline)) std::uint32_t Insert(std::uint64_t i, const Key& key,
                                                 const TileIndex& index, std::int32_t temperature) {
    if (2 * (used_ + 1) > entries_.size()) {
      Grow();
      i = Hash(key) >> shift_;
      while (!(entries_[i].key == Key{})) i = (i + 1) & mask_;
    }
    ++used_;
    std::uint32_t neighbours[4];
    Unpack(key, neighbours);
    const Fit fit = Evaluate(neighbours, index, temperature);
    std::uint32_t number = 0;
    if (fit.count > 0) {
      number = static_cast<std::uint32_t>(fits_.size());
      fits_.push_back(fit);
    }
    entries_[i] = {key, number};
    return number;
  }

  void Grow() {
    std::vector<Entry> old(entries_.size() * 2);
    old.swap(entries_);
    --shift_;
    mask_ = entries_.size() - 1;
    for (const Entry& entry : old) {
      if (entry.key == Key{}) continue;
      std::uint64_t i = Hash(entry.key) >> shift_;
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
  std::vector<Fit> fits_;
};

// An open site with the tile types that fit it when it was found: the site's
// block, so that taking it up needs no search, and the number of its fit.
template <typename Block>
struct Site {
  std::int32_t x;
  std::int32_t y;
  Block* block;
  std::uint32_t fit;
  std::uint32_t index;  // of the site's cell in its block
};

// First come first served: a ring buffer that doubles when full.
template <typename Site>
class SiteQueue {
 public:
  SiteQueue() : sites_(1024), mask_(1023) {}
  bool Empty() const { return head_ == tail_; }
  // Makes room for `more` pushes.
  void Reserve(std::uint64_t more) {
    if (tail_ - head_ + more > mask_ + 1) Grow();
  }
  void Push(const Site& site) { sites_[tail_++ & mask_] = site; }
  Site Pop() { return sites_[head_++ & mask_]; }
  // The site that Pop() will return `ahead` calls from now; false when the
  // queue is shorter.
  bool Peek(std::uint64_t ahead, Site& site) const {
    if (tail_ - head_ <= ahead) return false;
    site = sites_[(head_ + ahead) & mask_];
    return true;
  }

 private:
  void Grow() {
    std::vector<Site> sites(sites_.size() * 2);
    for (std::uint64_t i = head_; i != tail_; ++i)
      sites[i & (sites.size() - 1)] = sites_[i & mask_];
    sites_ = std::move(sites);
    mask_ = sites_.size() - 1;
  }
  std::vector<Site> sites_;
  std::uint64_t mask_;
  std::uint64_t head_ = 0;
  std::uint64_t tail_ = 0;
};

// Open sites drawn at random (splitmix64), for checking that the result does
// not depend on the order of attachment.
template <typename Site>
class RandomSites {
 public:
  explicit RandomSites(std::uint64_t seed) : state_(seed) {}
  bool Empty() const { return sites_.empty(); }
  void Reserve(std::uint64_t) {}
  void Push(const Site& site) { sites_.push_back(site); }
  bool Peek(std::uint64_t, Site&) const { return false; }
  Site Pop() {
    const std::size_t i = Next() % sites_.size();
    const Site site = sites_[i];
    sites_[i] = sites_.back();
    sites_.pop_back();
    return site;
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

// A tile type's sides as the checks after a placement read them: each side's
// glue and strength in one word, glue id << 32 | strength, or 0 for no glue.
// The side offers a glue to a neighbour site when its low half is above 0.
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
    for (int side = 0; side < 4; ++side) {
      all[id + 1].glue[side] = sides.glue[side] == kNoGlueId
                                   ? 0
                                   : std::uint64_t{sides.glue[side]} << 32 |
                                         static_cast<std::uint32_t>(sides.strength[side]);
    }
  }
  return all;
}

// The growth itself, for either order of open sites and either width of
// cells.
template <typename Grid, template <typename> typename Order>
class Growth {
 public:
  using Block = typename Grid::Block;
  using Sites = Order<Site<Block>>;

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
    // Sites beyond 32 bits are refused where a growth steps from one block
    // into the next, since the grid's edge is a block edge; only a seed
    // outside the grid needs every site checked.
    checkEverySite_ = !InGrid(x, y);
    Place(x, y, grid_.BlockAt(x, y), Grid::CellIndex(x, y), seedId);
    done_ = watch_.Done();
    std::uint64_t placed = grid_.Placed();
    const std::uint64_t maxTiles = options_.maxTiles;
    const std::uint64_t every = options_.progress ? kProgressEvery : 0;
    std::uint64_t nextProgress = every != 0 ? every : std::numeric_limits<std::uint64_t>::max();
    while (!sites_.Empty()) {
      if (done_) {
        report_.stop = GrowthStop::kResultsComplete;
        return;
      }
      if (placed >= maxTiles) {
        report_.stop = GrowthStop::kTileLimit;
        return;
      }
      // The sites of a queue lie along the whole growth front, far more than
      // the cache holds: fetch a site's cells some turns before it is placed.
      Site<Block> ahead;
      if (sites_.Peek(kPrefetchDistance, ahead)) {
        const auto* near = ahead.block->cells.data() + ahead.index;
        __builtin_prefetch(near);
        __builtin_prefetch(near + Grid::kStride);
        __builtin_prefetch(near - Grid::kStride);
      }
      const Site<Block> site = sites_.Pop();
      // Found more than once, or filled since.
      if (site.block->cells[site.index] != Grid::kEmpty) continue;
      const Fit& fit = fits_.Get(site.fit);
      if (fit.count > 1) {
        ++report_.competingCount;
        if (report_.competing.size() < GrowthReport::kKeptConflicts) {
          report_.competing.push_back({site.x, site.y, fit.best, fit.second, fit.count});
        }
      }
      // The tile fitted when the site was found; neighbours that came since
      // only add to its binding (or show a mismatch), so it still may attach.
      Place(site.x, site.y, *site.block, site.index, fit.best);
      if (++placed == nextProgress) {
        nextProgress += every;
        options_.progress(placed, watch_.Found());
      }
    }
    report_.stop = watch_.Done() ? GrowthStop::kResultsComplete : GrowthStop::kNothingAttaches;
  }

 private:
  // Places the tile, checks its sides against its neighbours, and queues the
  // empty neighbour sites that it offers a glue to and that a tile now fits:
  // only there can its arrival make a difference. The sites are weighed
  // here, while their cells are still in the cache.
  [[gnu::always_inline]] void Place(std::int64_t x, std::int64_t y, Block& block, std::size_t index,
                                    std::uint32_t id) {
    grid_.Put(block, index, id);
    sites_.Reserve(4);
    const PlacedSides& mine = sides_[id + 1];
    const std::uint32_t edges = Grid::EdgesOf(index);
    Side<kNorth>(x, y, block, index, edges, id, mine);
    Side<kEast>(x, y, block, index, edges, id, mine);
    Side<kSouth>(x, y, block, index, edges, id, mine);
    Side<kWest>(x, y, block, index, edges, id, mine);
    if (watch_.MayNote(x, y)) [[unlikely]] {
      watch_.Placed(assembly_, x, y);
      done_ = watch_.Done();
    }
  }

  template <int side>
  [[gnu::always_inline]] void Side(std::int64_t x, std::int64_t y, Block& block, std::size_t index,
                                   std::uint32_t edges, std::uint32_t id, const PlacedSides& mine) {
    constexpr std::int64_t kOffset[4] = {Grid::kStride, 1, -Grid::kStride, -1};
    const std::uint32_t next = block.cells[index + kOffset[side]];
    if (next != Grid::kEmpty) {
      const std::uint64_t a = mine.glue[side];
      const std::uint64_t b = sides_[next].glue[kOpposite[side]];
      if ((a != b) & (a != 0) & (b != 0)) [[unlikely]] {
        NoteMismatch(x, y, side, id, next - 1, (a >> 32) == (b >> 32));
      }
      return;
    }
    if (!Binds(mine.glue[side])) return;
    const std::int64_t sx = x + kStepX[side];
    const std::int64_t sy = y + kStepY[side];
    // The site lies in this block unless the tile is on the edge it faces.
    Block* siteBlock = &block;
    std::size_t siteIndex = index + kOffset[side];
    if ((edges & (1u << side)) != 0) [[unlikely]] {
      if (!InGrid(sx, sy)) return;
      // Put made the block beyond the edge, to hold this tile in its rim.
      siteBlock = block.next[side];
      siteIndex = index - (Grid::kSide - 1) * kOffset[side];
    } else if (checkEverySite_ && !InGrid(sx, sy)) {
      return;
    }
    const auto key =
        FitMemo<typename Grid::Cell>::KeyOf(siteBlock->cells.data() + siteIndex, Grid::kStride);
    // With this tile its only neighbour, the site takes a tile only when
    // this side's glue holds on its own.
    if (key == FitMemo<typename Grid::Cell>::template Only<kOpposite[side]>(id + 1) &&
        static_cast<std::int32_t>(mine.glue[side]) < temperature_) {
      return;
    }
    const std::uint32_t fit = fits_.Find(key, index_, temperature_);
    if (fit != 0) {
      sites_.Push({static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy), siteBlock, fit,
                   static_cast<std::uint32_t>(siteIndex)});
    }
  }

  __attribute__((noinline)) void NoteMismatch(std::int64_t x, std::int64_t y, int side,
                                              std::uint32_t id, std::uint32_t neighbour,
                                              bool weaker) {
    (weaker ? report_.strengthCount : report_.mismatchCount) += 1;
    if (report_.mismatches.size() < GrowthReport::kKeptConflicts) {
      report_.mismatches.push_back({x, y, side, id, neighbour, weaker});
    }
  }

  const TileIndex& index_;
  const GrowthOptions& options_;
  Assembly& assembly_;
  Grid& grid_;
  ResultWatch& watch_;
  GrowthReport& report_;
  Sites sites_;
  const std::vector<PlacedSides> sides_;
  FitMemo<typename Grid::Cell> fits_;
  const std::int32_t temperature_ = options_.temperature;
  bool checkEverySite_ = false;
  bool done_ = false;  // watch_.Done() as of the last placement
};

}  // namespace

GrowthReport Grow(const TileIndex& index, std::uint32_t seedId, std::int64_t x, std::int64_t y,
                  const GrowthOptions& options, Assembly& assembly, ResultWatch& watch) {
  GrowthReport report;
  assembly.Reserve(index.Size());
  assembly.WithGrid([&](auto& grid) {
    using Grid = std::remove_reference_t<decltype(grid)>;
    using Block = typename Grid::Block;
    if (options.randomOrder) {
      Growth<Grid, RandomSites>(index, options, assembly, grid, watch, report,
                                RandomSites<Site<Block>>(options.randomSeed))
          .Run(x, y, seedId);
    } else {
      Growth<Grid, SiteQueue>(index, options, assembly, grid, watch, report, {}).Run(x, y, seedId);
    }
  });
  return report;
}

}  // namespace brickweave
