#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "grow/assembly.h"
#include "grow/growth_observer.h"
#include "grow/results.h"
#include "grow/tile_index.h"

namespace brickweave {

class GrowthModel;

// How a growth runs and when it must stop at the latest.
struct GrowthOptions {
  std::int32_t temperature = 2;
  std::uint64_t maxTiles = 20'000'000;
  // The order in which open sites are tried: first come first served, or
  // drawn at random from a generator seeded with `randomSeed`.
  bool randomOrder = false;
  std::uint64_t randomSeed = 1;
  // Threads that grow the assembly together once `threadsFrom` tiles are
  // placed (first come first served only; fewer pay for less than they
  // cost). The assembly and the report are the same for any number.
  unsigned threads = 1;
  std::uint64_t threadsFrom = 1'000'000;
  // Levels of fewer open sites than this are grown by one of the threads
  // while the others wait: waiting together costs more than they save.
  std::uint64_t soloBelow = 256;
  // When set, the threads hand the growth back to one thread each time they
  // have placed this many more tiles, and take it over again at the next
  // level: hand-overs must not change the growth.
  std::uint64_t handBackEvery = 0;
  // While the growth makes more than 4 bytes of the grid's blocks a tile (a
  // thin assembly leaves them nearly empty), it packs those that no open
  // site needs (Grid::Tidy) each time it has made this many bytes more.
  // Packing must not change the growth; 1 packs from the first tiles on.
  std::uint64_t tidyStep = std::uint64_t{1} << 20;
  // When set, called every 65,536 placements with the tiles placed so far.
  std::function<void(std::uint64_t placed, std::uint64_t resultsFound)> progress;
  // When set, no tile is placed outside this box: the board of a file read
  // from a kinetic simulator, whose edge ends the growth there too.
  struct Box {
    std::int64_t minX = 0;
    std::int64_t maxX = 0;
    std::int64_t minY = 0;
    std::int64_t maxY = 0;
  };
  std::optional<Box> box;
  // Seed tiles placed beside the first one before growth starts, so that
  // the assembly grows from all of them together.
  struct SeedTile {
    std::uint32_t id = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
  };
  std::vector<SeedTile> moreSeeds;
  // Told of every placement and removal after the result watch, in this
  // order (GrowthObserver).
  std::vector<GrowthObserver*> observers;
  // The model that grows the assembly; null for the abstract model.
  const GrowthModel* model = nullptr;
};

enum class GrowthStop {
  kResultsComplete,  // every value asked for has its result tile
  kTileLimit,        // maxTiles tiles are placed
  kNothingAttaches,  // no open site can take a tile: the assembly is terminal
};

// A site where more than one tile type could attach: the tile set is not
// directed there. The growth placed `placed`, the lowest id of those that fit.
struct CompetingAttachment {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::uint32_t placed = 0;
  std::uint32_t other = 0;
  std::uint32_t candidates = 0;  // how many types fit
  bool operator==(const CompetingAttachment&) const = default;
};

// A placed tile whose side faces a neighbour side with another glue (both
// glued), or with the same glue at another strength.
struct Mismatch {
  std::int64_t x = 0;  // the tile placed second
  std::int64_t y = 0;
  int side = 0;  // its side that faces the neighbour
  std::uint32_t placed = 0;
  std::uint32_t neighbour = 0;
  bool strengthOnly = false;  // same glue label, different strengths
  bool operator==(const Mismatch&) const = default;
};

// A side of a placed tile that faces a neighbour's side across a bond that
// does not hold: both glued, with different binding types that are not
// joined (a kinetic assembly's mismatch, as xgrow counts them). Each pair of
// facing sides is two of these, one on each tile, so that the pictures mark
// both tiles.
struct MismatchedSide {
  std::int64_t x = 0;
  std::int64_t y = 0;
  int side = 0;  // kNorth, kEast, kSouth or kWest
  bool operator==(const MismatchedSide&) const = default;
};

// What a growth did. Only the first kKeptConflicts conflicts of each kind
// are kept; the counts are complete.
struct GrowthReport {
  static constexpr std::size_t kKeptConflicts = 1000;

  GrowthStop stop = GrowthStop::kNothingAttaches;
  std::uint64_t competingCount = 0;
  std::vector<CompetingAttachment> competing;
  std::uint64_t mismatchCount = 0;
  std::uint64_t strengthCount = 0;
  std::vector<Mismatch> mismatches;  // both kinds, in the order found
};

// A model of growth: how tiles come to an assembly and, where the model
// has it, leave it. A model places tiles with Assembly::Place (and takes
// them off with Remove) and tells `observers` of each change right after it,
// asking observers.Tells(x, y) first where that saves work: the result
// watch is among them, so that a result found and a result withdrawn are
// seen as they happen. It starts from the seed tile `seedId` at (x, y) and
// the seeds of options.moreSeeds, and stops once watch.Done(), at
// options.maxTiles tiles placed, or when nothing more changes, and says
// which in the report; it places nothing outside options.box. It calls
// options.progress, where set, every 65,536 tiles placed.
class GrowthModel {
 public:
  virtual ~GrowthModel() = default;
  virtual GrowthReport Grow(const TileIndex& index, std::uint32_t seedId, std::int64_t x,
                            std::int64_t y, const GrowthOptions& options, Assembly& assembly,
                            const ResultWatch& watch, GrowthObservers& observers) const = 0;
};

// Grows the assembly from the seed tile at (x, y) in options.model, or in
// the abstract Tile Assembly Model where none is set (AbstractModel), and
// tells `watch`, then options.observers, of every placement and removal.
// The abstract model cannot fail.
GrowthReport Grow(const TileIndex& index, std::uint32_t seedId, std::int64_t x, std::int64_t y,
                  const GrowthOptions& options, Assembly& assembly, ResultWatch& watch);

}  // namespace brickweave
