#include "machine/lint.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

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

constexpr const char* kDuplicateTransition =
    "the transition repeats that of line %s; its tiles are exact copies of that line's, so this "
    "line can go";
constexpr const char* kExtraFieldsRead =
    "the generator ignores '%s' after the symbol read; a transition is 'state, symbol -> state, "
    "symbol, direction'";
constexpr const char* kExtraFieldsDirection =
    "the generator ignores '%s' after the direction; a transition is 'state, symbol -> state, "
    "symbol, direction'";
constexpr const char* kHiddenInName =
    "the name '%s' holds a character that shows as a blank or as nothing (a control character, "
    "a no-break or zero-width space, a byte-order mark), which stays part of it, so the generator "
    "makes it a name of its own; put blanks in its place";
constexpr const char* kTabInName =
    "a tab stays part of the name it touches, so the generator makes '%s' a name of its own; put "
    "blanks in place of tabs";
constexpr const char* kTabInDropped =
    "; a tab stays part of the item it touches: put blanks in place of tabs";
constexpr const char* kByteOrderMark =
    "the line begins with a UTF-8 byte-order mark, which the generator reads as part of it, so "
    "the line is ignored; save the file without the mark";
constexpr const char* kByteOrderMarkKeyword =
    "the line begins with a UTF-8 byte-order mark, which the generator reads as part of it, so "
    "'%s' is no keyword and the line is ignored; save the file without the mark";
constexpr const char* kHashComment =
    "'#' begins no comment: after 'Transitions:' the generator takes the line for a transition "
    "without '->' and stops with an error; begin a comment with '//' in the first column";
constexpr const char* kIndentedComment =
    "an indented '//' begins no comment: after 'Transitions:' the generator takes the line for a "
    "transition without '->' and stops with an error; put '//' in the first column";
constexpr const char* kTabLine =
    "a line of tabs is not empty: after 'Transitions:' the generator takes it for a transition "
    "without '->' and stops with an error; leave the line empty";
constexpr const char* kNoArrow =
    "the line holds no '->': after 'Transitions:' the generator takes it for a transition and "
    "stops with an error; write 'state, symbol -> state, symbol, direction', or a comment with "
    "'//' in the first column";
constexpr const char* kBlankListed =
    "'_' is the blank, always in the tape alphabet; listed, it makes the generator stop with an "
    "error, so take it out of the list";
constexpr const char* kRepeatedKeyword = "'%s' stands at line %s already; ";
constexpr const char* kRepeatedKeywordValues =
    "the generator takes the last, '%s', and drops '%s'; keep one of the two lines";
constexpr const char* kRepeatedKeywordSame = "the two lines say the same, so one can go";
constexpr const char* kSecondAlphabet =
    "a second 'Alphabet:' line adds its symbols to those of line %s, and the blank '_' once more, "
    "so the tile set holds copies of the blank's tiles; list every symbol in one line";
constexpr const char* kTextAfterTransitions =
    "the generator ignores the text after 'Transitions:'; the transitions go on the lines below it";
constexpr const char* kHaltingState =
    "'Halting state:' is read and used by nothing: a run halts on entering the accepting or the "
    "rejecting state";
constexpr const char* kExtraStatesOnTheLine =
    "the generator takes the first state alone and ignores '%s'; a machine has one accepting and "
    "one rejecting state";
constexpr const char* kEmptyItem =
    "an item of blanks alone after a comma is read as a name of no characters; take out the "
    "comma";
constexpr const char* kStateListedAgain =
    "state '%s' is listed again (first at line %s); a second listing changes nothing, so another "
    "name may have been meant";
constexpr const char* kSymbolListedAgain =
    "the symbol '%s' is listed again (first at line %s); the tile set holds copies of its tiles";
constexpr const char* kAcceptingIsRejecting =
    "the rejecting state is the accepting state '%s'; the machine and the tile set accept on "
    "entering it, so no value is rejected; name two different states";
