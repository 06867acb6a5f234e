#pragma once

#include <memory>
#include <vector>

#include "sim/events.h"
#include "sim/grow_tile_set.h"
#include "sim/machine_runs.h"
#include "sim/options.h"
#include "sim/tile_sets.h"
#include "sim/values.h"

namespace brickweave {

// The abstract run's data: every tile set of the plan grown, what is kept
// of each, the value records and the status they decide.
struct AbstractRun {
  std::vector<TileSetJob> jobs;  // by tile set; the kept assemblies point into these
  std::vector<GrownTileSet> grown;
  // By tile set; null where no output of the grown assembly is asked for.
  std::vector<std::unique_ptr<GrownAssembly>> kept;
  std::vector<ValueRecord> values;
  int status = kStatusGood;  // AbstractStatus
};

// The tile sets of the plan made (with -proofread, made blocks, or refused
// before anything is grown), each grown in turn (GrowTileSet), and the value
// records. Throws Fatal as those steps do.
AbstractRun GrowAbstract(SimEvents& events, const SimOptions& options, const MachineRuns& machine);

}  // namespace brickweave
