#include "machine/lint.h"

#include <gtest/gtest.h>

#include <sstream>

#include "machine/loader.h"

namespace brickweave {
namespace {

TuringMachine Machine(const std::string& text) {
  std::istringstream in(text);
  std::ostringstream console;
  return ParseDefinition(console, in);
}

using Strings = std::vector<std::string>;

TEST(LintTest, DefinitionWarnings) {
  struct Case {
    const char* name;
    const char* definition;
    Strings warnings;
  };
  const Case cases[] = {
      {"clean", "States: q0, qa\nAlphabet: x\nTransitions:\nq0, 0 -> qa, x, R\n", {}},
      {"two transitions for one state and symbol",
       "States: q0, qa\nAlphabet:\nTransitions:\nq0, 0 -> qa, 0, R\nq0, 0 -> q0, 1, R\n"
       "q0, 0 -> q0, 1, L\n",
       {"Warning:  state 'q0' has more than one transition for the symbol '0'; the machine runs "
        "the first, and the tile set holds tiles for each\n"}},
      {"written symbol outside the alphabet",
       "States: q0, qa\nAlphabet:\nTransitions:\nq0, 0 -> qa, y, R\nq0, 1 -> qa, y, R\n",
       {"Warning:  the symbol 'y' is written by a transition but is not in the tape alphabet; the "
        "tile set has no tile to carry it upward\n"}},
      {"structural characters and blanks",
       "States: q(0, q 1, qa\nAlphabet: a]b\nTransitions:\nq(0, 0 -> q 1, a]b, R\n",
       {"Warning:  the name 'q(0' holds '(', which the glues use for their own structure; two "
        "different glues may come out the same\n",
        "Warning:  the name 'q 1' holds a blank; simulators that read tile files word by word cut "
        "it there\n",
        "Warning:  the name 'a]b' holds ']', which the glues use for their own structure; two "
        "different glues may come out the same\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LintDefinition(Machine(c.definition)), c.warnings);
  }
}

TEST(LintTest, EachStuckPairOnceWithTheFirstValue) {
  std::vector<MachineRun> runs(6);
  runs[2] = {RunOutcome::kStuck, 3, 3, "q1", "_"};
  runs[4] = {RunOutcome::kStuck, 4, 4, "q1", "_"};
  runs[5] = {RunOutcome::kStuck, 1, 3, "q0", "1"};
  EXPECT_EQ(LintRuns(runs),
            (Strings{"Warning:  state 'q1' has no transition for the symbol '_', which the run on "
                     "2 (10) reaches at step 4; the assembly stalls there\n",
                     "Warning:  state 'q0' has no transition for the symbol '1', which the run on "
                     "5 (101) reaches at step 2; the assembly stalls there\n"}));
}

}  // namespace
}  // namespace brickweave
