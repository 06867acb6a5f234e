/*
 * Gathers findings from three steps, loading the definition, checking it and running it on the
 * values, and condenses them into one summary line and an exit status. Loading stands outside the
 * try block, so a Fatal from it leaves the function without a summary.
 */
#include "sim/check.h"

#include <algorithm>

#include "machine/checks.h"
#include "sim/machine_runs.h"
#include "support/fatal.h"
#include "support/text_table.h"

namespace brickweave {
namespace {

constexpr const char* kCheckClean = "%s: no findings\n";
constexpr const char* kCheckSummary = "%s: %s, %s to fix\n";
constexpr const char* kCheckRefused = "%s: refused by the checks; %s, %s to fix\n";

}  // namespace

int CheckTheDefinition(std::ostream& warnings, std::ostream& errors, std::ostream& summary,
                       const SimOptions& options) {
  const std::string& file = options.definitionFile;
  TuringMachine machine;
  DefinitionLines lines;
  std::vector<Finding> findings;
  LoadDefinitionShowingFindings(warnings, file, machine, lines, findings);
  // A line the generator stops at is one of the findings; the rest of the
  // definition is checked all the same.
  bool refused = !lines.stops.empty();
  try {
    // If this throws, the machine is not run; the findings collected so far still count in the
    // summary.
    CheckLoadedDefinition(errors, machine);
    ShowRunFindings(warnings, file, machine, lines,
                    RunMachineOnValues(machine, options.values, options.maxSteps), findings);
  } catch (const Fatal& fatal) {
    errors << fatal.Message();
    refused = true;
  }
  errors.flush();
  const auto toFix = static_cast<std::uint64_t>(
      std::count_if(findings.begin(), findings.end(), [](const Finding& f) { return f.mustFix; }));
  // A refusal may come with an empty list of findings, so both are tested before the definition is
  // called free of them.
  if (!refused && findings.empty()) {
    summary << Format(kCheckClean, file);
  } else {
    summary << Format(refused ? kCheckRefused : kCheckSummary, file,
                      CountOf(findings.size(), "finding", "findings"), WithThousands(toFix));
  }
  // Findings that need no fix are counted in the summary but leave the status 0.
  return refused || toFix > 0 ? 1 : 0;
}

}  // namespace brickweave
