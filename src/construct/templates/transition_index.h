#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "machine/turing_machine.h"

namespace brickweave {

// What a transition signals one step ahead: that the machine halts there.
enum class Halt { kNone, kAccept, kReject };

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

  // Of the transitions for (state, read) in stored order, the first whose
  // to-state is the accepting or the rejecting state decides (accepting
  // tested first); kNone when no such transition exists.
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