constexpr const char* kNoHalt = "the run on %s does not halt within %s steps (-max-steps)";
constexpr const char* kNoHaltNext = " and goes on with this transition";
constexpr const char* kNoHaltMore = ", nor do the runs on %s more of the values asked for";
constexpr const char* kNoHaltEnd =
    "; the assembly of that value keeps growing, so no later value is computed: give the machine "
    "a way to halt, or raise -max-steps if it halts later";

// A quoted line is cut after this many bytes.
constexpr std::size_t kQuotedBytes = 160;
constexpr std::string_view kByteOrderMarkBytes = "\xEF\xBB\xBF";

constexpr const char* kStructuralCharacters[] = {"(", ")", "~", "[", "]", ","};

// n with a comma between groups of three digits, as the report writes
// counts: "1,000,000".
std::string WithCommas(std::uint64_t n) {
  std::string digits = std::to_string(n);
  for (std::size_t at = digits.size(); at > 3;) {
    at -= 3;
    digits.insert(at, 1, ',');
  }
  return digits;
}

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
bool IgnoredLineFinding(const SourceLine& line, std::string& message) {
  const std::string_view text = line.text;
  // A tab before the word indents it as a blank does.
  const std::size_t start = text.find_first_not_of(" \t");
  const std::size_t colon = text.find(':');
  const bool word = start != std::string_view::npos && colon != std::string_view::npos &&
                    colon > start && std::isalpha(static_cast<unsigned char>(text[start])) &&
                    text.find_first_not_of(
                        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz \t", start) == colon;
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
      message = kIndentedKeyword;
    } else {
      message = Format(kNotAKeyword, EscapedInput(written));
      if (!closest.empty()) message += Format(kDidYouMean, std::string(closest));
    }
    return true;
  }
  if (text.find("->") != std::string_view::npos) {
    message = kTransitionOutside;
    return true;
  }
  return false;
}

// Makes the findings of one lint: each keeps only the bytes of its line that
// are quoted, one copy per line, so that many findings on one long line (a
// "States:" line of many names) cost no more than their messages.
class Quotes {
 public:
  Finding At(const SourceLine& line, std::string message, bool mustFix) {
    Finding finding{line.number, nullptr, std::move(message), mustFix};
    if (line.number == 0) return finding;
    std::shared_ptr<const std::string>& quoted = byLine_[line.number];
    if (quoted == nullptr) {
      quoted = std::make_shared<const std::string>(line.text.substr(0, kQuotedBytes + 1));
    }
    finding.quoted = quoted;
    return finding;
  }

 private:
  std::unordered_map<std::size_t, std::shared_ptr<const std::string>> byLine_;
};

std::string_view ValueOf(const DefinitionLines::KeywordLine& keywordLine) {
  return std::string_view(keywordLine.line.text).substr(keywordLine.keyword.size());
}

// The items of a keyword line's value, as the loader reads them.
std::vector<std::string> ValueItems(const DefinitionLines::KeywordLine& keywordLine) {
  std::vector<std::string> items;
  SplitString(ValueOf(keywordLine), ",", items);
  for (std::string& item : items) item = TrimSpaces(item);
  return items;
}

// The state a keyword line names, as the loader takes it: the whole value of
// "Start state:", the first item of the others.
std::string StateOf(const DefinitionLines::KeywordLine& keywordLine) {
  if (keywordLine.keyword == "Start state:") return TrimSpaces(ValueOf(keywordLine));
  const std::vector<std::string> items = ValueItems(keywordLine);
  return items.empty() ? "" : items[0];
}

// What follows the first `used` comma-separated items of `text`, without its
// blanks and commas at either end; empty when nothing does.
std::string_view ItemsAfter(std::string_view text, std::size_t used) {
  std::size_t start = 0;
  for (std::size_t found = 0; found < used && start < text.size();) {
    std::size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) ++found;
    start = end + 1;
  }
  if (start >= text.size()) return {};
  std::string_view rest = text.substr(start);
  const std::size_t first = rest.find_first_not_of(" ,");
  if (first == std::string_view::npos) return {};
  const std::size_t last = rest.find_last_not_of(" ,");
  return rest.substr(first, last + 1 - first);
}

