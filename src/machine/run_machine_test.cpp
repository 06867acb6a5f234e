#include "machine/run_machine.h"

#include <gtest/gtest.h>

#include <sstream>

#include "machine/loader.h"

namespace brickweave {
namespace {

TuringMachine Machine(const std::string& transitions, const std::string& start = "q0") {
  std::istringstream in("States: q0, q1, q2, qa, qr\nStart state: " + start +
                        "\nAccepting state: qa\nRejecting state: qr\nTransitions:\n" + transitions);
  std::ostringstream console;
  return ParseDefinition(console, in);
}

// Runs to the end of the input, steps back and looks at the last bit.
const char* const kOdd =
    "q0, 0 -> q0, 0, R\nq0, 1 -> q0, 1, R\nq0, _ -> q1, _, L\n"
    "q1, 1 -> qa, 1, R\nq1, 0 -> qr, 0, R\n";

TEST(RunMachineTest, Outcomes) {
  struct Case {
    const char* name;
    std::string transitions;
    std::uint64_t n;
    std::int64_t limit;
    RunOutcome outcome;
    std::int64_t steps;
    std::int64_t cells;
    const char* description;
  };
  const Case cases[] = {
      {"odd accepts 5", kOdd, 5, 100, RunOutcome::kAccepted, 5, 4, "accept"},
      {"odd rejects 0, the single cell 0", kOdd, 0, 100, RunOutcome::kRejected, 3, 2, "reject"},
      {"no transition for the last bit",
       "q0, 0 -> q0, 0, R\nq0, 1 -> q0, 1, R\nq0, _ -> q1, _, L\nq1, 1 -> qa, 1, R\n", 2, 100,
       RunOutcome::kStuck, 3, 3, "stuck in q1 on '0' at step 4"},
      {"second step back from a one-bit input",
       "q0, 0 -> q0, 0, R\nq0, 1 -> q0, 1, R\nq0, _ -> q1, _, L\nq1, 1 -> q2, 1, L\n"
       "q1, 0 -> q2, 0, L\nq2, 1 -> qa, 1, R\nq2, 0 -> qr, 0, R\n",
       1, 100, RunOutcome::kFellOffLeft, 3, 2, "moves left off the tape at step 3"},
      {"the same machine on a two-bit input",
       "q0, 0 -> q0, 0, R\nq0, 1 -> q0, 1, R\nq0, _ -> q1, _, L\nq1, 1 -> q2, 1, L\n"
       "q1, 0 -> q2, 0, L\nq2, 1 -> qa, 1, R\nq2, 0 -> qr, 0, R\n",
       2, 100, RunOutcome::kAccepted, 5, 3, "accept"},
      {"runs right forever", "q0, 1 -> q1, 1, R\nq1, _ -> q1, _, R\n", 1, 50, RunOutcome::kNoHalt,
       50, 51, "no halt within 50 steps"},
      {"a limit of zero steps", kOdd, 1, 0, RunOutcome::kNoHalt, 0, 1, "no halt within 0 steps"},
      {"the halting transition's move left is not made", "q0, 1 -> qa, 1, L\n", 1, 100,
       RunOutcome::kAccepted, 1, 1, "accept"},
      {"of two transitions for one state and symbol the first applies",
       "q0, 1 -> qr, 1, R\nq0, 1 -> qa, 1, R\n", 1, 100, RunOutcome::kRejected, 1, 1, "reject"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MachineRun run = RunMachine(Machine(c.transitions), c.n, c.limit);
    EXPECT_EQ(run.outcome, c.outcome);
    EXPECT_EQ(run.steps, c.steps);
    EXPECT_EQ(run.cells, c.cells);
    EXPECT_EQ(DescribeRun(run), c.description);
  }
}

// The state and the symbol of the transition that moved off, so that the
// definition's line can be shown.
TEST(RunMachineTest, TheMoveOffTheTapeNamesItsTransition) {
  const TuringMachine machine = Machine(
      "q0, 0 -> q0, 0, R\nq0, 1 -> q0, 1, R\nq0, _ -> q1, _, L\nq1, 1 -> q2, 1, L\n"
      "q1, 0 -> q2, 0, L\n");
  for (const auto& [n, symbol] : {std::pair{0, "0"}, std::pair{1, "1"}}) {
    SCOPED_TRACE(n);
    const MachineRun run = RunMachine(machine, n, 100);
    EXPECT_EQ(run.outcome, RunOutcome::kFellOffLeft);
    EXPECT_EQ(run.state, "q1");
    EXPECT_EQ(run.symbol, symbol);
  }
}

// At the limit, the state and the symbol under the head: the line of the
// transition the run would take next can be shown.
TEST(RunMachineTest, TheStepLimitNamesTheStateAndTheSymbolUnderTheHead) {
  const MachineRun run = RunMachine(Machine("q0, 1 -> q1, 1, R\nq1, _ -> q1, _, R\n"), 1, 50);
  EXPECT_EQ(run.outcome, RunOutcome::kNoHalt);
  EXPECT_EQ(run.state, "q1");
  EXPECT_EQ(run.symbol, "_");
}

// The table made once serves every value alike, and a state with many
// symbols finds each, the first transition for a symbol winning.
TEST(RunMachineTest, OnValuesAsEachRunAlone) {
  std::string transitions;
  for (int i = 0; i < 500; ++i) {
    transitions += "q0, x" + std::to_string(i) + " -> q0, x" + std::to_string(i) + ", R\n";
    if (i == 137) transitions += "q0, 1 -> q1, 1, R\n";
    if (i == 311) transitions += "q0, 0 -> q0, 0, R\nq0, 1 -> qr, 1, R\n";
  }
  transitions += "q1, 0 -> q0, 0, R\nq1, 1 -> q1, 1, R\nq0, _ -> qa, _, R\nq1, _ -> q1, _, R\n";
  const TuringMachine machine = Machine(transitions);
  const std::vector<MachineRun> runs = RunMachineOnValues(machine, 16, 40);
  ASSERT_EQ(runs.size(), 16u);
  for (std::uint64_t n = 0; n < runs.size(); ++n) {
    SCOPED_TRACE(n);
    const MachineRun alone = RunMachine(machine, n, 40);
    EXPECT_EQ(runs[n].outcome, alone.outcome);
    EXPECT_EQ(runs[n].steps, alone.steps);
    EXPECT_EQ(runs[n].cells, alone.cells);
    EXPECT_EQ(runs[n].state, alone.state);
    EXPECT_EQ(runs[n].symbol, alone.symbol);
  }
  // A 1 read in q0 leads to q1 (the later transition to qr never applies),
  // and q1 runs right forever once it meets the blank; a 0 after it leads
  // back to q0, which accepts at the blank.
  EXPECT_EQ(DescribeRun(runs[0]), "accept");
  EXPECT_EQ(DescribeRun(runs[1]), "no halt within 40 steps");
  EXPECT_EQ(DescribeRun(runs[2]), "accept");
  EXPECT_EQ(DescribeRun(runs[3]), "no halt within 40 steps");
}

TEST(RunMachineTest, StartInTheAcceptingStateAcceptsAtOnce) {
  const MachineRun run = RunMachine(Machine(kOdd, "qa"), 6, 100);
  EXPECT_EQ(run.outcome, RunOutcome::kAccepted);
  EXPECT_EQ(run.steps, 0);
}

TEST(RunMachineTest, BinaryForm) {
  EXPECT_EQ(BinaryForm(0), "0");
  EXPECT_EQ(BinaryForm(1), "1");
  EXPECT_EQ(BinaryForm(6), "110");
  EXPECT_EQ(BinaryForm(~std::uint64_t{0}), std::string(64, '1'));
}

}  // namespace
}  // namespace brickweave
