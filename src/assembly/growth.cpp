#include "assembly/growth.h"

#include <algorithm>
#include <array>
#include <limits>

namespace brickweave {
namespace {

constexpr int kOpposite[4] = {kSouth, kWest, kNorth, kEast};
constexpr std::int64_t kStepX[4] = {0, 1, 0, -1};
constexpr std::int64_t kStepY[4] = {1, 0, -1, 0};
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
// instead of a walk over candidate lists.
class FitMemo {
 public:
  FitMemo() : entries_(kInitial), mask_(kInitial - 1) {}

  const Fit& Find(const std::uint32_t neighbours[4], const TileIndex& index,
                  std::int32_t temperature) {
    std::uint64_t i = Hash(neighbours) & mask_;
    for (;; i = (i + 1) & mask_) {
      const Entry& entry = entries_[i];
      if (entry.key[0] == neighbours[0] && entry.key[1] == neighbours[1] &&
          entry.key[2] == neighbours[2] && entry.key[3] == neighbours[3]) {
        return entry.fit;
      }
      if (Unused(entry)) return Insert(i, neighbours, index, temperature);
    }
  }

 private:
  // A neighbourhood met for the first time, whose place in the table is i.
  __attribute__((noinline)) const Fit& Insert(std::uint64_t i, const std::uint32_t neighbours[4],
                                              const TileIndex& index, std::int32_t temperature) {
    if (2 * (used_ + 1) > entries_.size()) {
      Grow();
      return Find(neighbours, index, temperature);
    }
    ++used_;
    entries_[i] = {{neighbours[0], neighbours[1], neighbours[2], neighbours[3]},
                   Evaluate(neighbours, index, temperature)};
    return entries_[i].fit;
  }

  static constexpr std::size_t kInitial = 1024;
  using Key = std::array<std::uint32_t, 4>;
  struct Entry {
    Key key{};
    Fit fit;
  };

  // No real key is all empty, so all-empty marks an unused entry.
  static bool Unused(const Entry& entry) {
    return (entry.key[0] | entry.key[1] | entry.key[2] | entry.key[3]) == 0;
  }

  static std::uint64_t Hash(const std::uint32_t n[4]) {
    std::uint64_t h = (std::uint64_t{n[0]} << 32 | n[1]) * 0x9e3779b97f4a7c15ULL;
    h ^= (std::uint64_t{n[2]} << 32 | n[3]) * 0xc2b2ae3d27d4eb4fULL;
    return h ^ (h >> 29);
  }

  void Grow() {
    std::vector<Entry> old(entries_.size() * 2);
    old.swap(entries_);
    mask_ = entries_.size() - 1;
    for (const Entry& entry : old) {
      if (Unused(entry)) continue;
      std::uint64_t i = Hash(entry.key.data()) & mask_;
      while (!Unused(entries_[i])) i = (i + 1) & mask_;
      entries_[i] = entry;
    }
  }

  std::vector<Entry> entries_;
  std::uint64_t mask_;
  std::size_t used_ = 0;
};

// An open site with the tile types that fit it when it was found.
struct Site {
  std::int32_t x;
  std::int32_t y;
  Fit fit;
};

// First come first served: a ring buffer that doubles when full.
class SiteQueue {
 public:
  SiteQueue() : sites_(1024), mask_(1023) {}
  bool Empty() const { return head_ == tail_; }
  void Push(const Site& site) {
    if (tail_ - head_ == sites_.size()) Grow();
    sites_[tail_++ & mask_] = site;
  }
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
class RandomSites {
 public:
  explicit RandomSites(std::uint64_t seed) : state_(seed) {}
  bool Empty() const { return sites_.empty(); }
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
// The growth itself, for either order of open sites.
template <typename Sites>
class Growth {
 public:
  Growth(const TileIndex& index, const GrowthOptions& options, Assembly& assembly,
         ResultWatch& watch, GrowthReport& report, Sites& sites)
      : index_(index),
        options_(options),
        assembly_(assembly),
        watch_(watch),
        report_(report),
        sites_(sites) {}