// The finding about a line at which the generator stops.
Finding StopFinding(Quotes& quotes, const DefinitionLines::Stop& stop) {
  if (stop.blankListed) return quotes.At(stop.line, kBlankListed, true);
  const std::string_view text = stop.line.text;
  const std::size_t start = text.find_first_not_of(" \t");
  const char* message = kNoArrow;
  if (start == std::string_view::npos) {
    message = kTabLine;
  } else if (text[start] == '#') {
    message = kHashComment;
  } else if (text.substr(start).starts_with("//")) {
    message = kIndentedComment;
  }
  return quotes.At(stop.line, message, true);
}

// The message about a name that holds a tab, or another character that
// shows as a blank or as nothing (a control character, a no-break or
// zero-width space, a byte-order mark), with the name in it; empty for a
// name without one.
std::string HiddenCharacterMessage(std::string_view name) {
  if (name.find('\t') != std::string_view::npos) return Format(kTabInName, EscapedInput(name));
  const bool control = std::any_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
  // U+00A0, U+200B and U+FEFF in UTF-8.
  const bool space = name.find("\xc2\xa0") != std::string_view::npos ||
                     name.find("\xe2\x80\x8b") != std::string_view::npos ||
                     name.find("\xef\xbb\xbf") != std::string_view::npos;
  if (control || space) {
    return Format(kHiddenInName, EscapedInput(name));
  }
  return "";
}

// The finding about the first of `names` that holds a hidden character.
void HiddenCharacterFinding(Quotes& quotes, const SourceLine& line,
                            std::initializer_list<std::string_view> names,
                            std::vector<Finding>& findings) {
  for (const std::string_view name : names) {
    std::string message = HiddenCharacterMessage(name);
    if (message.empty()) continue;
    findings.push_back(quotes.At(line, std::move(message), true));
    return;
  }
}

// The findings about the keyword lines: their tabs, their items, and what a
// repeated one drops.
void KeywordLineFindings(Quotes& quotes, const DefinitionLines& lines,
                         std::vector<Finding>& findings) {
  // The last line of each keyword that names one state, and the first
  // "Alphabet:" line.
  std::map<std::string_view, const DefinitionLines::KeywordLine*> lastOf;
  const DefinitionLines::KeywordLine* firstAlphabet = nullptr;
  for (const DefinitionLines::KeywordLine& keywordLine : lines.keywords) {
    const std::string_view keyword = keywordLine.keyword;
    const std::string_view value = ValueOf(keywordLine);
    const bool list = keyword == "States:" || keyword == "Alphabet:";
    if (list) {
      std::vector<std::string> items = ValueItems(keywordLine);
      for (const std::string& item : items) {
        std::string message = HiddenCharacterMessage(item);
        if (message.empty()) continue;
        findings.push_back(quotes.At(keywordLine.line, std::move(message), true));
        break;
      }
      if (std::find(items.begin(), items.end(), "") != items.end()) {
        findings.push_back(quotes.At(keywordLine.line, kEmptyItem, false));
      }
    } else if (keyword != "Transitions:") {
      HiddenCharacterFinding(quotes, keywordLine.line, {StateOf(keywordLine)}, findings);
    }
    if (keyword == "Alphabet:") {
      if (firstAlphabet != nullptr) {
        findings.push_back(
            quotes.At(keywordLine.line,
                      Format(kSecondAlphabet, std::to_string(firstAlphabet->line.number)), false));
      } else {
        firstAlphabet = &keywordLine;
      }
    } else if (keyword == "Transitions:") {
      if (value.find_first_not_of(" \t") != std::string_view::npos) {
        findings.push_back(quotes.At(keywordLine.line, kTextAfterTransitions, true));
      }
    } else if (!list) {
      if (keyword == "Halting state:") {
        findings.push_back(quotes.At(keywordLine.line, kHaltingState, false));
      } else if (keyword != "Start state:") {
        const std::string_view extra = ItemsAfter(value, 1);
        if (!extra.empty()) {
          findings.push_back(quotes.At(keywordLine.line,
                                       Format(kExtraStatesOnTheLine, EscapedInput(extra)), true));
        }
      }
      const DefinitionLines::KeywordLine*& last = lastOf[keyword];
      if (last != nullptr) {
        const std::string before = StateOf(*last);
        const std::string now = StateOf(keywordLine);
        std::string message =
            Format(kRepeatedKeyword, std::string(keyword), std::to_string(last->line.number));
        message += before == now
                       ? kRepeatedKeywordSame
                       : Format(kRepeatedKeywordValues, EscapedInput(now), EscapedInput(before));
        // Nothing reads the halting state, so only the others' loss must be fixed.
        const bool lost = before != now && keyword != "Halting state:";
        findings.push_back(quotes.At(keywordLine.line, std::move(message), lost));
      }
      last = &keywordLine;
    }
  }
  const auto accepting = lastOf.find("Accepting state:");
  const auto rejecting = lastOf.find("Rejecting state:");
  if (accepting != lastOf.end() && rejecting != lastOf.end()) {
    const std::string state = StateOf(*rejecting->second);
    if (!state.empty() && state == StateOf(*accepting->second)) {
      findings.push_back(quotes.At(rejecting->second->line,
                                   Format(kAcceptingIsRejecting, EscapedInput(state)), true));
    }
  }
}

