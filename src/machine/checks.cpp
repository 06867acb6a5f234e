/*
 * Judges a Turing machine definition before a generation run uses it, stopping at the first fault.
 * CheckSpecialStates throws its message as a Fatal, while CheckDefinition and its helpers print
 * theirs on the console and return false, which CheckLoadedDefinition turns into a Fatal. The
 * order of the checks decides which message a user sees: special states, empty parts, reserved
 * characters, transitions, then glue symbols.
 */
#include "machine/checks.h"

#include <string_view>

#include "machine/loader.h"
#include "support/fatal.h"

namespace brickweave {
namespace {

constexpr const char* kNoAccepting = "Error:  No accepting state specified for Turing machine!\n";
constexpr const char* kNoRejecting = "Error:  No rejecting state specified for Turing machine!\n";
constexpr const char* kNoStart = "Error:  No start state specified for Turing machine!\n";
constexpr const char* kStartUnknown = "Error:  Start state is not defined in the set of states!\n";
constexpr const char* kAcceptingUnknown =
    "Error:  Accepting state is not defined in the set of states!\n";
constexpr const char* kRejectingUnknown =
    "Error:  Rejecting state is not defined in the set of states!\n";
constexpr const char* kNoAlphabet = "Error:  No alphabet symbols specified for Turing machine!\n";
constexpr const char* kNoStates = "Error:  No states specified for Turing machine!\n";
constexpr const char* kNoTransitions = "Error:  No transitions specified for Turning machine!\n";
constexpr const char* kReservedInSymbol =
    "\nError: '%s' is a reserved character and cannot be used in the input alphabet.\n";
constexpr const char* kReservedInState =
    "\nError: '%s' is a reserved character and cannot be used in the name of a state.\n";
constexpr const char* kGlueSymbol =
    "\nError:  The tape symbol '%s' cannot be used: its glues would equal the counter or result "
    "glues of the tile set.\n";

// Symbols whose "{a}({m})" glue is also "~({m})", "ACCEPT({m})" or
// "REJECT({m})".
bool IsGlueSymbol(std::string_view symbol) {
  // Compares the whole symbol and its case, so "ACCEPTED" and "accept" pass.
  return symbol == "~" || symbol == "ACCEPT" || symbol == "REJECT";
}

}  // namespace

void CheckSpecialStates(const TuringMachine& machine) {
  if (machine.acceptingState.empty()) throw Fatal(kNoAccepting);
  if (machine.rejectingState.empty()) throw Fatal(kNoRejecting);
  if (machine.startState.empty()) throw Fatal(kNoStart);
  // One pass fills three flags and the throws wait until it ends; throwing inside the loop would
  // make the message depend on the order of the states. One name may set several flags, so
  // accepting and rejecting may be the same state.
  bool start = false;
  bool accepting = false;
  bool rejecting = false;
  for (const std::string& state : machine.states) {
    start = start || state == machine.startState;
    accepting = accepting || state == machine.acceptingState;
    rejecting = rejecting || state == machine.rejectingState;
  }
  if (!start) throw Fatal(kStartUnknown);
  if (!accepting) throw Fatal(kAcceptingUnknown);
  if (!rejecting) throw Fatal(kRejectingUnknown);
}

bool CheckAlphabet(std::ostream& console, const TuringMachine& machine) {
  for (const std::string& symbol : machine.tapeAlphabet) {
    // The blank is itself a reserved character, so a listed "_" would fail without this skip. The
    // exemption is for the exact symbol: "__" goes on to the search and is refused.
    if (symbol == "_") continue;
    for (const char* reserved : ReservedCharacters) {
      if (symbol.find(reserved) != std::string::npos) {
        console << Format(kReservedInSymbol, symbol);
        return false;
      }
    }
  }
  return true;
}

bool CheckStateName(std::ostream& console, const std::string& name) {
  // The table is the outer loop, so its order picks the character named, not the position in the
  // name.
  for (const char* reserved : ReservedCharacters) {
    if (name.find(reserved) != std::string::npos) {
      console << Format(kReservedInState, reserved);
      return false;
    }
  }
  return true;
}

bool CheckStateNames(std::ostream& console, const TuringMachine& machine) {
  for (const std::string& name : machine.states) {
    if (!CheckStateName(console, name)) return false;
  }
  return true;
}

bool CheckGlueSymbols(std::ostream& console, const TuringMachine& machine) {
  // True means refused, the reverse of the enclosing function's result.
  auto refuse = [&console](const std::string& symbol) {
    if (!IsGlueSymbol(symbol)) return false;
    console << Format(kGlueSymbol, symbol);
    return true;
  };
  for (const std::string& symbol : machine.tapeAlphabet) {
    if (refuse(symbol)) return false;
  }
  // Transitions are searched too because their symbols need not be listed: CheckTransition gets
  // one transition and no alphabet to compare it with.
  for (const Transition& t : machine.transitions) {
    if (refuse(t.read) || refuse(t.write)) return false;
  }
  return true;
}

bool CheckDefinition(std::ostream& console, const TuringMachine& machine) {
  // After CheckSpecialStates has passed, neither this test nor the one for empty states can fail,
  // since the start state was found among the states. They matter to a caller that uses
  // CheckDefinition alone.
  if (machine.startState.empty()) {
    console << kNoStart;
    return false;
  }
  if (machine.tapeAlphabet.empty()) {
    console << kNoAlphabet;
    return false;
  }
  if (machine.states.empty()) {
    console << kNoStates;
    return false;
  }
  if (machine.transitions.empty()) {
    console << kNoTransitions;
    return false;
  }
  if (!CheckAlphabet(console, machine)) return false;
  if (!CheckStateNames(console, machine)) return false;
  for (const Transition& t : machine.transitions) {
    if (!CheckTransition(console, t)) return false;
  }
  // Runs last, so a reserved character or a bad transition is reported ahead of a glue clash.
  return CheckGlueSymbols(console, machine);
}

TuringMachine LoadCheckedDefinition(std::ostream& console, const std::string& definitionFile) {
  TuringMachine machine = LoadDefinition(console, definitionFile);
  CheckLoadedDefinition(console, machine);
  return machine;
}

void CheckLoadedDefinition(std::ostream& console, const TuringMachine& machine) {
  CheckSpecialStates(machine);
  if (!CheckDefinition(console, machine)) {
    // The specific message is on the console by now; the exception carries just the closing line.
    throw Fatal("Error:  Invalid Turing machine definition!\n");
  }
}

}  // namespace brickweave
