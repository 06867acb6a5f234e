/*
 * Groups a machine's transitions by the state they leave and answers halt look-ups from that
 * grouping. The constructor fills states_ in two passes; the queries then only read it, so an
 * unknown state or symbol gives the empty list or kNone and adds no entry.
 */
#include "construct/templates/transition_index.h"

namespace brickweave {
namespace {

Halt HaltOf(const Transition& t, const TuringMachine& machine) {
  return HaltOfTaking(t.to == machine.acceptingState, t.to == machine.rejectingState);
}

// Leaving returns a reference, so its empty answer needs an object that outlives the call.
const std::vector<const Transition*> kNoTransitions;

}  // namespace

TransitionIndex::TransitionIndex(const TuringMachine& machine) {
  const std::vector<Transition>& transitions = machine.transitions;
  std::vector<Halt> taken(transitions.size());
  std::vector<Halts*> halts(transitions.size());
  for (std::size_t i = 0; i < transitions.size(); ++i) {
    const Transition& t = transitions[i];
    State& state = states_[t.from];
    state.leaving.push_back(&t);
    // Later insertions may rehash the maps, but unordered_map leaves its elements in place, so the
    // pointers saved here stay valid.
    halts[i] = &state.byRead[t.read];
    taken[i] = HaltOf(t, machine);
    // Each later halting transition overwrites this: accept then reject for one pair leaves
    // kReject.
    if (taken[i] != Halt::kNone) halts[i]->last = taken[i];
  }
  std::vector<std::size_t> leaving;
  std::vector<Halt> first(transitions.size());
  for (const auto& [name, state] : states_) {
    leaving.clear();
    for (const Transition* t : state.leaving) {
      leaving.push_back(static_cast<std::size_t>(t - transitions.data()));
    }
    DecideFirstHalts(
        std::span<const std::size_t>(leaving), transitions, [&](std::size_t i) { return taken[i]; },
        first);
    // Transitions of one pair share a Halts and get equal answers, so repeated writes agree.
    for (const std::size_t i : leaving) halts[i]->first = first[i];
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
