#include "machine/run_machine.h"

#include <string_view>
#include <unordered_map>
#include <vector>

namespace brickweave {
namespace {

// The machine with states and symbols numbered, so that a step is one table
// look-up instead of string comparisons.
struct NumberedMachine {
  static constexpr std::int32_t kNone = -1;

  struct Step {
    std::int32_t to = kNone;  // kNone: no transition
    std::int32_t write = 0;
    bool left = false;
  };

  std::unordered_map<std::string, std::int32_t> stateIds;
  std::unordered_map<std::string, std::int32_t> symbolIds;
  std::vector<std::string> symbols;
  std::vector<std::string> states;
  std::vector<Step> steps;  // by state * symbolCount + symbol, sized at the end

  std::int32_t State(const std::string& name) {
    auto [it, added] = stateIds.try_emplace(name, static_cast<std::int32_t>(states.size()));
    if (added) states.push_back(name);
    return it->second;
  }
  std::int32_t Symbol(const std::string& name) {
    auto [it, added] = symbolIds.try_emplace(name, static_cast<std::int32_t>(symbols.size()));
    if (added) symbols.push_back(name);
    return it->second;
  }
};

}  // namespace

std::string BinaryForm(std::uint64_t n) {
  if (n == 0) return "0";
  std::string bits;
  for (; n != 0; n >>= 1) bits.insert(bits.begin(), static_cast<char>('0' + (n & 1)));
  return bits;
}

MachineRun RunMachine(const TuringMachine& machine, std::uint64_t n, std::int64_t stepLimit) {
  NumberedMachine m;
  const std::int32_t zero = m.Symbol("0");
  const std::int32_t one = m.Symbol("1");
  const std::int32_t blank = m.Symbol("_");
  const std::int32_t start = m.State(machine.startState);
  const std::int32_t accepting = m.State(machine.acceptingState);
  const std::int32_t rejecting = m.State(machine.rejectingState);
  struct Numbered {
    std::int32_t from, read, to, write;
    bool left;
  };
  std::vector<Numbered> numbered;
  numbered.reserve(machine.transitions.size());
  for (const Transition& t : machine.transitions) {
    numbered.push_back(
        {m.State(t.from), m.Symbol(t.read), m.State(t.to), m.Symbol(t.write), t.dir == kMoveLeft});
  }
  const std::size_t symbolCount = m.symbols.size();
  m.steps.resize(m.states.size() * symbolCount);
  for (const Numbered& t : numbered) {
    NumberedMachine::Step& step = m.steps[t.from * symbolCount + t.read];
    if (step.to == NumberedMachine::kNone) step = {t.to, t.write, t.left};
  }

  std::vector<std::int32_t> tape;
  for (char bit : BinaryForm(n)) tape.push_back(bit == '1' ? one : zero);
  MachineRun run;
  run.cells = static_cast<std::int64_t>(tape.size());
  std::int32_t state = start;
  std::size_t head = 0;
  for (;;) {
    // The accepting state is tested first: a state that is both accepts.
    if (state == accepting) {
      run.outcome = RunOutcome::kAccepted;
      return run;
    }
    if (state == rejecting) {
      run.outcome = RunOutcome::kRejected;
      return run;
    }
    if (run.steps == stepLimit) {
      run.outcome = RunOutcome::kNoHalt;
      return run;
    }
    const NumberedMachine::Step& step = m.steps[state * symbolCount + tape[head]];
    if (step.to == NumberedMachine::kNone) {
      run.outcome = RunOutcome::kStuck;
      run.state = m.states[state];
      run.symbol = m.symbols[tape[head]];
      return run;
    }
    ++run.steps;
    const std::int32_t from = state;
    const std::int32_t read = tape[head];
    state = step.to;
    if (state == accepting || state == rejecting) continue;
    tape[head] = step.write;
    if (!step.left) {
      if (++head == tape.size()) {
        tape.push_back(blank);
        run.cells = static_cast<std::int64_t>(tape.size());
      }
    } else if (head == 0) {
      run.outcome = RunOutcome::kFellOffLeft;
      run.state = m.states[from];
      run.symbol = m.symbols[read];
      return run;
    } else {
      --head;
    }
  }
}

std::string DescribeRun(const MachineRun& run) {
  const std::string steps = std::to_string(run.steps);
  switch (run.outcome) {
    case RunOutcome::kAccepted:
      return "accept";
    case RunOutcome::kRejected:
      return "reject";
    case RunOutcome::kStuck:
      return "stuck in " + run.state + " on '" + run.symbol + "' at step " +
             std::to_string(run.steps + 1);
    case RunOutcome::kFellOffLeft:
      return "moves left off the tape at step " + steps;
    case RunOutcome::kNoHalt:
      return "no halt within " + steps + " steps";
  }
  return "";
}

}  // namespace brickweave
