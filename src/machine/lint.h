#pragma once

#include <string>
#include <vector>

#include "machine/run_machine.h"
#include "machine/turing_machine.h"

namespace brickweave {

// Warnings about a definition that loads and passes the checks but whose tile
// set may not do what its author expects: two transitions for one state and
// symbol, a written symbol that is not in the tape alphabet, a name holding a
// character that the glues use for their own structure ("(", ")", "~", "[",
// "]", ","), a name holding a blank. Each warning is one line of console
// text beginning with "Warning:  ".
std::vector<std::string> LintDefinition(const TuringMachine& machine);

// Warnings from the runs of the machine on 0, 1, 2, ... (`runs[n]` is the run
// on n): each state and symbol without a transition that a run reached, once,
// with the first value that reaches it.
std::vector<std::string> LintRuns(const std::vector<MachineRun>& runs);

}  // namespace brickweave