// States and symbols listed more than once.
void ListedAgainFindings(Quotes& quotes, const DefinitionLines& lines,
                         std::vector<Finding>& findings) {
  std::unordered_map<std::string, std::size_t> firstState;
  std::unordered_map<std::string, std::size_t> firstSymbol;
  for (const DefinitionLines::KeywordLine& keywordLine : lines.keywords) {
    const bool states = keywordLine.keyword == "States:";
    if (!states && keywordLine.keyword != "Alphabet:") continue;
    auto& first = states ? firstState : firstSymbol;
    for (const std::string& item : ValueItems(keywordLine)) {
      if (item.empty() || (!states && (item == "0" || item == "1" || item == "_"))) continue;
      const auto [at, added] = first.try_emplace(item, keywordLine.line.number);
      if (added) continue;
      findings.push_back(quotes.At(keywordLine.line,
                                   Format(states ? kStateListedAgain : kSymbolListedAgain,
                                          EscapedInput(item), std::to_string(at->second)),
                                   false));
    }
  }
}

// Numbers for names, 0, 1, 2, ... in the order they are first met, so that
// the names of a machine of many transitions are looked up once and then
// compared as numbers. The names stay where they are: the machine's.
class NameNumbers {
 public:
  explicit NameNumbers(std::size_t expected) { numbers_.reserve(expected); }
  // The number of `name`, and whether it is new.
  std::pair<std::uint32_t, bool> Of(std::string_view name) {
    const auto [at, added] = numbers_.try_emplace(name, static_cast<std::uint32_t>(names_.size()));
    if (added) names_.push_back(name);
    return {at->second, added};
  }
  // The number of `name`, or null when it has none.
  const std::uint32_t* Find(std::string_view name) const {
    const auto found = numbers_.find(name);
    return found == numbers_.end() ? nullptr : &found->second;
  }
  std::size_t Size() const { return names_.size(); }
  std::string_view Name(std::uint32_t number) const { return names_[number]; }

 private:
  std::unordered_map<std::string_view, std::uint32_t> numbers_;
  std::vector<std::string_view> names_;
};

// A transition's names as numbers: from, read, to, write.
using TransitionNumbers = std::array<std::uint32_t, 4>;

