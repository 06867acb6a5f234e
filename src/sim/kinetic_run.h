#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "grow/tile_index.h"
#include "kinetic/kinetic_assembly.h"
#include "kinetic/ktam.h"
#include "kinetic/summary_json.h"
#include "kinetic/trial_summary.h"
#include "proofread/block_check.h"
#include "render/svg_picture.h"
#include "sim/events.h"
#include "sim/grow_tile_set.h"
#include "sim/machine_runs.h"
#include "sim/options.h"

namespace brickweave {

// A tile set to grow in the kinetic model, with what its trials read.
struct KineticJob {
  std::string name;
  KineticSystem system;
  KineticWatch watch;
  // An xgrow file's own Gse, Gmc, k and fission, where the command line
  // gives none.
  bool ownParameters = false;
  std::uint64_t abstractTiles = 0;       // the abstract model's assembly; 0 without one
  std::uint64_t unreadable = 0;          // values without a result site
  std::optional<BlockCheck> blockCheck;  // with -proofread, the abstract growth's
  // For the pictures: the index that numbers the kinetic tiles (the abstract
  // growth's, or an xgrow file's read with its copies) and where the board
  // stands in the abstract model's coordinates.
  std::unique_ptr<GrownAssembly> abstract;
  std::unique_ptr<TileIndex> ownIndex;
  BoardPlacement board;
};

// Trial 0's final board of one tile set, as the pictures take it.
struct KineticPicture {
  std::string name;
  const TileIndex* index = nullptr;
  KineticAssembly grown;
  std::vector<FoundResult> results;  // the result tiles on the board
};

// The kinetic run's data: the jobs (whose indexes the pictures use), one
// summary per tile set, trial 0's board of each point when a picture is
// asked for, and the status: 0 when every reading is right, 3 when none is
// wrong but some are not reached, else 1.
struct KineticRun {
  std::vector<TileSetJob> abstractJobs;  // what the abstract growths were made from
  std::vector<KineticJob> jobs;
  std::vector<TileSetSummary> summaries;
  std::vector<KineticPicture> pictures;
  int status = 0;
};

// Every tile set of the run on the kinetic board, into run.jobs (with
// run.abstractJobs, which they point into): an xgrow or rgrow kTAM file on
// its own, else the plan's tile sets grown in the abstract model, told to
// `events`, which places the board and the result sites. What RunKinetic
// grows its trials from, for tools that look at the trials' boards. Throws
// Fatal for a tile set the kinetic model cannot grow.
void KineticJobsOf(SimEvents& events, const SimOptions& options, const MachineRuns& machine,
                   KineticRun& run);

// The kinetic run: every tile set on the kinetic board (grown first in the
// abstract model, which places the board and the result sites, unless it is
// an xgrow or rgrow kTAM file grown from its own seed), then every point's
// trials, each told to `events` as it starts and ends. Throws Fatal for a
// tile set the kinetic model cannot grow.
KineticRun RunKinetic(SimEvents& events, const SimOptions& options, const MachineRuns& machine);

}  // namespace brickweave
