/*
 * Carries out the abstract run in order: make the jobs, turn them into blocks if asked, grow each,
 * then derive the value records and the status from all the grown sets together.
 */
#include "sim/abstract_run.h"

#include <chrono>

#include "sim/outputs.h"

namespace brickweave {

AbstractRun GrowAbstract(SimEvents& events, const SimOptions& options, const MachineRuns& machine) {
  AbstractRun run;
  run.jobs = TileSetsToGrow(events.Warnings(), options, machine);
  if (!options.proofread.empty()) {
    for (TileSetJob& job : run.jobs) ProofreadJob(options, job);
  }
  // From here on run.jobs must not be resized: each kept assembly holds a pointer to its element.
  run.kept.resize(run.jobs.size());
  const GrowthKeeps keep{OutputsNeed(options, kNeedsAssembly),
                         OutputsNeed(options, kNeedsViewerLayout)};
  for (std::size_t i = 0; i < run.jobs.size(); ++i) {
    const auto start = std::chrono::steady_clock::now();
    run.grown.push_back(GrowTileSet(events, options, run.jobs[i], run.kept[i], keep));
    run.grown.back().wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  run.values = ValueRecords(options, machine, run.grown);
  run.status = AbstractStatus(machine, run.grown);
  return run;
}

}  // namespace brickweave
