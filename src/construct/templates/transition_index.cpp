#include "construct/templates/transition_index.h"

namespace brickweave {
namespace {

// Accepting is tested before rejecting, so a state that is both accepts.
Halt HaltOf(const Transition& t, const TuringMachine& machine) {
  if (t.to == machine.acceptingState) return Halt::kAccept;
  if (t.to == machine.rejectingState) return Halt::kReject;
  return Halt::kNone;
}

const std::vector<const Transition*> kNoTransitions;

}  // namespace

TransitionIndex::TransitionIndex(const TuringMachine& machine) {
  for (const Transition& t : machine.transitions) {
    State& state = states_[t.from];
    state.leaving.push_back(&t);
    Halts& halts = state.byRead[t.read];
    const Halt halt = HaltOf(t, machine);
    if (halt == Halt::kNone) continue;
    if (halts.first == Halt::kNone) halts.first = halt;
    halts.last = halt;
  }
}

const std::vector<const Transition*>& TransitionIndex::Leaving(const std::string& state) const {
  const auto found = states_.find(state);
  return found == states_.end() ? kNoTransitions : found->second.leaving;
}

const TransitionIndex::Halts* TransitionIndex::Find(const std::string& state,
                                                    const std::string& read) const {
  const auto found = states_.find(state);
  if (found == states_.end()) return nullptr;
  const auto halts = found->second.byRead.find(read);
  return halts == found->second.byRead.end() ? nullptr : &halts->second;
}

Halt TransitionIndex::FirstHalt(const std::string& state, const std::string& read) const {
  const Halts* halts = Find(state, read);
  return halts ? halts->first : Halt::kNone;
}

Halt TransitionIndex::LastHalt(const std::string& state, const std::string& read) const {
  const Halts* halts = Find(state, read);
  return halts ? halts->last : Halt::kNone;
}

}  // namespace brickweave
