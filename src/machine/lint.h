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
//   indented keyword (a word and a colon, blanks or tabs before it), or holds
//   a transition (an arrow); both are ignored; a UTF-8 byte-order mark that
//   hides line 1;
// - a line a generation run stops at (`lines.stops`): one after
//   "Transitions:" without "->" ("#" or indented "//" comments, a line of
//   tabs), "_" listed in "Alphabet:";
// - a transition line dropped by the loader, and why (a tab, too);
// - the symbols 0 and 1 listed in an "Alphabet:" line (they always are);
// - in the keyword lines: a tab that becomes part of a name, an empty item,
//   a second "Alphabet:" line, text after "Transitions:", a "Halting state:"
//   line (read, used by nothing), states after the first accepting or
//   rejecting one, a keyword line given again (the last one wins), the
//   accepting state named as the rejecting one;
// - a state or symbol listed twice (only risks);
// - a transition into or out of a state that no "States:" line lists;
// - fields past the symbol read or past the direction, which are ignored; a
//   tab in a transition's names; a transition that repeats an earlier one
//   exactly (only a risk); two that differ for one state and symbol; a
//   written symbol that is not in the tape alphabet;
// - a name holding a character that the glues use for their own structure
//   ("(", ")", "~", "[", "]", ","), or a blank (only risks).
// `lines` comes from the loader's run on the same definition. Time and memory
// are linear in the definition: each name is numbered once, and findings on
// one line share one copy of its quoted part.
std::vector<Finding> LintDefinition(const TuringMachine& machine, const DefinitionLines& lines);

// The findings from the runs of the machine on 0, 1, 2, ... (`runs[n]` is the
// run on n): each state and symbol without a transition that a run reached,
// once, with the first value that reaches it, at the line of the first
// transition into that state (or its "Start state:" line); each move left off
// the tape, once, at the transition that makes it; and the first run that
// reached the step limit, with how many more did, at the transition it would
// take next.
std::vector<Finding> LintRuns(const TuringMachine& machine, const DefinitionLines& lines,
                              const std::vector<MachineRun>& runs);

// A finding as the console shows it: "Warning:  FILE:LINE: MESSAGE\n" and
// the line, escaped, under it ("    12 | q0, 0 -> q1, 1, Right\n").
std::string FindingText(const std::string& file, const Finding& finding);

}  // namespace brickweave
