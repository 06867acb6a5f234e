#include "grow/double_growth.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <unordered_map>
#include <vector>

#include "grow/attachment.h"

namespace brickweave {
namespace {

constexpr std::uint64_t kProgressEvery = 1 << 16;

bool InGrid(std::int64_t x, std::int64_t y) {
  constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
  return x >= kLow && x <= kHigh && y >= kLow && y <= kHigh;
}

// A side's glue and strength in one word, 0 for no glue, as the mismatch
// check of the growth of single tiles reads it.
std::uint64_t SideWord(const GlueSides& sides, int side) {
  return sides.glue[side] == kNoGlueId ? 0
                                       : std::uint64_t{sides.glue[side]} << 32 |
                                             static_cast<std::uint32_t>(sides.strength[side]);
}

class DoubleGrowth {
 public:
  DoubleGrowth(const TileIndex& index, const GrowthOptions& options, Assembly& assembly,
               const ResultWatch& watch, GrowthObservers& observers)
      : index_(index),
        options_(options),
        assembly_(assembly),
        watch_(watch),
        observers_(observers),
        temperature_(options.temperature),
        seen_(index.Size(), 0),
        random_(options.randomSeed) {}

  GrowthReport Run(std::int64_t x, std::int64_t y, std::uint32_t seedId) {
    struct Placed {
      std::int64_t x, y;
    };
    std::vector<Placed> seeds;
    PlaceSeed(seedId, x, y);
    seeds.push_back({x, y});
    for (const GrowthOptions::SeedTile& more : options_.moreSeeds) {
      if (!Inside(more.x, more.y) || assembly_.At(more.x, more.y) != Assembly::kEmpty) continue;
      PlaceSeed(more.id, more.x, more.y);
      seeds.push_back({more.x, more.y});
    }
    for (const Placed& seed : seeds) QueueAfter(assembly_.At(seed.x, seed.y) - 1, seed.x, seed.y);
    std::uint64_t nextProgress = kProgressEvery;
    while (!watch_.Done() && head_ < sites_.size()) {
      if (assembly_.Placed() >= options_.maxTiles) return StopAtTileLimit();
      const Site site = Take();
      if (assembly_.At(site.x, site.y) != Assembly::kEmpty) continue;
      // Weighed again since it was queued: the latest look counts.
      if (weighed_[Key(site.x, site.y)] != site.look) continue;
      const Fit fit = Evaluate(site.x, site.y);
      if (fit.count == 0) continue;
      if (fit.count > 1) NoteCompeting(site.x, site.y, fit);
      Attach(fit.best, site.x, site.y);
      if (options_.progress && assembly_.Placed() >= nextProgress) {
        nextProgress = (assembly_.Placed() / kProgressEvery + 1) * kProgressEvery;
        options_.progress(assembly_.Placed(), watch_.Found());
      }
    }
    report_.stop = watch_.Done() ? GrowthStop::kResultsComplete : GrowthStop::kNothingAttaches;
    return std::move(report_);
  }

 private:
  struct Site {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::uint64_t look = 0;  // the look that found a tile to fit it
  };
  static std::uint64_t Key(std::int64_t x, std::int64_t y) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32 |
           static_cast<std::uint32_t>(y);
  }
  struct Fit {
    std::uint32_t best = 0;
    std::uint32_t second = 0;
    std::uint32_t count = 0;
  };

  bool Inside(std::int64_t x, std::int64_t y) const {
    const auto& box = options_.box;
    return InGrid(x, y) &&
           (!box || (x >= box->minX && x <= box->maxX && y >= box->minY && y <= box->maxY));
  }
  // The cell of the other half of a tile at (x, y) whose other half lies on
  // `side` may hold it: inside the board for xgrow; rgrow puts a second half
  // in its board's border too, one cell beyond the site.
  bool OtherHalfFits(std::int64_t x, std::int64_t y) const {
    const bool inside =
        index_.Binding() == DoubleBinding::kBothHalves ? InGrid(x, y) : Inside(x, y);
    return inside && assembly_.At(x, y) == Assembly::kEmpty;
  }

  // What the sides of `type` at (x, y) bind with the tiles around it, the
  // side `skip` left out: as the growth of single tiles weighs them.
  std::int64_t Bonds(std::uint32_t type, std::int64_t x, std::int64_t y, int skip) const {
    const GlueSides& mine = index_.Sides(type);
    std::int64_t total = 0;
    for (int side = 0; side < 4; ++side) {
      if (side == skip) continue;
      const std::uint32_t next = assembly_.At(x + kStepX[side], y + kStepY[side]);
      if (next != Assembly::kEmpty) total += NeighbourBond(mine, side, index_.Sides(next - 1));
    }
    return total;
  }