// The findings about each stored transition line: fields it ignores and
// tabs; then a transition that repeats an earlier one exactly, and the
// second of those that differ for one state and symbol.
void TransitionLineFindings(Quotes& quotes, const TuringMachine& machine,
                            const DefinitionLines& lines,
                            const std::vector<TransitionNumbers>& numbers,
                            std::vector<Finding>& findings) {
  const std::size_t count = std::min(machine.transitions.size(), lines.transitions.size());
  for (std::size_t i = 0; i < count; ++i) {
    const Transition& t = machine.transitions[i];
    const SourceLine& line = lines.transitions[i];
    const std::string_view text = line.text;
    const std::size_t arrow = text.find("->");
    const std::string_view beforeArrow = ItemsAfter(text.substr(0, arrow), 2);
    if (!beforeArrow.empty()) {
      findings.push_back(
          quotes.At(line, Format(kExtraFieldsRead, EscapedInput(beforeArrow)), true));
    }
    const std::string_view afterDirection = ItemsAfter(text.substr(arrow + 2), 3);
    if (!afterDirection.empty()) {
      findings.push_back(
          quotes.At(line, Format(kExtraFieldsDirection, EscapedInput(afterDirection)), true));
    }
    HiddenCharacterFinding(quotes, line, {t.from, t.read, t.to, t.write}, findings);
  }

  // The transitions sorted by state and symbol, then by the rest, then by
  // line: a run of equal ones is a transition and its exact copies.
  const auto same = [&](std::size_t i, std::size_t j, std::size_t fields) {
    return std::equal(numbers[i].begin(), numbers[i].begin() + fields, numbers[j].begin()) &&
           (fields < 4 || machine.transitions[i].dir == machine.transitions[j].dir);
  };
  std::vector<std::uint32_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<std::uint32_t>(i);
  std::sort(order.begin(), order.end(), [&](std::uint32_t i, std::uint32_t j) {
    return std::tie(numbers[i], machine.transitions[i].dir, i) <
           std::tie(numbers[j], machine.transitions[j].dir, j);
  });
  std::vector<std::size_t> distinct;  // of one state and symbol, the first of each
  for (std::size_t k = 0; k < order.size();) {
    std::size_t end = k;
    distinct.clear();
    for (; end < order.size() && same(order[end], order[k], 2); ++end) {
      if (end == k || !same(order[end], order[end - 1], 4)) {
        distinct.push_back(order[end]);
        continue;
      }
      const std::size_t first = distinct.back();
      findings.push_back(quotes.At(
          lines.transitions[order[end]],
          Format(kDuplicateTransition, std::to_string(lines.transitions[first].number)), false));
    }
    if (distinct.size() > 1) {
      std::nth_element(distinct.begin(), distinct.begin() + 1, distinct.end());
      const Transition& t = machine.transitions[distinct[1]];
      findings.push_back(
          quotes.At(lines.transitions[distinct[1]],
                    Format(kTwoTransitions, EscapedInput(t.from), EscapedInput(t.read)), true));
    }
    k = end;
  }
}

// The line of stored transition i, or no line where the lines hold none.
SourceLine LineOfTransition(const DefinitionLines& lines, std::size_t i) {
  return i < lines.transitions.size() ? lines.transitions[i] : SourceLine{};
}

// The line that a name without a line of its own points to; compared by
// address.
const SourceLine& NoLine() {
  static const SourceLine noLine;
  return noLine;
}

// The lines the loader ignored: a byte order mark (before a keyword, or
// not), and what IgnoredLineFinding says of the others.
void IgnoredLinesFindings(Quotes& quotes, const DefinitionLines& lines,
                          std::vector<Finding>& findings) {
  for (const SourceLine& line : lines.ignored) {
    if (std::string_view(line.text).starts_with(kByteOrderMarkBytes)) {
      // What the line would be without the mark.
      const SourceLine rest{line.number, line.text.substr(kByteOrderMarkBytes.size())};
      std::string_view keyword;
      for (const std::string_view k : kDefinitionKeywords) {
        if (std::string_view(rest.text).starts_with(k)) keyword = k;
      }
      const bool empty = rest.text.find_first_not_of(' ') == std::string::npos;
      if (!keyword.empty()) {
        findings.push_back(
            quotes.At(line, Format(kByteOrderMarkKeyword, std::string(keyword)), true));
      } else {
        findings.push_back(quotes.At(line, kByteOrderMark, !empty && !rest.text.starts_with("//")));
      }
      continue;
    }
    std::string message;
    if (IgnoredLineFinding(line, message)) findings.push_back(quotes.At(line, message, true));
  }
}

