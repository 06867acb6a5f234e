#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "machine/turing_machine.h"

namespace brickweave {

// What a transition signals one step ahead: that the machine halts there.
enum class Halt { kNone, kAccept, kReject };

// The halt of taking a transition into a state that is, or is not, the
// accepting and the rejecting state: accepting is tested first, so a state
// that is both accepts.
constexpr Halt HaltOfTaking(bool toAccepting, bool toRejecting) {
  if (toAccepting) return Halt::kAccept;
  if (toRejecting) return Halt::kReject;
  return Halt::kNone;
}

// The first-halting-transition rule, the one place it is written: the
// machine halts reading `read` in a state where, of the state's transitions
// for `read` in stored order, the first that halts (HaltOfTaking) says so.
//
// `leaving` lists the transitions of one from-state in stored order, as
// indices into `transitions`; `haltOf(i)` is the halt of taking transition
// i. Sets halts[u], for each u of `leaving`, to the halt of the state
// reading transitions[u].read. Looks nothing up for a state without a
// halting transition, and compares symbols for a few.
template <typename Index, typename HaltOf>
void DecideFirstHalts(std::span<const Index> leaving, const std::vector<Transition>& transitions,
                      HaltOf haltOf, std::vector<Halt>& halts) {
  // A state with more halting transitions than this finds the first for
  // each symbol through a table instead of a scan.
  constexpr std::size_t kFewHalting = 8;
  std::array<Index, kFewHalting> few{};
  std::size_t halting = 0;
  for (const Index u : leaving) {
    if (haltOf(u) == Halt::kNone) continue;
    if (halting < kFewHalting) few[halting] = u;
    ++halting;
  }
  if (halting == 0) {
    for (const Index u : leaving) halts[u] = Halt::kNone;
    return;
  }
  if (halting <= kFewHalting) {
    for (const Index u : leaving) {
      halts[u] = Halt::kNone;
      for (std::size_t h = 0; h < halting; ++h) {
        if (transitions[few[h]].read == transitions[u].read) {
          halts[u] = haltOf(few[h]);
          break;
        }
      }
    }
    return;
  }
  std::unordered_map<std::string_view, Halt> first;
  for (const Index u : leaving) {
    if (const Halt halt = haltOf(u); halt != Halt::kNone)
      first.try_emplace(transitions[u].read, halt);
  }
  for (const Index u : leaving) {
    const auto found = first.find(transitions[u].read);
    halts[u] = found != first.end() ? found->second : Halt::kNone;
  }
}

// The transitions of a machine grouped by from-state and by (from-state, read
// symbol), built in one pass, so that the halting glue of a template costs a
// look-up instead of a walk over every transition. Duplicated and
// nondeterministic entries are kept in stored order. Holds pointers into the
// machine, which must outlive it and stay unchanged.
class TransitionIndex {
 public:
  explicit TransitionIndex(const TuringMachine& machine);

  // The transitions whose from-state is `state`, in stored order; empty when
  // there are none (a state named nowhere included).
  const std::vector<const Transition*>& Leaving(const std::string& state) const;

  // The halt of `state` reading `read` by DecideFirstHalts; kNone when no
  // transition for them halts.
  Halt FirstHalt(const std::string& state, const std::string& read) const;

  // As FirstHalt, but the last such transition decides.
  Halt LastHalt(const std::string& state, const std::string& read) const;

 private:
  struct Halts {
    Halt first = Halt::kNone;
    Halt last = Halt::kNone;
  };
  struct State {
    std::vector<const Transition*> leaving;
    std::unordered_map<std::string, Halts> byRead;
  };
  const Halts* Find(const std::string& state, const std::string& read) const;

  std::unordered_map<std::string, State> states_;
};

}  // namespace brickweave
