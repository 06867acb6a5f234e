#pragma once

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "driver/sim_command_line.h"
#include "sim/progress_line.h"

namespace brickweave {

// Where a brickweave-sim run writes: the report (growth lines, conflicts,
// table, notes and summaries) on `out`; errors, warnings and the progress
// line on `errors`, the progress line only when `errorsIsTerminal`.
struct SimStreams {
  std::ostream& out;
  std::ostream& errors;
  bool errorsIsTerminal = false;
};

// One brickweave-sim run. Every output is opened first; then the definition
// is loaded, its findings shown and its checks applied when -tm is given,
// and its machine run on every value; the tile set and seed files are read
// or the tile set built in each layout, every assembly grown, and the
// conflicts, the table, the CSV file and one summary line per tile set
// written before any picture. A picture that cannot be written is reported
// and changes nothing else. With -check only the definition's findings and
// checks run. Returns the exit status: 0 when every value agrees (without
// -tm: has a result) and no conflict was found, else 1; with -check, 1 when
// something must be fixed. Throws Fatal on a file or definition error.
int RunSimulation(const SimStreams& streams, const SimOptions& options,
                  const ProgressClock& now = std::chrono::steady_clock::now);

// The whole program on its arguments (the program name first): the report on
// `console`; usage errors, errors, warnings and (when `errorsIsTerminal`)
// the progress line on `errors`, timed by `now`. Returns the exit status.
int SimMain(const std::vector<std::string>& argv, std::ostream& console, std::ostream& errors,
            bool errorsIsTerminal, const ProgressClock& now = std::chrono::steady_clock::now);

}  // namespace brickweave
