#pragma once

#include <cstdint>
#include <vector>

#include "kinetic/summary_json.h"
#include "sim/answers.h"
#include "sim/grow_tile_set.h"
#include "sim/machine_runs.h"
#include "sim/options.h"

namespace brickweave {

// The exit statuses of a run, as --help and the README list them.
constexpr int kStatusGood = 0;
constexpr int kStatusFailed = 1;
constexpr int kStatusNotReached = 3;

// One value of the run: one line of the table.
struct ValueRecord {
  std::uint64_t n = 0;
  std::vector<AssemblyAnswer> assembly;  // one per tile set grown, in order
  const MachineRun* machine = nullptr;   // with -tm
  // With -tm: every tile set shows the machine's answer; else not reached
  // when no tile set disagrees.
  Verdict verdict = Verdict::kDisagrees;
};

// One record per value, from the machine's runs and every tile set's
// answers ("-" for a tile set whose results are not read).
std::vector<ValueRecord> ValueRecords(const SimOptions& options, const MachineRuns& machine,
                                      const std::vector<GrownTileSet>& grown);

// The values of one tile set by verdict, and the first not reached.
struct VerdictCounts {
  std::uint64_t agree = 0;
  std::uint64_t notReached = 0;
  std::uint64_t disagree = 0;
  std::uint64_t firstNotReached = 0;
};
VerdictCounts CountVerdicts(const MachineRuns& machine, const GrownTileSet& tileSet);

// Whether the blocks of a proofread growth failed their check.
bool BlocksFailed(const GrownTileSet& tileSet);

// The status of the abstract run: 0 when every value agrees (without -tm:
// has a result) and no conflict was found; 3 when no value disagrees and no
// conflict was found, but some value was not reached; else 1.
int AbstractStatus(const MachineRuns& machine, const std::vector<GrownTileSet>& grown);

// The JSON's proofread figures of a growth's block check, if it has one.
std::optional<TileSetSummary::Proofread> ProofreadFiguresOf(const std::optional<BlockCheck>& check);

// The abstract run's figures for -json: one trial per tile set, its
// fractions over the values by verdict.
std::vector<TileSetSummary> AbstractSummaries(const SimOptions& options, const MachineRuns& machine,
                                              const std::vector<GrownTileSet>& grown);

}  // namespace brickweave
