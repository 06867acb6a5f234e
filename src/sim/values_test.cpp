#include "sim/values.h"

#include <gtest/gtest.h>

namespace brickweave {
namespace {

// The one rule behind every "agree", the summaries and the exit status: the
// assembly's answer against the machine's, a value cut short by the tile
// limit told apart unless the machine gives no answer on it.
TEST(ValuesTest, VerdictOfAnAnswer) {
  struct Case {
    const char* name;
    TileAnswer answer;
    bool notReached;
    bool machine;  // else no -tm
    RunOutcome outcome;
    Verdict verdict;
  };
  const Case cases[] = {
      {"accept, machine accepts", TileAnswer::kAccept, false, true, RunOutcome::kAccepted,
       Verdict::kAgrees},
      {"reject, machine rejects", TileAnswer::kReject, false, true, RunOutcome::kRejected,
       Verdict::kAgrees},
      {"accept, machine rejects", TileAnswer::kAccept, false, true, RunOutcome::kRejected,
       Verdict::kDisagrees},
      {"an answer where the machine has none", TileAnswer::kAccept, false, true,
       RunOutcome::kNoHalt, Verdict::kDisagrees},
      {"another colour", TileAnswer::kOtherColour, false, true, RunOutcome::kAccepted,
       Verdict::kDisagrees},
      {"stalled", TileAnswer::kNone, false, true, RunOutcome::kAccepted, Verdict::kDisagrees},
      {"cut short by the limit", TileAnswer::kNone, true, true, RunOutcome::kAccepted,
       Verdict::kNotReached},
      {"cut short, but no limit makes it agree", TileAnswer::kNone, true, true, RunOutcome::kStuck,
       Verdict::kDisagrees},
      {"without -tm, any answer", TileAnswer::kReject, false, false, RunOutcome::kNoHalt,
       Verdict::kAgrees},
      {"without -tm, another colour", TileAnswer::kOtherColour, false, false, RunOutcome::kNoHalt,
       Verdict::kDisagrees},
      {"without -tm, cut short", TileAnswer::kNone, true, false, RunOutcome::kNoHalt,
       Verdict::kNotReached},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MachineRun run;
    run.outcome = c.outcome;
    const AssemblyAnswer answer{c.answer, "", c.notReached};
    EXPECT_EQ(VerdictOf(answer, c.machine ? &run : nullptr), c.verdict);
  }
}

// The abstract run's status over its tile sets: 1 for a value that
// disagrees or a conflict in any of them, else 3 when a value is not
// reached, else 0; a tile set whose results are not read fails only a run
// with a machine to compare with.
TEST(ValuesTest, StatusOfTheAbstractRun) {
  const AssemblyAnswer agrees{TileAnswer::kAccept, "accept", false};
  const AssemblyAnswer notReached{TileAnswer::kNone, "not reached", true};
  const AssemblyAnswer stalled{TileAnswer::kNone, "stalled", false};
  auto set = [](std::vector<AssemblyAnswer> answers, std::uint64_t mismatches = 0) {
    GrownTileSet grown;
    grown.layout = answers.empty() ? Layout::kUnknown : Layout::kRotated;
    grown.answers = std::move(answers);
    grown.mismatches = mismatches;
    return grown;
  };
  struct Case {
    const char* name;
    bool machine;
    std::vector<GrownTileSet> grown;
    int status;
  };
  const Case cases[] = {
      {"all agree", false, {set({agrees, agrees}), set({agrees, agrees})}, kStatusGood},
      {"one not reached",
       false,
       {set({agrees, notReached}), set({agrees, agrees})},
       kStatusNotReached},
      {"not reached, then one stalled",
       false,
       {set({agrees, notReached}), set({stalled, agrees})},
       kStatusFailed},
      {"stalled, then not reached",
       false,
       {set({stalled, agrees}), set({agrees, notReached})},
       kStatusFailed},
      {"a mismatch", false, {set({agrees, agrees}, 1)}, kStatusFailed},
      {"no results read, no machine", false, {set({})}, kStatusGood},
      {"no results read, with a machine", true, {set({})}, kStatusFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MachineRuns machine;
    machine.given = c.machine;
    machine.runs.assign(2, MachineRun{});
    for (MachineRun& run : machine.runs) run.outcome = RunOutcome::kAccepted;
    EXPECT_EQ(AbstractStatus(machine, c.grown), c.status);
  }
}

}  // namespace
}  // namespace brickweave