// The lines where the loader stopped, the transition lines it dropped, and
// an "Alphabet:" line that lists an input symbol.
void StoppedAndDroppedFindings(Quotes& quotes, const DefinitionLines& lines,
                               std::vector<Finding>& findings) {
  for (const DefinitionLines::Stop& stop : lines.stops)
    findings.push_back(StopFinding(quotes, stop));
  for (const DefinitionLines::Dropped& dropped : lines.dropped) {
    std::string message = dropped.badDirection ? kBadDirection : kMissingItem;
    if (dropped.line.text.find('\t') != std::string::npos) message += kTabInDropped;
    findings.push_back(quotes.At(dropped.line, std::move(message), true));
  }
  for (const DefinitionLines::KeywordLine& keywordLine : lines.keywords) {
    if (keywordLine.keyword != "Alphabet:") continue;
    for (const std::string& item : ValueItems(keywordLine)) {
      if (item == "0" || item == "1") {
        findings.push_back(quotes.At(keywordLine.line, kInputSymbolListed, false));
        break;
      }
    }
  }
}

// Every name of a machine numbered once: the states, the tape alphabet,
// then the transitions' names, each of these last at the first line that
// shows it.
struct NumberedNames {
  explicit NumberedNames(std::size_t expected) : names(expected) {}
  NameNumbers names;
  std::vector<std::uint32_t> stateNumbers;
  std::vector<std::uint32_t> symbolNumbers;
  std::size_t listed = 0;                    // the states' and symbols' numbers
  std::vector<const SourceLine*> firstLine;  // of the names after the listed ones
  std::vector<TransitionNumbers> numbers;    // by transition
};

NumberedNames NumberNames(const TuringMachine& machine, const DefinitionLines& lines) {
  // Room for the names a machine usually has: its states and symbols, each
  // met again in its transitions.
  NumberedNames numbered(machine.states.size() + machine.tapeAlphabet.size());
  NameNumbers& names = numbered.names;
  numbered.stateNumbers.reserve(machine.states.size());
  for (const std::string& state : machine.states) {
    numbered.stateNumbers.push_back(names.Of(state).first);
  }
  for (const std::string& symbol : machine.tapeAlphabet) {
    numbered.symbolNumbers.push_back(names.Of(symbol).first);
  }
  numbered.listed = names.Size();
  numbered.numbers.resize(machine.transitions.size());
  for (std::size_t i = 0; i < machine.transitions.size(); ++i) {
    const Transition& t = machine.transitions[i];
    const SourceLine* line = i < lines.transitions.size() ? &lines.transitions[i] : &NoLine();
    std::size_t k = 0;
    for (const std::string* name : {&t.from, &t.read, &t.to, &t.write}) {
      const auto [number, added] = names.Of(*name);
      numbered.numbers[i][k++] = number;
      if (added) numbered.firstLine.push_back(line);
    }
  }
  return numbered;
}

// Each from-state and to-state that "States:" does not list, once, at its
// first transition.
void UnlistedStateFindings(Quotes& quotes, const TuringMachine& machine,
                           const DefinitionLines& lines, const NumberedNames& numbered,
                           std::vector<Finding>& findings) {
  std::vector<char> isState(numbered.names.Size(), 0);
  for (const std::uint32_t number : numbered.stateNumbers) isState[number] = 1;
  std::vector<char> reported(numbered.names.Size(), 0);
  for (std::size_t i = 0; i < machine.transitions.size(); ++i) {
    const Transition& t = machine.transitions[i];
    for (const bool from : {true, false}) {
      const std::uint32_t number = numbered.numbers[i][from ? 0 : 2];
      if (isState[number] || reported[number]) continue;
      reported[number] = 1;
      findings.push_back(quotes.At(
          LineOfTransition(lines, i),
          Format(from ? kUnlistedFrom : kUnlistedTo, EscapedInput(from ? t.from : t.to)), true));
    }
  }
}

// Each written symbol that "Alphabet:" does not list, once, at its first
// transition.
void UnlistedSymbolFindings(Quotes& quotes, const TuringMachine& machine,
                            const DefinitionLines& lines, const NumberedNames& numbered,
                            std::vector<Finding>& findings) {
  std::vector<char> isSymbol(numbered.names.Size(), 0);
  for (const std::uint32_t number : numbered.symbolNumbers) isSymbol[number] = 1;
  std::vector<char> reported(numbered.names.Size(), 0);
  for (std::size_t i = 0; i < machine.transitions.size(); ++i) {
    const std::uint32_t write = numbered.numbers[i][3];
    if (isSymbol[write] || reported[write]) continue;
    reported[write] = 1;
    findings.push_back(
        quotes.At(LineOfTransition(lines, i),
                  Format(kUnlistedSymbol, EscapedInput(machine.transitions[i].write)), true));
  }
}