  // Whether `type` attaches with its site at (x, y).
  bool Fits(std::uint32_t type, std::int64_t x, std::int64_t y) const {
    const int side = index_.OtherHalfSide(type);
    if (side < 0) return Bonds(type, x, y, -1) >= temperature_;
    const std::int64_t ox = x + kStepX[side];
    const std::int64_t oy = y + kStepY[side];
    if (!OtherHalfFits(ox, oy)) return false;
    if (index_.Binding() == DoubleBinding::kEachHalf)
      return Bonds(type, x, y, side) >= temperature_;
    // rgrow: the first half (its other half east or south) takes the site.
    if (side != kEast && side != kSouth) return false;
    return Bonds(type, x, y, side) + Bonds(index_.OtherHalf(type), ox, oy, kOpposite[side]) >=
           temperature_;
  }

  // The tile types that attach at the empty site (x, y): the types that meet
  // a glue offered by a neighbour, and with rgrow's binding the first halves
  // whose second half meets one around its cell east or south of the site
  // (rgrow looks for those north, east and south of an east half, east and
  // south of a south half).
  Fit Evaluate(std::int64_t x, std::int64_t y) {
    ++round_;
    Fit fit;
    const auto consider = [&](std::uint32_t type) {
      if (seen_[type] == round_) return;
      seen_[type] = round_;
      if (!Fits(type, x, y)) return;
      if (fit.count == 0 || type < fit.best) {
        fit.second = fit.count == 0 ? 0 : fit.best;
        fit.best = type;
      } else if (fit.count == 1 || type < fit.second) {
        fit.second = type;
      }
      ++fit.count;
    };
    // Calls use(type) for each type that carries on `side` the glue that the
    // tile beyond that side of (cx, cy) offers.
    const auto offered = [&](std::int64_t cx, std::int64_t cy, int side, auto&& use) {
      const std::uint32_t next = assembly_.At(cx + kStepX[side], cy + kStepY[side]);
      if (next == Assembly::kEmpty) return;
      const GlueSides& theirs = index_.Sides(next - 1);
      if (theirs.strength[kOpposite[side]] <= 0) return;
      for (const std::uint32_t type : index_.WithGlue(side, theirs.glue[kOpposite[side]])) {
        use(type);
      }
    };
    for (int side = 0; side < 4; ++side) offered(x, y, side, consider);
    if (index_.Binding() == DoubleBinding::kBothHalves) {
      for (const int step : {kEast, kSouth}) {
        const std::int64_t ox = x + kStepX[step];
        const std::int64_t oy = y + kStepY[step];
        if (assembly_.At(ox, oy) != Assembly::kEmpty) continue;
        const auto viaSecond = [&](std::uint32_t type) {
          if (index_.OtherHalfSide(type) != kOpposite[step]) return;
          const std::uint32_t first = index_.OtherHalf(type);
          if (!index_.SeedOnly(first)) consider(first);
        };
        for (const int side : {kNorth, kEast, kSouth}) {
          if (step == kSouth && side == kNorth) continue;
          offered(ox, oy, side, viaSecond);
        }
      }
    }
    return fit;
  }

  // Places `type` at (x, y) with the other half of a double tile, checks the
  // new cells' sides against their neighbours and queues the sites around.
  void Attach(std::uint32_t type, std::int64_t x, std::int64_t y) {
    Put(type, x, y);
    const int side = index_.OtherHalfSide(type);
    if (side >= 0) Put(index_.OtherHalf(type), x + kStepX[side], y + kStepY[side]);
    Check(type, x, y);
    if (side >= 0) Check(index_.OtherHalf(type), x + kStepX[side], y + kStepY[side]);
    QueueAfter(type, x, y);
  }

  // After `type` came to (x, y), with its other half if it has one: xgrow
  // weighs again the sites next to every cell that changed; rgrow those
  // within two steps of the site of the event alone, so that a site that
  // only the second half's arrival lets a tile fit is not seen then.
  void QueueAfter(std::uint32_t type, std::int64_t x, std::int64_t y) {
    QueueAround(x, y);
    const int side = index_.OtherHalfSide(type);
    if (side >= 0 && index_.Binding() == DoubleBinding::kEachHalf) {
      QueueAround(x + kStepX[side], y + kStepY[side]);
    }
  }

  void PlaceSeed(std::uint32_t id, std::int64_t x, std::int64_t y) {
    Put(id, x, y);
    const int side = index_.OtherHalfSide(id);
    if (side >= 0) {
      const std::int64_t ox = x + kStepX[side];
      const std::int64_t oy = y + kStepY[side];
      if (InGrid(ox, oy) && assembly_.At(ox, oy) == Assembly::kEmpty) {
        Put(index_.OtherHalf(id), ox, oy);
      }
    }
  }

  void Put(std::uint32_t type, std::int64_t x, std::int64_t y) {
    assembly_.Place(x, y, type);
    weighed_.erase(Key(x, y));  // a filled site is never weighed again
    if (observers_.Tells(x, y)) observers_.Placed(assembly_, x, y, type);
  }

