#include "sim/machine_runs.h"

#include "machine/checks.h"
#include "machine/loader.h"
#include "support/fatal.h"

namespace brickweave {
namespace {

// The findings' warnings are written this many bytes or more at a time.
constexpr std::size_t kWarningPiece = std::size_t{1} << 16;

}  // namespace

void LoadDefinitionShowingFindings(std::ostream& warnings, const std::string& file,
                                   TuringMachine& machine, DefinitionLines& lines,
                                   std::vector<Finding>& findings) {
  // The loader's own messages are left out: the findings say the same with
  // the line.
  std::ostream unused(nullptr);
  try {
    machine = LoadDefinition(unused, file, &lines);
  } catch (const Fatal& fatal) {
    // The loader's messages quote the line as it is, for the generator.
    throw Fatal(EscapedLines(fatal.Message(), kMostQuotedLine));
  }
  findings = LintDefinition(machine, lines);
  // Written in pieces: the warnings go unbuffered to a terminal, and a
  // definition of many names can have as many findings.
  std::string text;
  for (const Finding& finding : findings) {
    text += FindingText(file, finding);
    if (text.size() >= kWarningPiece) {
      warnings << text;
      text.clear();
    }
  }
  warnings << text;
  warnings.flush();
}

void ShowRunFindings(std::ostream& warnings, const std::string& file, const TuringMachine& machine,
                     const DefinitionLines& lines, const std::vector<MachineRun>& runs,
                     std::vector<Finding>& findings) {
  for (Finding& finding : LintRuns(machine, lines, runs)) {
    warnings << FindingText(file, finding);
    findings.push_back(std::move(finding));
  }
}

MachineRuns RunTheMachine(std::ostream& warnings, std::ostream& errors, const SimOptions& options) {
  MachineRuns machine;
  if (options.definitionFile.empty()) return machine;
  machine.given = true;
  DefinitionLines lines;
  std::vector<Finding> findings;
  LoadDefinitionShowingFindings(warnings, options.definitionFile, machine.machine, lines, findings);
  // The generator would stop at this line; its message, after the findings.
  if (!lines.stops.empty()) throw Fatal(EscapedLines(lines.stops[0].message, kMostQuotedLine));
  CheckLoadedDefinition(errors, machine.machine);
  machine.runs = RunMachineOnValues(machine.machine, options.values, options.maxSteps);
  ShowRunFindings(warnings, options.definitionFile, machine.machine, lines, machine.runs, findings);
  return machine;
}

}  // namespace brickweave