// Every name once, at the line that first shows it (the "States:" and
// "Alphabet:" lines, then the transitions): a structural character or a
// blank in it.
void NameCharacterFindings(Quotes& quotes, const DefinitionLines& lines,
                           const NumberedNames& numbered, std::vector<Finding>& findings) {
  const NameNumbers& names = numbered.names;
  std::vector<const SourceLine*> listedAt(numbered.listed, &NoLine());
  for (const DefinitionLines::KeywordLine& keywordLine : lines.keywords) {
    if (keywordLine.keyword != "States:" && keywordLine.keyword != "Alphabet:") continue;
    for (const std::string& item : ValueItems(keywordLine)) {
      // Every listed item is numbered already, but "_" listed in a stopped
      // line.
      const std::uint32_t* number = names.Find(item);
      if (number != nullptr && *number < numbered.listed && listedAt[*number] == &NoLine()) {
        listedAt[*number] = &keywordLine.line;
      }
    }
  }
  for (std::uint32_t number = 0; number < names.Size(); ++number) {
    const std::string_view name = names.Name(number);
    const SourceLine* line =
        number >= numbered.listed ? numbered.firstLine[number - numbered.listed] : listedAt[number];
    for (const char* c : kStructuralCharacters) {
      if (name.find(c) != std::string_view::npos) {
        findings.push_back(
            quotes.At(*line, Format(kStructuralCharacter, EscapedInput(name), c), false));
        break;
      }
    }
    if (name.find(' ') != std::string_view::npos) {
      findings.push_back(quotes.At(*line, Format(kBlankInName, EscapedInput(name)), false));
    }
  }
}

}  // namespace

std::vector<Finding> LintDefinition(const TuringMachine& machine, const DefinitionLines& lines) {
  Quotes quotes;
  std::vector<Finding> findings;
  // The order of the steps is the order of a line's findings.
  IgnoredLinesFindings(quotes, lines, findings);
  StoppedAndDroppedFindings(quotes, lines, findings);
  KeywordLineFindings(quotes, lines, findings);
  ListedAgainFindings(quotes, lines, findings);
  NumberedNames numbered = NumberNames(machine, lines);
  UnlistedStateFindings(quotes, machine, lines, numbered, findings);
  TransitionLineFindings(quotes, machine, lines, numbered.numbers, findings);
  UnlistedSymbolFindings(quotes, machine, lines, numbered, findings);
  numbered.numbers = {};  // the memory of a large machine, before the last step
  NameCharacterFindings(quotes, lines, numbered, findings);
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.lineNumber < b.lineNumber; });
  return findings;
}

namespace {

// The line of the first transition for each state and symbol that a run
// ends on (the one it applies), and of the first into each state where a
// run is stuck: only those, since most machines have far more transitions
// than their runs end on.
class RunLines {
 public:
  RunLines(const TuringMachine& machine, const DefinitionLines& lines,
           const std::vector<MachineRun>& runs) {
    for (const MachineRun& run : runs) {
      if (run.outcome == RunOutcome::kFellOffLeft || run.outcome == RunOutcome::kNoHalt) {
        firstFor_.try_emplace(run.state + '\0' + run.symbol, nullptr);
      } else if (run.outcome == RunOutcome::kStuck) {
        firstInto_.try_emplace(run.state, nullptr);
      }
    }
    const std::size_t count = std::min(machine.transitions.size(), lines.transitions.size());
    std::string pair;
    for (std::size_t i = 0; i < count && (!firstFor_.empty() || !firstInto_.empty()); ++i) {
      const Transition& t = machine.transitions[i];
      if (!firstFor_.empty()) {
        pair.assign(t.from).append(1, '\0').append(t.read);
        const auto found = firstFor_.find(pair);
        if (found != firstFor_.end() && found->second == nullptr)
          found->second = &lines.transitions[i];
      }
      const auto into = firstInto_.find(t.to);
      if (into != firstInto_.end() && into->second == nullptr) into->second = &lines.transitions[i];
    }
  }

