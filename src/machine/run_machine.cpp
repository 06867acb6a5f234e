#include "machine/run_machine.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brickweave {
namespace {

// The machine with states and symbols numbered, so that a step is a look-up
// among the few transitions of one state instead of string comparisons. Its
// size follows the transitions, not states times symbols, so that a machine
// of many states and many symbols stays small.
class NumberedMachine {
 public:
  explicit NumberedMachine(const TuringMachine& machine);
  MachineRun Run(std::uint64_t n, std::int64_t stepLimit) const;

 private:
  struct Step {
    std::int32_t read = 0;
    std::int32_t to = 0;
    std::int32_t write = 0;
    bool left = false;
  };

  std::int32_t State(std::string_view name) {
    auto [it, added] = stateIds_.try_emplace(name, static_cast<std::int32_t>(states_.size()));
    if (added) states_.push_back(name);
    return it->second;
  }
  std::int32_t Symbol(std::string_view name) {
    auto [it, added] = symbolIds_.try_emplace(name, static_cast<std::int32_t>(symbols_.size()));
    if (added) symbols_.push_back(name);
    return it->second;
  }
  // The step of `state` on `symbol`, or null when it has none.
  const Step* StepOf(std::int32_t state, std::int32_t symbol) const;

  // Views of the machine's names (and of "0", "1" and "_"): the machine
  // outlives its numbered form.
  std::unordered_map<std::string_view, std::int32_t> stateIds_;
  std::unordered_map<std::string_view, std::int32_t> symbolIds_;
  std::vector<std::string_view> states_;
  std::vector<std::string_view> symbols_;
  std::int32_t zero_ = 0, one_ = 0, blank_ = 0;
  std::int32_t start_ = 0, accepting_ = 0, rejecting_ = 0;
  // The steps of state s are steps_[stepStarts_[s]] up to
  // steps_[stepStarts_[s + 1]], by symbol, one per symbol: the first in the
  // definition.
  std::vector<Step> steps_;
  std::vector<std::size_t> stepStarts_;
};

NumberedMachine::NumberedMachine(const TuringMachine& machine) {
  // The listed states and symbols, and the few that a definition may leave
  // out, without the tables growing on the way.
  stateIds_.reserve(machine.states.size() + 3);
  symbolIds_.reserve(machine.tapeAlphabet.size() + 3);
  zero_ = Symbol("0");
  one_ = Symbol("1");
  blank_ = Symbol("_");
  start_ = State(machine.startState);
  accepting_ = State(machine.acceptingState);
  rejecting_ = State(machine.rejectingState);
  struct Numbered {
    std::int32_t from;
    Step step;
  };
  std::vector<Numbered> numbered;
  numbered.reserve(machine.transitions.size());
  for (const Transition& t : machine.transitions) {
    numbered.push_back(
        {State(t.from), {Symbol(t.read), State(t.to), Symbol(t.write), t.dir == kMoveLeft}});
  }
  // In the order of the definition within each state and symbol, so that the
  // first transition for them is the one kept.
  std::stable_sort(numbered.begin(), numbered.end(), [](const Numbered& a, const Numbered& b) {
    return a.from != b.from ? a.from < b.from : a.step.read < b.step.read;
  });
  stepStarts_.assign(states_.size() + 1, 0);
  steps_.reserve(numbered.size());
  for (std::size_t i = 0; i < numbered.size(); ++i) {
    const Numbered& t = numbered[i];
    if (i > 0 && t.from == numbered[i - 1].from && t.step.read == numbered[i - 1].step.read) {
      continue;
    }
    steps_.push_back(t.step);
    ++stepStarts_[t.from + 1];
  }
  for (std::size_t s = 0; s < states_.size(); ++s) stepStarts_[s + 1] += stepStarts_[s];
}

const NumberedMachine::Step* NumberedMachine::StepOf(std::int32_t state,
                                                     std::int32_t symbol) const {
  const auto first = steps_.begin() + static_cast<std::ptrdiff_t>(stepStarts_[state]);
  const auto last = steps_.begin() + static_cast<std::ptrdiff_t>(stepStarts_[state + 1]);
  const auto found = std::lower_bound(
      first, last, symbol, [](const Step& step, std::int32_t read) { return step.read < read; });
  return found != last && found->read == symbol ? &*found : nullptr;
}

MachineRun NumberedMachine::Run(std::uint64_t n, std::int64_t stepLimit) const {
  std::vector<std::int32_t> tape;
  for (char bit : BinaryForm(n)) tape.push_back(bit == '1' ? one_ : zero_);
  MachineRun run;
  run.cells = static_cast<std::int64_t>(tape.size());
  std::int32_t state = start_;
  std::size_t head = 0;
  for (;;) {
    // The accepting state is tested first: a state that is both accepts.
    if (state == accepting_) {
      run.outcome = RunOutcome::kAccepted;
      return run;
    }
    if (state == rejecting_) {
      run.outcome = RunOutcome::kRejected;
      return run;
    }
    const Step* step = StepOf(state, tape[head]);
    if (run.steps == stepLimit || step == nullptr) {
      run.outcome = run.steps == stepLimit ? RunOutcome::kNoHalt : RunOutcome::kStuck;
      run.state = std::string(states_[state]);
      run.symbol = std::string(symbols_[tape[head]]);
      return run;
    }
    ++run.steps;
    const std::int32_t from = state;
    const std::int32_t read = tape[head];
    state = step->to;
    if (state == accepting_ || state == rejecting_) continue;
    tape[head] = step->write;
    if (!step->left) {
      if (++head == tape.size()) {
        tape.push_back(blank_);
        run.cells = static_cast<std::int64_t>(tape.size());
      }
    } else if (head == 0) {
      run.outcome = RunOutcome::kFellOffLeft;
      run.state = std::string(states_[from]);
      run.symbol = std::string(symbols_[read]);
      return run;
    } else {
      --head;
    }
  }
}

}  // namespace

std::string BinaryForm(std::uint64_t n) {
  if (n == 0) return "0";
  std::string bits;
  for (; n != 0; n >>= 1) bits.insert(bits.begin(), static_cast<char>('0' + (n & 1)));
  return bits;
}

MachineRun RunMachine(const TuringMachine& machine, std::uint64_t n, std::int64_t stepLimit) {
  return NumberedMachine(machine).Run(n, stepLimit);
}

std::vector<MachineRun> RunMachineOnValues(const TuringMachine& machine, std::uint64_t count,
                                           std::int64_t stepLimit) {
  const NumberedMachine numbered(machine);
  std::vector<MachineRun> runs;
  runs.reserve(count);
  for (std::uint64_t n = 0; n < count; ++n) runs.push_back(numbered.Run(n, stepLimit));
  return runs;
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
