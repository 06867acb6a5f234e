#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "sim/abstract_run.h"
#include "sim/events.h"
#include "sim/machine_runs.h"
#include "sim/options.h"
#include "sim/progress_line.h"
#include "sim/report.h"

namespace brickweave {

// Where a run's text goes. With -quiet the report and the warnings go
// nowhere; the summaries and errors always reach the user.
struct Console {
  std::ostream& report;
  std::ostream& summary;
  std::ostream& warnings;
  std::ostream& errors;
  std::ostream* progress;  // null when not on a terminal or -quiet
};

// The report of a run on the console: each event of the run as its lines
// (the growth lines and conflicts, the kinetic parameters, trials and
// summaries), the progress line timed by `now`, and, once the abstract run
// is done, its table, note and summaries.
class ConsoleReport final : public SimEvents {
 public:
  ConsoleReport(const Console& console, const SimOptions& options, ProgressClock now);

  const Console& Streams() const { return console_; }

  std::ostream& Warnings() override { return console_.warnings; }
  std::ostream& Errors() override { return console_.errors; }
  void GrowthStarts(const TileSetJob& job, const TileIndex& index, Layout layout) override;
  std::unique_ptr<ProgressLine> ProgressOf(const std::string& name, std::uint64_t values) override;
  void GrowthEnds(const TileSetJob& job, const TileIndex& index, const Assembly& assembly,
                  const GrowthReport& report) override;
  void KineticOwnFile(const std::string& name, bool rgrow) override;
  void KineticStarts(const std::string& name, const KineticSystem& system,
                     std::uint64_t unreadable) override;
  void KineticPointStarts(const std::string& name, const KineticSystem& system,
                          bool readsResults) override;
  void KineticPointEnds(const std::string& name, const PointSummary& point, bool sweep,
                        bool readsResults, const std::vector<std::string>& machine) override;
  void KineticSweepEnds(const std::vector<PointSummary>& points) override;

 private:
  Console console_;
  const SimOptions& options_;
  ProgressClock now_;
};

// The table: one row per value, one answer column per tile set, and the
// machine's columns with -tm.
Table ResultTable(const SimOptions& options, const MachineRuns& machine,
                  const std::vector<GrownTileSet>& grown, const std::vector<ValueRecord>& values);

// The first run that does not halt decides what the assembly does for all
// values after it; the note that says so in words, or "" when all halt.
std::string MachineNote(const MachineRuns& machine);

// The table (when any results are read or -tm is given) and the machine's
// note, written on the report; returns the table, empty when not written.
Table PrintTableAndNote(const Console& console, const SimOptions& options,
                        const MachineRuns& machine, const AbstractRun& run,
                        const std::string& note);

// One summary line per tile set, and where the tile limit stopped a growth
// short, what it cut off and what the values would need (TilesNeeded), and
// the block check of a proofread growth.
void PrintSummaries(std::ostream& console, const SimOptions& options, const MachineRuns& machine,
                    const std::vector<GrownTileSet>& grown);

}  // namespace brickweave
