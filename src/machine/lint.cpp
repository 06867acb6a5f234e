#include "machine/lint.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "support/fatal.h"

namespace brickweave {
namespace {

constexpr const char* kTwoTransitions =
    "state '%s' has more than one transition for the symbol '%s'; the machine runs the first, "
    "and the tile set holds tiles for each";
constexpr const char* kUnlistedSymbol =
    "the symbol '%s' is written by a transition but is not in the tape alphabet; the tile set "
    "has no tile to carry it upward";
constexpr const char* kStructuralCharacter =
    "the name '%s' holds '%s', which the glues use for their own structure; two different glues "
    "may come out the same";
constexpr const char* kBlankInName =
    "the name '%s' holds a blank; simulators that read tile files word by word cut it there";
constexpr const char* kNoTransition = "state '%s' has no transition for the symbol '%s'";
constexpr const char* kNoTransitionReached =
    ", which the run on %s reaches at step %s; the assembly stalls there";
constexpr const char* kMovesOffTape =
    "the transition moves the head left off the tape in the run on %s at step %s; the tile set "
    "has no tile for that move, so the assembly stalls there";
constexpr const char* kNotAKeyword = "'%s' is no keyword, so the line is ignored";
constexpr const char* kDidYouMean = "; did you mean '%s'?";
constexpr const char* kIndentedKeyword =
    "a keyword line begins in the first column; indented, the line is ignored";
constexpr const char* kTransitionOutside =
    "a transition outside the transitions section is ignored; it belongs after 'Transitions:' "
    "with no other keyword line between";
constexpr const char* kBadDirection =
    "the transition is dropped: its direction is not R, r, L or l";
constexpr const char* kMissingItem =
    "the transition is dropped: it needs 'state, symbol -> state, symbol, direction'";
constexpr const char* kInputSymbolListed =
    "'0' and '1' are always in the tape alphabet; listing them changes nothing";
constexpr const char* kUnlistedFrom =
    "a transition out of state '%s', which no 'States:' line lists";
constexpr const char* kUnlistedTo = "a transition into state '%s', which no 'States:' line lists";

constexpr const char* kStructuralCharacters[] = {"(", ")", "~", "[", "]", ","};

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Edits (insertions, deletions, replacements) that turn a into b.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The finding about an ignored line, if it looks like a mistake: a word and
// a colon (a keyword misspelt or indented), or a transition.
bool IgnoredLineFinding(const SourceLine& line, Finding& finding) {
  finding = Finding{line, "", true};
  const std::string_view text = line.text;
  const std::size_t start = text.find_first_not_of(' ');
  const std::size_t colon = text.find(':');
  const bool word = start != std::string_view::npos && colon != std::string_view::npos &&
                    colon > start && std::isalpha(static_cast<unsigned char>(text[start])) &&
                    text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ",
                                           start) == colon;
  if (word) {
    const std::string written(text.substr(start, colon + 1 - start));
    std::string_view closest;
    std::size_t fewest = 4;  // more edits than 3 suggest nothing
    for (const std::string_view keyword : kDefinitionKeywords) {
      const std::size_t edits = EditDistance(Lower(written), Lower(keyword));
      if (edits < fewest) {
        fewest = edits;
        closest = keyword;
      }
    }
    if (start > 0 && written == closest) {
      finding.message = kIndentedKeyword;
    } else {
      finding.message = Format(kNotAKeyword, EscapedInput(written));
      if (!closest.empty()) finding.message += Format(kDidYouMean, std::string(closest));
    }
    return true;
  }
  if (text.find("->") != std::string_view::npos) {
    finding.message = kTransitionOutside;
    return true;
  }
  return false;
}

// The items of a keyword line's value, as the loader reads them.
std::vector<std::string> ValueItems(const DefinitionLines::KeywordLine& keywordLine) {
  std::vector<std::string> items;
  SplitString(std::string_view(keywordLine.line.text).substr(keywordLine.keyword.size()), ",",
              items);
  for (std::string& item : items) item = TrimSpaces(item);
  return items;
}

}  // namespace