  void Run(std::int64_t x, std::int64_t y, std::uint32_t seedId) {
    Place(x, y, seedId);
    while (!sites_.Empty()) {
      if (watch_.Done()) {
        report_.stop = GrowthStop::kResultsComplete;
        return;
      }
      if (assembly_.Placed() >= options_.maxTiles) {
        report_.stop = GrowthStop::kTileLimit;
        return;
      }
      // The sites of a queue lie along the whole growth front, far more than
      // the cache holds: fetch a site's cells some turns before it is placed.
      Site ahead;
      if (sites_.Peek(kPrefetchDistance, ahead)) {
        const std::uint32_t* near = assembly_.CellNear(ahead.x, ahead.y);
        __builtin_prefetch(near);
        __builtin_prefetch(near + assembly_.RowStride());
        __builtin_prefetch(near - assembly_.RowStride());
      }
      const Site site = sites_.Pop();
      // Found more than once, or filled since.
      if (*assembly_.CellNear(site.x, site.y) != Assembly::kEmpty) continue;
      if (site.fit.count > 1) {
        ++report_.competingCount;
        if (report_.competing.size() < GrowthReport::kKeptConflicts) {
          report_.competing.push_back(
              {site.x, site.y, site.fit.best, site.fit.second, site.fit.count});
        }
      }
      // The tile fitted when the site was found; neighbours that came since
      // only add to its binding (or show a mismatch), so it still may attach.
      Place(site.x, site.y, site.fit.best);
      if (options_.progress && assembly_.Placed() % kProgressEvery == 0) {
        options_.progress(assembly_.Placed(), watch_.Found());
      }
    }
    report_.stop = watch_.Done() ? GrowthStop::kResultsComplete : GrowthStop::kNothingAttaches;
  }

 private:
  // Places the tile, checks its sides against its neighbours, and queues the
  // empty neighbour sites that it offers a glue to and that a tile now fits:
  // only there can its arrival make a difference. The sites are weighed
  // here, while their cells are still in the cache.
  void Place(std::int64_t x, std::int64_t y, std::uint32_t id) {
    assembly_.Place(x, y, id);
    const GlueSides& mine = index_.Sides(id);
    const std::uint32_t* cell = assembly_.CellNear(x, y);
    const std::int64_t stride = assembly_.RowStride();
    const std::int64_t offsets[4] = {stride, 1, -stride, -1};
    for (int side = 0; side < 4; ++side) {
      const std::uint32_t* next = cell + offsets[side];
      if (*next == Assembly::kEmpty) {
        const std::int64_t sx = x + kStepX[side];
        const std::int64_t sy = y + kStepY[side];
        if (mine.glue[side] != kNoGlueId && mine.strength[side] > 0 && InGrid(sx, sy)) {
          // Across a block edge the cells around `next` are not all stored
          // next to it; there they are read from the site's own block.
          const std::uint32_t* site =
              assembly_.SameBlock(x, y, sx, sy) ? next : assembly_.CellNear(sx, sy);
          const std::uint32_t neighbours[4] = {site[stride], site[1], site[-stride], site[-1]};
          const Fit& fit = fits_.Find(neighbours, index_, options_.temperature);
          if (fit.count > 0) {
            sites_.Push({static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy), fit});
          }
        }
        continue;
      }
      const std::uint32_t neighbour = *next - 1;
      const GlueSides& theirs = index_.Sides(neighbour);
      const std::uint32_t a = mine.glue[side];
      const std::uint32_t b = theirs.glue[kOpposite[side]];
      const bool differ = a != b && a != kNoGlueId && b != kNoGlueId;
      const bool weaker =
          a == b && a != kNoGlueId && mine.strength[side] != theirs.strength[kOpposite[side]];
      if (differ || weaker) {
        (differ ? report_.mismatchCount : report_.strengthCount) += 1;
        if (report_.mismatches.size() < GrowthReport::kKeptConflicts) {
          report_.mismatches.push_back({x, y, side, id, neighbour, weaker});
        }
      }
    }
    watch_.Placed(assembly_, x, y);
  }

  const TileIndex& index_;
  const GrowthOptions& options_;
  Assembly& assembly_;
  ResultWatch& watch_;
  GrowthReport& report_;
  Sites& sites_;
  FitMemo fits_;
};

}  // namespace

GrowthReport Grow(const TileIndex& index, std::uint32_t seedId, std::int64_t x, std::int64_t y,
                  const GrowthOptions& options, Assembly& assembly, ResultWatch& watch) {
  GrowthReport report;
  if (options.randomOrder) {
    RandomSites sites(options.randomSeed);
    Growth<RandomSites>(index, options, assembly, watch, report, sites).Run(x, y, seedId);
  } else {
    SiteQueue sites;
    Growth<SiteQueue>(index, options, assembly, watch, report, sites).Run(x, y, seedId);
  }
  return report;
}

}  // namespace brickweave
