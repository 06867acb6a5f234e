#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "driver/sim_command_line.h"

namespace brickweave {

// One brickweave-sim run: loads and lints the definition and runs its machine
// when -tm is given, reads the tile set and seed files or builds the tile set
// in each layout, grows every assembly, and prints the conflicts, the table
// of results and one summary line per tile set on `console`. The progress
// line goes to `progress` when it is not null. Returns the exit status: 0
// when every value agrees (without -tm: has a result) and no conflict was
// found, else 1. Throws Fatal on a file or definition error.
int RunSimulation(std::ostream& console, std::ostream* progress, const SimOptions& options);

// The whole program on its arguments (the program name first): the report
// and error messages on `console`, usage errors on `errors`, the progress
// line on `errors` when `errorsIsTerminal`. Returns the exit status.
int SimMain(const std::vector<std::string>& argv, std::ostream& console, std::ostream& errors,
            bool errorsIsTerminal);

}  // namespace brickweave
