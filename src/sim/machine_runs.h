#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "machine/lint.h"
#include "machine/run_machine.h"
#include "machine/turing_machine.h"
#include "sim/options.h"

namespace brickweave {

// A line of the definition (or of an xgrow file) quoted in a message is cut
// after this many bytes.
constexpr std::size_t kMostQuotedLine = 200;

// The machine of -tm and its run on every value; no runs without -tm.
struct MachineRuns {
  bool given = false;
  TuringMachine machine;
  std::vector<MachineRun> runs;  // by value

  const MachineRun* Of(std::uint64_t n) const { return given ? &runs[n] : nullptr; }
};

// The definition loaded and its findings written to `warnings` as they are
// found, before its checks run, since a misspelt keyword may explain a
// check's refusal. Throws Fatal with the loader's message, its quoted line
// cut to kMostQuotedLine.
void LoadDefinitionShowingFindings(std::ostream& warnings, const std::string& file,
                                   TuringMachine& machine, DefinitionLines& lines,
                                   std::vector<Finding>& findings);

// The findings of the machine's runs, written to `warnings` and added to
// `findings`.
void ShowRunFindings(std::ostream& warnings, const std::string& file, const TuringMachine& machine,
                     const DefinitionLines& lines, const std::vector<MachineRun>& runs,
                     std::vector<Finding>& findings);

// With -tm: the definition loaded, its findings on `warnings`, checked as
// for a generation run (the checks' warnings on `errors`), and its machine
// run on every value; nothing without -tm. Throws Fatal where the generator
// would stop.
MachineRuns RunTheMachine(std::ostream& warnings, std::ostream& errors, const SimOptions& options);

}  // namespace brickweave