  // The line of the transition a run that fell off or never halted applies
  // last; no line where there is none.
  SourceLine For(const MachineRun& run) const {
    const auto found = firstFor_.find(run.state + '\0' + run.symbol);
    return found == firstFor_.end() || found->second == nullptr ? SourceLine{} : *found->second;
  }

  // The line of the first transition into a stuck run's state; its
  // "Start state:" line where none enters the start state.
  SourceLine Into(const MachineRun& run, const TuringMachine& machine,
                  const DefinitionLines& lines) const {
    const auto into = firstInto_.find(run.state);
    SourceLine line =
        into == firstInto_.end() || into->second == nullptr ? SourceLine{} : *into->second;
    if (line.number == 0 && run.state == machine.startState) {
      for (const DefinitionLines::KeywordLine& keywordLine : lines.keywords) {
        if (keywordLine.keyword == "Start state:") line = keywordLine.line;
      }
    }
    return line;
  }

 private:
  std::unordered_map<std::string, const SourceLine*> firstFor_;
  std::unordered_map<std::string_view, const SourceLine*> firstInto_;
};

// "n (binary)", as the run findings name a value.
std::string ValueName(std::size_t n) { return std::to_string(n) + " (" + BinaryForm(n) + ")"; }

}  // namespace

std::vector<Finding> LintRuns(const TuringMachine& machine, const DefinitionLines& lines,
                              const std::vector<MachineRun>& runs) {
  const RunLines runLines(machine, lines, runs);
  Quotes quotes;
  std::vector<Finding> findings;
  std::set<std::pair<std::string, std::string>> reported;
  std::set<std::pair<std::string, std::string>> reportedMoves;
  const MachineRun* firstNoHalt = nullptr;
  std::size_t firstNoHaltValue = 0;
  std::uint64_t noHalts = 0;
  for (std::size_t n = 0; n < runs.size(); ++n) {
    const MachineRun& run = runs[n];
    if (run.outcome == RunOutcome::kNoHalt) {
      if (noHalts++ == 0) {
        firstNoHalt = &run;
        firstNoHaltValue = n;
      }
      continue;
    }
    if (run.outcome == RunOutcome::kFellOffLeft &&
        reportedMoves.insert({run.state, run.symbol}).second) {
      findings.push_back(quotes.At(
          runLines.For(run), Format(kMovesOffTape, ValueName(n), std::to_string(run.steps)), true));
      continue;
    }
    if (run.outcome != RunOutcome::kStuck || !reported.insert({run.state, run.symbol}).second) {
      continue;
    }
    findings.push_back(
        quotes.At(runLines.Into(run, machine, lines),
                  Format(kNoTransition, EscapedInput(run.state), EscapedInput(run.symbol)) +
                      Format(kNoTransitionReached, ValueName(n), std::to_string(run.steps + 1)),
                  true));
  }
  if (firstNoHalt != nullptr) {
    // One finding for every value that never halts, at the first of them.
    const SourceLine line = runLines.For(*firstNoHalt);
    std::string message = Format(kNoHalt, ValueName(firstNoHaltValue),
                                 WithCommas(static_cast<std::uint64_t>(firstNoHalt->steps)));
    if (line.number != 0) message += kNoHaltNext;
    if (noHalts > 1) message += Format(kNoHaltMore, WithCommas(noHalts - 1));
    findings.push_back(quotes.At(line, message + kNoHaltEnd, true));
  }
  return findings;
}

std::string FindingText(const std::string& file, const Finding& finding) {
  if (finding.quoted == nullptr) return "Warning:  " + file + ": " + finding.message + "\n";
  const std::string number = std::to_string(finding.lineNumber);
  return "Warning:  " + file + ":" + number + ": " + finding.message + "\n" +
         std::string(number.size() < 6 ? 6 - number.size() : 0, ' ') + number + " | " +
         EscapedInput(*finding.quoted, kQuotedBytes) + "\n";
}

}  // namespace brickweave
