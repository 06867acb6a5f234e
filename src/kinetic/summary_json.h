#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kinetic/trial_summary.h"

namespace brickweave {

// What a run found for one tile set, as -json writes it: in the abstract
// model one point of one trial (its fractions over the values, its events
// the tiles placed, no simulated time); in the kinetic model one point, or
// every point of a sweep.
struct TileSetSummary {
  std::string name;
  bool kinetic = false;
  bool sweep = false;
  std::int32_t temperature = 2;  // the abstract model's
  std::uint64_t rngSeed = 0;     // the kinetic trials'
  bool perTrial = false;         // -trials given: each trial's figures too
  std::vector<PointSummary> points;
  // By value: the machine's run as the table describes it ("accept in 12
  // steps"); empty without a machine.
  std::vector<std::string> machine;
  // With -proofread: the variant, and of the plain assembly's sites the
  // blocks and those that decode to the plain tile there (the abstract
  // growth's block check).
  struct Proofread {
    std::string variant;
    std::uint64_t blocks = 0;
    std::uint64_t blocksDecoded = 0;
  };
  std::optional<Proofread> proofread;
};

// The JSON summary of a run (README, "The JSON summary"): an object with
// "format" 1 and "tile_sets", one object per tile set in the order grown.
// Keys keep this order; numbers are written exactly as doubles round-trip.
std::string FormatSummaryJson(const std::vector<TileSetSummary>& tileSets);

}  // namespace brickweave
