#include "assembly/growth.h"

#include <algorithm>
#include <limits>

namespace brickweave {
namespace {

constexpr int kOpposite[4] = {kSouth, kWest, kNorth, kEast};
constexpr std::int64_t kStepX[4] = {0, 1, 0, -1};
constexpr std::int64_t kStepY[4] = {1, 0, -1, 0};
constexpr std::uint64_t kProgressEvery = 1 << 16;
constexpr std::uint64_t kPrefetchDistance = 16;

struct Site {
  std::int32_t x;
  std::int32_t y;
};

// Sites are kept in 32 bits, so the grid ends there. The reader keeps a seed
// within 10^9 of the origin: only a growth of more than 10^9 tiles in one
// direction reaches this edge.
bool InGrid(std::int64_t x, std::int64_t y) {
  constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
  return x >= kLow && x <= kHigh && y >= kLow && y <= kHigh;
}

// First come first served: a ring buffer that doubles when full.
class SiteQueue {
 public:
  SiteQueue() : sites_(1024), mask_(1023) {}
  bool Empty() const { return head_ == tail_; }
  void Push(Site site) {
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
    for (std::uint64_t i = head_; i != tail_; ++i) sites[i & (sites.size() - 1)] = sites_[i & mask_];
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
  void Push(Site site) { sites_.push_back(site); }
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

template <typename Sites>
void GrowFrom(const TileIndex& index, Sites& sites, const GrowthOptions& options,
              Assembly& assembly, ResultWatch& watch, GrowthReport& report) {
  const std::int32_t temperature = options.temperature;
  // Pushes the neighbour sites to which the tile at (x, y) offers a glue: only
  // there can its arrival make a difference.
  auto place = [&](std::int64_t x, std::int64_t y, std::uint32_t id) {
    assembly.Place(x, y, id);
    const GlueSides& mine = index.Sides(id);
    const std::uint32_t* cell = assembly.CellNear(x, y);
    const std::int64_t stride = assembly.RowStride();
    const std::int64_t offsets[4] = {stride, 1, -stride, -1};
    for (int side = 0; side < 4; ++side) {
      const std::uint32_t neighbour = cell[offsets[side]];
      if (neighbour == Assembly::kEmpty) {
        if (mine.glue[side] != kNoGlueId && mine.strength[side] > 0 &&
            InGrid(x + kStepX[side], y + kStepY[side])) {
          sites.Push({static_cast<std::int32_t>(x + kStepX[side]),
                      static_cast<std::int32_t>(y + kStepY[side])});
        }
        continue;
      }
      const GlueSides& theirs = index.Sides(neighbour - 1);
      const std::uint32_t a = mine.glue[side];
      const std::uint32_t b = theirs.glue[kOpposite[side]];
      const bool differ = a != b && a != kNoGlueId && b != kNoGlueId;
      const bool weaker = a == b && a != kNoGlueId &&
                          mine.strength[side] != theirs.strength[kOpposite[side]];
      if (differ || weaker) {
        (differ ? report.mismatchCount : report.strengthCount) += 1;
        if (report.mismatches.size() < GrowthReport::kKeptConflicts) {
          report.mismatches.push_back({x, y, side, id, neighbour - 1, weaker});
        }
      }
    }
    watch.Placed(assembly, x, y);
  };

  while (!sites.Empty()) {
    if (watch.Done()) {
      report.stop = GrowthStop::kResultsComplete;
      return;
    }
    if (assembly.Placed() >= options.maxTiles) {
      report.stop = GrowthStop::kTileLimit;
      return;
    }
    // The grid is far larger than the cache and the sites of a queue lie
    // along the whole growth front: fetch the rows of a site some turns
    // before it is tried.
    Site ahead;
    if (sites.Peek(kPrefetchDistance, ahead)) {
      const std::uint32_t* near = assembly.CellNear(ahead.x, ahead.y);
      __builtin_prefetch(near);
      __builtin_prefetch(near + assembly.RowStride());
      __builtin_prefetch(near - assembly.RowStride());
    }
    const Site site = sites.Pop();
    const std::uint32_t* cell = assembly.CellNear(site.x, site.y);
    if (*cell != Assembly::kEmpty) continue;
    const std::int64_t stride = assembly.RowStride();
    const std::uint32_t neighbours[4] = {cell[stride], cell[1], cell[-stride], cell[-1]};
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
    std::uint32_t best = 0;
    std::uint32_t second = 0;
    std::uint32_t fits = 0;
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
        if (fits == 0 || type < best) {
          second = fits == 0 ? 0 : best;
          best = type;
        } else if (fits == 1 || type < second) {
          second = type;
        }
        ++fits;
      }
      strengthLeft -= offeredStrength[side];
    }
    if (fits == 0) continue;
    if (fits > 1) {
      ++report.competingCount;
      if (report.competing.size() < GrowthReport::kKeptConflicts) {
        report.competing.push_back({site.x, site.y, best, second, fits});
      }
    }
    place(site.x, site.y, best);
    if (options.progress && assembly.Placed() % kProgressEvery == 0) {
      options.progress(assembly.Placed(), watch.Found());
    }
  }
  report.stop = watch.Done() ? GrowthStop::kResultsComplete : GrowthStop::kNothingAttaches;
}

}  // namespace

GrowthReport Grow(const TileIndex& index, std::uint32_t seedId, std::int64_t x, std::int64_t y,
                  const GrowthOptions& options, Assembly& assembly, ResultWatch& watch) {
  GrowthReport report;
  assembly.Place(x, y, seedId);
  watch.Placed(assembly, x, y);
  const GlueSides& seed = index.Sides(seedId);
  auto start = [&](auto& sites) {
    for (int side = 0; side < 4; ++side) {
      if (seed.glue[side] != kNoGlueId && seed.strength[side] > 0 &&
          InGrid(x + kStepX[side], y + kStepY[side])) {
        sites.Push({static_cast<std::int32_t>(x + kStepX[side]),
                    static_cast<std::int32_t>(y + kStepY[side])});
      }
    }
    GrowFrom(index, sites, options, assembly, watch, report);
  };
  if (options.randomOrder) {
    RandomSites sites(options.randomSeed);
    start(sites);
  } else {
    SiteQueue sites;
    start(sites);
  }
  return report;
}

}  // namespace brickweave