  // The sides of the tile at (x, y) against its neighbours', its own other
  // half left out.
  void Check(std::uint32_t type, std::int64_t x, std::int64_t y) {
    const int otherSide = index_.OtherHalfSide(type);
    for (int side = 0; side < 4; ++side) {
      if (side == otherSide) continue;
      const std::uint32_t next = assembly_.At(x + kStepX[side], y + kStepY[side]);
      if (next == Assembly::kEmpty) continue;
      const std::uint64_t a = SideWord(index_.Sides(type), side);
      const std::uint64_t b = SideWord(index_.Sides(next - 1), kOpposite[side]);
      if (a == b || a == 0 || b == 0) continue;
      const bool weaker = (a >> 32) == (b >> 32);
      (weaker ? report_.strengthCount : report_.mismatchCount) += 1;
      if (report_.mismatches.size() < GrowthReport::kKeptConflicts) {
        report_.mismatches.push_back({x, y, side, type, next - 1, weaker});
      }
    }
  }

  void NoteCompeting(std::int64_t x, std::int64_t y, const Fit& fit) {
    ++report_.competingCount;
    if (report_.competing.size() < GrowthReport::kKeptConflicts) {
      report_.competing.push_back({x, y, fit.best, fit.second, fit.count});
    }
  }

  // Queues the empty sites whose fit the tile at (x, y) may change and that
  // a tile fits now: its four neighbours, and with rgrow's binding the sites
  // two steps away too, whose double tiles' second halves may meet it.
  void QueueAround(std::int64_t x, std::int64_t y) {
    static constexpr std::int64_t kNear[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    static constexpr std::int64_t kFar[8][2] = {{0, 2},  {1, 1},   {2, 0},  {1, -1},
                                                {0, -2}, {-1, -1}, {-2, 0}, {-1, 1}};
    const auto queue = [&](std::int64_t sx, std::int64_t sy) {
      if (!Inside(sx, sy) || assembly_.At(sx, sy) != Assembly::kEmpty) return;
      const std::uint64_t look = ++looks_;
      weighed_[Key(sx, sy)] = look;
      if (Evaluate(sx, sy).count != 0) sites_.push_back({sx, sy, look});
    };
    for (const auto& step : kNear) queue(x + step[0], y + step[1]);
    if (index_.Binding() == DoubleBinding::kBothHalves) {
      for (const auto& step : kFar) queue(x + step[0], y + step[1]);
    }
  }

  // The next site: the oldest, or one drawn at random (splitmix64).
  Site Take() {
    // The sites taken are let go of once they are half of those queued.
    if (head_ >= kLetGo && 2 * head_ >= sites_.size()) {
      sites_.erase(sites_.begin(), sites_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
    if (!options_.randomOrder) return sites_[head_++];
    std::uint64_t z = (random_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    const std::size_t i = head_ + static_cast<std::size_t>(z % (sites_.size() - head_));
    std::swap(sites_[i], sites_[head_]);
    return sites_[head_++];
  }

  // At the tile limit, the growth stops there if one more site would still
  // take a tile, and otherwise as it would without the limit.
  GrowthReport StopAtTileLimit() {
    report_.stop = watch_.Done() ? GrowthStop::kResultsComplete : GrowthStop::kNothingAttaches;
    for (; head_ < sites_.size(); ++head_) {
      const Site& site = sites_[head_];
      if (assembly_.At(site.x, site.y) == Assembly::kEmpty &&
          weighed_[Key(site.x, site.y)] == site.look && Evaluate(site.x, site.y).count != 0) {
        report_.stop = GrowthStop::kTileLimit;
        break;
      }
    }
    return std::move(report_);
  }

  static constexpr std::size_t kLetGo = std::size_t{1} << 16;

  const TileIndex& index_;
  const GrowthOptions& options_;
  Assembly& assembly_;
  const ResultWatch& watch_;
  GrowthObservers& observers_;
  const std::int32_t temperature_;
  GrowthReport report_;
  std::vector<Site> sites_;  // those before head_ are taken
  std::size_t head_ = 0;
  // The latest look at each site weighed, by Key; a queued site whose look
  // is older was weighed again since, and queued again if a tile fit then.
  std::unordered_map<std::uint64_t, std::uint64_t> weighed_;
  std::uint64_t looks_ = 0;
  std::vector<std::uint64_t> seen_;  // by type: the round of Evaluate that last weighed it
  std::uint64_t round_ = 0;
  std::uint64_t random_;
};

}  // namespace

GrowthReport GrowWithDoubles(const TileIndex& index, std::uint32_t seedId, std::int64_t x,
                             std::int64_t y, const GrowthOptions& options, Assembly& assembly,
                             const ResultWatch& watch, GrowthObservers& observers) {
  assembly.Reserve(index.Size());
  return DoubleGrowth(index, options, assembly, watch, observers).Run(x, y, seedId);
}

}  // namespace brickweave
