#include "machine/lint.h"

#include <map>
#include <set>

#include "support/fatal.h"

namespace brickweave {
namespace {

constexpr const char* kTwoTransitions =
    "Warning:  state '%s' has more than one transition for the symbol '%s'; the machine runs the "
    "first, and the tile set holds tiles for each\n";
constexpr const char* kUnlistedSymbol =
    "Warning:  the symbol '%s' is written by a transition but is not in the tape alphabet; the "
    "tile set has no tile to carry it upward\n";
constexpr const char* kStructuralCharacter =
    "Warning:  the name '%s' holds '%s', which the glues use for their own structure; two "
    "different glues may come out the same\n";
constexpr const char* kBlankInName =
    "Warning:  the name '%s' holds a blank; simulators that read tile files word by word cut it "
    "there\n";
constexpr const char* kNoTransition = "Warning:  state '%s' has no transition for the symbol '%s'";
constexpr const char* kNoTransitionReached =
    ", which the run on %s reaches at step %s; the assembly stalls there\n";

constexpr const char* kStructuralCharacters[] = {"(", ")", "~", "[", "]", ","};

}  // namespace

std::vector<std::string> LintDefinition(const TuringMachine& machine) {
  std::vector<std::string> warnings;
  std::map<std::pair<std::string, std::string>, int> transitionsPerPair;
  for (const Transition& t : machine.transitions) {
    if (++transitionsPerPair[{t.from, t.read}] == 2) {
      warnings.push_back(Format(kTwoTransitions, t.from, t.read));
    }
  }
  const std::set<std::string> alphabet(machine.tapeAlphabet.begin(), machine.tapeAlphabet.end());
  std::set<std::string> reported;
  for (const Transition& t : machine.transitions) {
    if (alphabet.count(t.write) == 0 && reported.insert(t.write).second) {
      warnings.push_back(Format(kUnlistedSymbol, t.write));
    }
  }
  // Every name once, in the order the definition first shows it.
  std::vector<const std::string*> names;
  std::set<std::string> seen;
  auto add = [&](const std::string& name) {
    if (seen.insert(name).second) names.push_back(&name);
  };
  for (const std::string& state : machine.states) add(state);
  for (const std::string& symbol : machine.tapeAlphabet) add(symbol);
  for (const Transition& t : machine.transitions) {
    add(t.from);
    add(t.read);
    add(t.to);
    add(t.write);
  }
  for (const std::string* name : names) {
    for (const char* c : kStructuralCharacters) {
      if (name->find(c) != std::string::npos) {
        warnings.push_back(Format(kStructuralCharacter, *name, c));
        break;
      }
    }
    if (name->find(' ') != std::string::npos) warnings.push_back(Format(kBlankInName, *name));
  }
  return warnings;
}

std::vector<std::string> LintRuns(const std::vector<MachineRun>& runs) {
  std::vector<std::string> warnings;
  std::set<std::pair<std::string, std::string>> reported;
  for (std::size_t n = 0; n < runs.size(); ++n) {
    const MachineRun& run = runs[n];
    if (run.outcome == RunOutcome::kStuck && reported.insert({run.state, run.symbol}).second) {
      warnings.push_back(Format(kNoTransition, run.state, run.symbol) +
                         Format(kNoTransitionReached,
                                std::to_string(n) + " (" + BinaryForm(n) + ")",
                                std::to_string(run.steps + 1)));
    }
  }
  return warnings;
}

}  // namespace brickweave
