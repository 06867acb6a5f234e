#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "machine/loader.h"
#include "machine/run_machine.h"
#include "machine/turing_machine.h"

namespace brickweave {

// Something in a definition that loads, and may pass the checks, but whose
// tile set will not do what its author expects.
struct Finding {
  std::size_t lineNumber = 0;  // 0: no line to point at
  // The first bytes of the line, as many as are quoted, shared by the
  // findings of one line; null with no line.
  std::shared_ptr<const std::string> quoted;
  std::string message;   // one sentence, no line end
  bool mustFix = false;  // the tile set cannot work as written (else only a risk)
};

// The findings about the definition itself, in the order of the file's lines:
// - a line outside the transitions section that looks like a misspelt or
//   indented keyword (a word and a colon), or holds a transition (an arrow);
//   both are ignored;
// - a transition line dropped by the loader, and why;
// - the symbols 0 and 1 listed in an "Alphabet:" line (they always are);
// - a transition into or out of a state that no "States:" line lists;
// - two transitions for one state and symbol; a written symbol that is not in
//   the tape alphabet;
// - a name holding a character that the glues use for their own structure
//   ("(", ")", "~", "[", "]", ","), or a blank (only risks).
// `lines` comes from the loader's run on the same definition.
std::vector<Finding> LintDefinition(const TuringMachine& machine, const DefinitionLines& lines);

// The findings from the runs of the machine on 0, 1, 2, ... (`runs[n]` is the
// run on n): each state and symbol without a transition that a run reached,
// once, with the first value that reaches it, at the line of the first
// transition into that state (or its "Start state:" line).
std::vector<Finding> LintRuns(const TuringMachine& machine, const DefinitionLines& lines,
                              const std::vector<MachineRun>& runs);

// A finding as the console shows it: "Warning:  FILE:LINE: MESSAGE\n" and
// the line, escaped, under it ("    12 | q0, 0 -> q1, 1, Right\n").
std::string FindingText(const std::string& file, const Finding& finding);

}  // namespace brickweave
