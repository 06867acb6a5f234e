#pragma once

#include <string>
#include <vector>

#include "sim/options.h"
#include "tiles/layout.h"

namespace brickweave {

// One tile set that a run grows: the tile set file (-tiles), or the tile
// set that -tm builds in one layout.
struct PlannedTileSet {
  std::string name;                  // the file as typed, or the layout's name
  Layout layout = Layout::kUnknown;  // the layout it is built in; kUnknown for a file
  bool FromFile() const { return layout == Layout::kUnknown; }
};

// The tile sets of a run, in the order they are grown and reported: the
// tile set file, else every layout of -tm (or the one -layout names). The
// outputs of each tile set are named from the same plan.
std::vector<PlannedTileSet> PlanTileSets(const SimOptions& options);

}  // namespace brickweave
