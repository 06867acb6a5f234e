/*
 * Lists the tile sets of a run; a tile set file wins over a definition, and layouts keep the order
 * of Layout::kAll.
 */
#include "sim/plan.h"

namespace brickweave {

std::vector<PlannedTileSet> PlanTileSets(const SimOptions& options) {
  if (!options.tileSetFile.empty()) return {{options.tileSetFile, Layout::kUnknown}};
  std::vector<PlannedTileSet> plan;
  for (const Layout layout : Layout::kAll) {
    // A name that matches no layout leaves the plan empty.
    if (!options.layout.empty() && options.layout != layout.Name()) continue;
    plan.push_back({layout.Name(), layout});
  }
  return plan;
}

}  // namespace brickweave
