#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/turing_machine.h"

namespace brickweave {

// How a run of the machine ended.
enum class RunOutcome {
  kAccepted,     // entered the accepting state
  kRejected,     // entered the rejecting state
  kStuck,        // no transition for the state and the symbol under the head
  kFellOffLeft,  // a transition moved the head left from the leftmost cell
  kNoHalt,       // still running when the step limit was reached
};

// The end of one run.
struct MachineRun {
  RunOutcome outcome = RunOutcome::kNoHalt;
  // Transitions applied; with kFellOffLeft the last one is the move off the
  // tape, with kNoHalt the limit.
  std::int64_t steps = 0;
  // Tape cells the run used: the input, and the blank cells the head reached.
  std::int64_t cells = 0;
  // With kStuck, the state and the symbol that have no transition; with
  // kFellOffLeft, those of the transition that moved off the tape; with
  // kNoHalt, those under the head when the limit was reached.
  std::string state;
  std::string symbol;
};

// The binary form of n as the tile set's counter holds it: most significant
// bit first, "0" for 0.
std::string BinaryForm(std::uint64_t n);

// Runs the machine on the binary form of n: head on the leftmost cell in the
// start state, blank "_" to the right, at most `stepLimit` transitions. Of
// several transitions for one state and symbol the first in the definition
// applies. A transition into the accepting or the rejecting state ends the run
// before its move, because the tile set shows the result as soon as that
// transition is chosen. Cannot fail.
MachineRun RunMachine(const TuringMachine& machine, std::uint64_t n, std::int64_t stepLimit);

// The runs on 0 to count - 1, as RunMachine makes each (`runs[n]` is the run
// on n), with the machine's table made once for all of them: memory and the
// time before the first step follow the number of transitions.
std::vector<MachineRun> RunMachineOnValues(const TuringMachine& machine, std::uint64_t count,
                                           std::int64_t stepLimit);

// The outcome in words, as the report prints it: "accept", "reject",
// "stuck in q1 on '_' at step 4" (no transition for the fourth step), "moves left off the tape at
// step 3", "no halt within 1000 steps".
std::string DescribeRun(const MachineRun& run);

}  // namespace brickweave
