#include "machine/lint.h"

#include <gtest/gtest.h>

#include <sstream>

#include "machine/loader.h"

namespace brickweave {
namespace {

struct Loaded {
  TuringMachine machine;
  DefinitionLines lines;
};

Loaded Load(const std::string& text) {
  std::istringstream in(text);
  std::ostringstream console;
  Loaded loaded;
  loaded.machine = ParseDefinition(console, in, "d.tm", &loaded.lines);
  return loaded;
}

// The findings as the console shows them, and whether any must be fixed.
std::string Shown(const std::vector<Finding>& findings, bool& mustFix) {
  std::string text;
  mustFix = false;
  for (const Finding& finding : findings) {
    text += FindingText("d.tm", finding);
    mustFix = mustFix || finding.mustFix;
  }
  return text;
}

constexpr const char* kHead =
    "States: q0, qa, qr\nStart state: q0\nAccepting state: qa\nRejecting state: qr\n";

TEST(LintTest, DefinitionFindingsPointAtTheirLines) {
  struct Case {
    const char* name;
    std::string definition;
    std::string shown;
    bool mustFix;
  };
  const std::string head = kHead;  // lines 1 to 4
  const Case cases[] = {
      {"clean", head + "Alphabet: x\nTransitions:\nq0, 0 -> qa, x, R\n", "", false},
      {"misspelt keyword", head + "Alphabt: a\nTransitions:\nq0, 0 -> qa, 0, R\n",
       "Warning:  d.tm:5: 'Alphabt:' is no keyword, so the line is ignored; did you mean "
       "'Alphabet:'?\n     5 | Alphabt: a\n",
       true},
      {"keyword in another case",
       "States: q0, qa, qr\nStart State: q0\nTransitions:\nq0, 0 -> qa, 0, R\n",
       "Warning:  d.tm:2: 'Start State:' is no keyword, so the line is ignored; did you mean "
       "'Start state:'?\n     2 | Start State: q0\n",
       true},
      {"a word far from every keyword", head + "Author: me\nTransitions:\nq0, 0 -> qa, 0, R\n",
       "Warning:  d.tm:5: 'Author:' is no keyword, so the line is ignored\n     5 | Author: me\n",
       true},
      {"indented keyword", head + "  Alphabet: a\nTransitions:\nq0, 0 -> qa, 0, R\n",
       "Warning:  d.tm:5: a keyword line begins in the first column; indented, the line is "
       "ignored\n     5 |   Alphabet: a\n",
       true},
      {"transition after a keyword line closed the section",
       head + "Transitions:\nq0, 0 -> qa, 0, R\nAlphabet:\nq0, 1 -> qr, 1, R\n",
       "Warning:  d.tm:8: a transition outside the transitions section is ignored; it belongs "
       "after 'Transitions:' with no other keyword line between\n     8 | q0, 1 -> qr, 1, R\n",
       true},
      {"dropped transitions",
       head + "Transitions:\nq0, 0 -> qa, 0, Right\nq0 -> qa, 1, R\nq0, 1 -> qa, 1, R\n",
       "Warning:  d.tm:6: the transition is dropped: its direction is not R, r, L or l\n"
       "     6 | q0, 0 -> qa, 0, Right\n"
       "Warning:  d.tm:7: the transition is dropped: it needs 'state, symbol -> state, symbol, "
       "direction'\n     7 | q0 -> qa, 1, R\n",
       true},
      {"input symbols listed", head + "Alphabet: 0, x\nTransitions:\nq0, 0 -> qa, x, R\n",
       "Warning:  d.tm:5: '0' and '1' are always in the tape alphabet; listing them changes "
       "nothing\n     5 | Alphabet: 0, x\n",
       false},
      {"states not listed",
       head + "Transitions:\nq0, 0 -> q1, 0, R\nq1, 0 -> qa, 0, R\nq7, 1 -> q7, 1, R\n",
       "Warning:  d.tm:6: a transition into state 'q1', which no 'States:' line lists\n"
       "     6 | q0, 0 -> q1, 0, R\n"
       "Warning:  d.tm:8: a transition out of state 'q7', which no 'States:' line lists\n"
       "     8 | q7, 1 -> q7, 1, R\n",
       true},
      {"two transitions for one state and symbol",
       head + "Transitions:\nq0, 0 -> qa, 0, R\nq0, 0 -> q0, 1, R\nq0, 0 -> q0, 1, L\n",
       "Warning:  d.tm:7: state 'q0' has more than one transition for the symbol '0'; the machine "
       "runs the first, and the tile set holds tiles for each\n     7 | q0, 0 -> q0, 1, R\n",
       true},
      {"written symbol outside the alphabet",
       head + "Transitions:\nq0, 0 -> qa, y, R\nq0, 1 -> qa, y, R\n",
       "Warning:  d.tm:6: the symbol 'y' is written by a transition but is not in the tape "
       "alphabet; the tile set has no tile to carry it upward\n     6 | q0, 0 -> qa, y, R\n",
       true},
      {"structural characters and blanks",
       "States: q(0, q 1, qa, qr\nStart state: q(0\nAccepting state: qa\nRejecting state: qr\n"
       "Alphabet: a]b\nTransitions:\nq(0, 0 -> q 1, a]b, R\nq 1, a]b -> qa, \x1b, R\n",
       "Warning:  d.tm:1: the name 'q(0' holds '(', which the glues use for their own structure; "
       "two different glues may come out the same\n     1 | States: q(0, q 1, qa, qr\n"
       "Warning:  d.tm:1: the name 'q 1' holds a blank; simulators that read tile files word by "
       "word cut it there\n     1 | States: q(0, q 1, qa, qr\n"
       "Warning:  d.tm:5: the name 'a]b' holds ']', which the glues use for their own structure; "
       "two different glues may come out the same\n     5 | Alphabet: a]b\n"
       "Warning:  d.tm:8: the symbol '\\x1b' is written by a transition but is not in the tape "
       "alphabet; the tile set has no tile to carry it upward\n"
       "     8 | q 1, a]b -> qa, \\x1b, R\n",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded loaded = Load(c.definition);
    bool mustFix = false;
    EXPECT_EQ(Shown(LintDefinition(loaded.machine, loaded.lines), mustFix), c.shown);
    EXPECT_EQ(mustFix, c.mustFix);
  }
}

// A run that stalls the assembly is shown once per state and symbol, with
// the first value whose run meets it: a state without a transition for the
// symbol (the line of a transition into it), or a move left from the
// leftmost cell, which has no tile (the line of the transition that moves).
TEST(LintTest, EachStallingRunOnceWithTheFirstValue) {
  const MachineRun kNone{RunOutcome::kRejected, 1, 1, "", ""};
  const MachineRun kAccepted{RunOutcome::kAccepted, 2, 2, "", ""};
  struct Case {
    const char* name;
    const char* transitions;
    std::vector<MachineRun> runs;
    const char* shown;
  };
  const Case cases[] = {
      {"no transition",
       "q0, 0 -> q0, 0, R\nq0, 1 -> q1, 1, R\nq1, 0 -> qa, 0, R\n",
       {kNone,
        kNone,
        {RunOutcome::kStuck, 3, 3, "q1", "_"},
        kNone,
        {RunOutcome::kStuck, 4, 4, "q1", "_"},
        {RunOutcome::kStuck, 1, 3, "q0", "_"}},
       "Warning:  d.tm:7: state 'q1' has no transition for the symbol '_', which the run on "
       "2 (10) reaches at step 4; the assembly stalls there\n     7 | q0, 1 -> q1, 1, R\n"
       "Warning:  d.tm:6: state 'q0' has no transition for the symbol '_', which the run on "
       "5 (101) reaches at step 2; the assembly stalls there\n     6 | q0, 0 -> q0, 0, R\n"},
      {"a move left off the tape",
       "q0, _ -> q1, _, L\nq1, 0 -> q0, 0, L\nq1, 1 -> qa, 1, L\n",
       {{RunOutcome::kFellOffLeft, 2, 2, "q1", "0"},
        kAccepted,
        {RunOutcome::kFellOffLeft, 4, 3, "q1", "0"}},
       "Warning:  d.tm:7: the transition moves the head left off the tape in the run on 0 "
       "(0) at step 2; the tile set has no tile for that move, so the assembly stalls "
       "there\n     7 | q1, 0 -> q0, 0, L\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded loaded = Load(std::string(kHead) + "Transitions:\n" + c.transitions);
    bool mustFix = false;
    EXPECT_EQ(Shown(LintRuns(loaded.machine, loaded.lines, c.runs), mustFix), c.shown);
    EXPECT_TRUE(mustFix);
  }
}

}  // namespace
}  // namespace brickweave