std::vector<Finding> LintDefinition(const TuringMachine& machine, const DefinitionLines& lines) {
  std::vector<Finding> findings;
  const auto lineOfTransition = [&](std::size_t i) {
    return i < lines.transitions.size() ? lines.transitions[i] : SourceLine{};
  };

  for (const SourceLine& line : lines.ignored) {
    Finding finding;
    if (IgnoredLineFinding(line, finding)) findings.push_back(std::move(finding));
  }
  for (const DefinitionLines::Dropped& dropped : lines.dropped) {
    findings.push_back({dropped.line, dropped.badDirection ? kBadDirection : kMissingItem, true});
  }
  for (const DefinitionLines::KeywordLine& keywordLine : lines.keywords) {
    if (keywordLine.keyword != "Alphabet:") continue;
    for (const std::string& item : ValueItems(keywordLine)) {
      if (item == "0" || item == "1") {
        findings.push_back({keywordLine.line, kInputSymbolListed, false});
        break;
      }
    }
  }

  const std::set<std::string> states(machine.states.begin(), machine.states.end());
  std::set<std::string> reportedStates;
  for (std::size_t i = 0; i < machine.transitions.size(); ++i) {
    const Transition& t = machine.transitions[i];
    if (states.count(t.from) == 0 && reportedStates.insert(t.from).second) {
      findings.push_back({lineOfTransition(i), Format(kUnlistedFrom, EscapedInput(t.from)), true});
    }
    if (states.count(t.to) == 0 && reportedStates.insert(t.to).second) {
      findings.push_back({lineOfTransition(i), Format(kUnlistedTo, EscapedInput(t.to)), true});
    }
  }

  std::map<std::pair<std::string, std::string>, int> transitionsPerPair;
  for (std::size_t i = 0; i < machine.transitions.size(); ++i) {
    const Transition& t = machine.transitions[i];
    if (++transitionsPerPair[{t.from, t.read}] == 2) {
      findings.push_back({lineOfTransition(i),
                          Format(kTwoTransitions, EscapedInput(t.from), EscapedInput(t.read)),
                          true});
    }
  }
  const std::set<std::string> alphabet(machine.tapeAlphabet.begin(), machine.tapeAlphabet.end());
  std::set<std::string> reportedSymbols;
  for (std::size_t i = 0; i < machine.transitions.size(); ++i) {
    const Transition& t = machine.transitions[i];
    if (alphabet.count(t.write) == 0 && reportedSymbols.insert(t.write).second) {
      findings.push_back(
          {lineOfTransition(i), Format(kUnlistedSymbol, EscapedInput(t.write)), true});
    }
  }

  // Every name once, at the line that first shows it: the "States:" and
  // "Alphabet:" lines, then the transitions.
  std::set<std::string> seen;
  std::vector<std::pair<std::string, SourceLine>> names;
  const auto add = [&](const std::string& name, const SourceLine& line) {
    if (seen.insert(name).second) names.emplace_back(name, line);
  };
  const auto listedAt = [&](std::string_view keyword, const std::string& name) {
    for (const DefinitionLines::KeywordLine& keywordLine : lines.keywords) {
      if (keywordLine.keyword != keyword) continue;
      const std::vector<std::string> items = ValueItems(keywordLine);
      if (std::find(items.begin(), items.end(), name) != items.end()) return keywordLine.line;
    }
    return SourceLine{};
  };
  for (const std::string& state : machine.states) add(state, listedAt("States:", state));
  for (const std::string& symbol : machine.tapeAlphabet) {
    add(symbol, listedAt("Alphabet:", symbol));
  }
  for (std::size_t i = 0; i < machine.transitions.size(); ++i) {
    const Transition& t = machine.transitions[i];
    for (const std::string* name : {&t.from, &t.read, &t.to, &t.write}) {
      add(*name, lineOfTransition(i));
    }
  }
  for (const auto& [name, line] : names) {
    for (const char* c : kStructuralCharacters) {
      if (name.find(c) != std::string::npos) {
        findings.push_back({line, Format(kStructuralCharacter, EscapedInput(name), c), false});
        break;
      }
    }
    if (name.find(' ') != std::string::npos) {
      findings.push_back({line, Format(kBlankInName, EscapedInput(name)), false});
    }
  }

  std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
    return a.line.number < b.line.number;
  });
  return findings;
}

std::vector<Finding> LintRuns(const TuringMachine& machine, const DefinitionLines& lines,
                              const std::vector<MachineRun>& runs) {
  std::vector<Finding> findings;
  std::set<std::pair<std::string, std::string>> reported;
  std::set<std::pair<std::string, std::string>> reportedMoves;
  for (std::size_t n = 0; n < runs.size(); ++n) {
    const MachineRun& run = runs[n];
    const std::string value = std::to_string(n) + " (" + BinaryForm(n) + ")";
    if (run.outcome == RunOutcome::kFellOffLeft &&
        reportedMoves.insert({run.state, run.symbol}).second) {
      // The first transition for the pair is the one the run applies.
      SourceLine line;
      for (std::size_t i = 0; i < machine.transitions.size() && i < lines.transitions.size(); ++i) {
        const Transition& t = machine.transitions[i];
        if (t.from == run.state && t.read == run.symbol) {
          line = lines.transitions[i];
          break;
        }
      }
      findings.push_back({line, Format(kMovesOffTape, value, std::to_string(run.steps)), true});
      continue;
    }
    if (run.outcome != RunOutcome::kStuck || !reported.insert({run.state, run.symbol}).second) {
      continue;
    }
    SourceLine line;
    for (std::size_t i = 0; i < machine.transitions.size() && i < lines.transitions.size(); ++i) {
      if (machine.transitions[i].to == run.state) {
        line = lines.transitions[i];
        break;
      }
    }
    if (line.number == 0 && run.state == machine.startState) {
      for (const DefinitionLines::KeywordLine& keywordLine : lines.keywords) {
        if (keywordLine.keyword == "Start state:") line = keywordLine.line;
      }
    }
    findings.push_back({line,
                        Format(kNoTransition, EscapedInput(run.state), EscapedInput(run.symbol)) +
                            Format(kNoTransitionReached, value, std::to_string(run.steps + 1)),
                        true});
  }
  return findings;
}

std::string FindingText(const std::string& file, const Finding& finding) {
  if (finding.line.number == 0) return "Warning:  " + file + ": " + finding.message + "\n";
  const std::string number = std::to_string(finding.line.number);
  return "Warning:  " + file + ":" + number + ": " + finding.message + "\n" +
         std::string(number.size() < 6 ? 6 - number.size() : 0, ' ') + number + " | " +
         EscapedInput(finding.line.text, 160) + "\n";
}

}  // namespace brickweave
