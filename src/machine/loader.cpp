#include "machine/loader.h"

#include <fstream>

#include "support/fatal.h"
#include "support/input_file.h"

namespace brickweave {
namespace {

constexpr const char* kInputAlphabetWarning =
    "\nWarning:  The symbols '0' and '1' make up the input alphabet and are therefore included in "
    "the tape alphabet by default.\n\n";
constexpr const char* kBlankInAlphabetError =
    "\nError:  The symbol '_' is a reserved character for a blank tape symbol and is included in "
    "the tape alphabet which is automatically generated as the input alphabet plus that symbol.  "
    "It cannot also be included in the input alphabet.\n\n";
constexpr const char* kNoArrowError = "\nError:  Invalid transition specification: '%s'\n\n";
constexpr const char* kDroppedTransition = "Error:  Invalid transition: %s\n";
constexpr const char* kBadDirection = "Error:  Invalid direction specified for transition!\n";
constexpr const char* kMissingItem =
    "Error:  Invalid transition - at least one item is missing from the definition!\n";
constexpr const char* kOpenError = "Error:  Unable to open input file '%s'\n";
constexpr const char* kReadError = "Error:  Failed to read the input file '%s'\n";
constexpr const char* kNulByte =
    "Error:  The input file '%s' is not a text file: line %s holds a NUL byte\n";

constexpr std::string_view kBlank = "_";

enum class Keyword { kStates, kHalting, kAccepting, kRejecting, kAlphabet, kStart, kTransitions };

struct KeywordSpelling {
  std::string_view text;
  Keyword keyword;
};

// The order in which a line is compared with the keywords.
constexpr KeywordSpelling kKeywords[] = {
    {"States:", Keyword::kStates},
    {"Halting state:", Keyword::kHalting},
    {"Accepting state:", Keyword::kAccepting},
    {"Rejecting state:", Keyword::kRejecting},
    {"Alphabet:", Keyword::kAlphabet},
    {"Start state:", Keyword::kStart},
    {"Transitions:", Keyword::kTransitions},
};

// The comma-separated items of a keyword value, each trimmed; an item of
// blanks only survives as an empty string.
std::vector<std::string> ListItems(std::string_view value) {
  std::vector<std::string> items;
  SplitString(value, ",", items);
  for (std::string& item : items) item = TrimSpaces(item);
  return items;
}

std::string FirstItem(std::string_view value) {
  std::vector<std::string> items = ListItems(value);
  return items.empty() ? std::string() : std::move(items.front());
}

// The trimmed item at `index`, or the empty string when the list is shorter.
std::string ItemAt(const std::vector<std::string>& items, std::size_t index) {
  return index < items.size() ? TrimSpaces(items[index]) : std::string();
}

void ApplyAlphabet(std::ostream& console, std::string_view value, TuringMachine& machine) {
  for (std::string& item : ListItems(value)) {
    if (item == "0" || item == "1") {
      console << kInputAlphabetWarning;
    } else if (item == kBlank) {
      throw Fatal(kBlankInAlphabetError);
    } else {
      machine.tapeAlphabet.push_back(std::move(item));
    }
  }
  machine.tapeAlphabet.emplace_back(kBlank);
}

void ReadTransition(std::ostream& console, const std::string& line, std::size_t lineNumber,
                    TuringMachine& machine, DefinitionLines* lines) {
  const auto arrow = line.find("->");
  if (arrow == std::string::npos) throw Fatal(Format(kNoArrowError, line));

  std::vector<std::string> before;
  std::vector<std::string> after;
  SplitString(std::string_view(line).substr(0, arrow), ",", before);
  SplitString(std::string_view(line).substr(arrow + 2), ",", after);

  Transition t;
  t.from = ItemAt(before, 0);
  t.read = ItemAt(before, 1);
  t.to = ItemAt(after, 0);
  t.write = ItemAt(after, 1);
  const std::string direction = ItemAt(after, 2);
  if (direction == "R" || direction == "r") {
    t.dir = kMoveRight;
  } else if (direction == "L" || direction == "l") {
    t.dir = kMoveLeft;
  }

  if (CheckTransition(console, t)) {
    machine.transitions.push_back(std::move(t));
    if (lines != nullptr) lines->transitions.push_back({lineNumber, line});
  } else {
    console << Format(kDroppedTransition, line);
    if (lines != nullptr) {
      lines->dropped.push_back({{lineNumber, line}, t.dir != kMoveLeft && t.dir != kMoveRight});
    }
  }
}

// Applies a keyword line; returns false when the line starts with no keyword.
bool ApplyKeyword(std::ostream& console, const std::string& line, std::size_t lineNumber,
                  TuringMachine& machine, bool& inTransitions, DefinitionLines* lines) {
  for (const KeywordSpelling& spelling : kKeywords) {
    if (!line.starts_with(spelling.text)) continue;
    if (lines != nullptr) lines->keywords.push_back({spelling.text, {lineNumber, line}});
    const std::string_view value = std::string_view(line).substr(spelling.text.size());
    inTransitions = spelling.keyword == Keyword::kTransitions;
    switch (spelling.keyword) {
      case Keyword::kStates:
        for (std::string& item : ListItems(value)) machine.states.push_back(std::move(item));
        break;
      case Keyword::kHalting:
        machine.haltingState = FirstItem(value);
        break;
      case Keyword::kAccepting:
        machine.acceptingState = FirstItem(value);
        break;
      case Keyword::kRejecting:
        machine.rejectingState = FirstItem(value);
        break;
      case Keyword::kAlphabet:
        ApplyAlphabet(console, value, machine);
        break;
      case Keyword::kStart:
        machine.startState = TrimSpaces(value);
        break;
      case Keyword::kTransitions:
        break;
    }
    return true;
  }
  return false;
}

}  // namespace

const std::string_view kDefinitionKeywords[7] = {
    kKeywords[0].text, kKeywords[1].text, kKeywords[2].text, kKeywords[3].text,
    kKeywords[4].text, kKeywords[5].text, kKeywords[6].text,
};
static_assert(std::size(kKeywords) == std::size(kDefinitionKeywords));

void SplitString(std::string_view text, std::string_view delimiters,
                 std::vector<std::string>& parts) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(delimiters, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::string TrimSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::string();
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

bool CheckTransition(std::ostream& console, const Transition& transition) {
  if (transition.dir != kMoveLeft && transition.dir != kMoveRight) {
    console << kBadDirection;
    return false;
  }
  if (transition.from.empty() || transition.read.empty() || transition.to.empty() ||
      transition.write.empty()) {
    console << kMissingItem;
    return false;
  }
  return true;
}

TuringMachine ParseDefinition(std::ostream& console, std::istream& in,
                              const std::string& sourceName, DefinitionLines* lines) {
  TuringMachine machine;
  machine.tapeAlphabet = {"0", "1"};
  bool inTransitions = false;
  std::string line;
  for (std::size_t lineNumber = 1; std::getline(in, line); ++lineNumber) {
    // Names with a NUL byte would be cut short by every program that reads
    // the tile set file, so such a file is refused rather than read.
    if (line.find('\0') != std::string::npos) {
      throw Fatal(Format(kNulByte, sourceName, std::to_string(lineNumber)));
    }
    // A carriage return before the line feed, or closing the last line of
    // the text, is part of the line end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    if (line.starts_with("//")) continue;
    if (ApplyKeyword(console, line, lineNumber, machine, inTransitions, lines)) continue;
    if (inTransitions) {
      ReadTransition(console, line, lineNumber, machine, lines);
    } else if (lines != nullptr) {
      lines->ignored.push_back({lineNumber, line});
    }
  }
  // The tile set needs a blank symbol to show any result; a definition
  // without an "Alphabet:" line would otherwise have none.
  bool hasBlank = false;
  for (const std::string& symbol : machine.tapeAlphabet) hasBlank = hasBlank || symbol == kBlank;
  if (!hasBlank) machine.tapeAlphabet.emplace_back(kBlank);
  return machine;
}

TuringMachine LoadDefinition(std::ostream& console, const std::string& definitionFile,
                             DefinitionLines* lines) {
  std::ifstream in = OpenTextInput(definitionFile, kOpenError);
  // A stream swallows what fails inside it; asked to throw instead, it lets
  // an exhausted memory through as itself, so that the run says so rather
  // than blaming the file.
  in.exceptions(std::ios::badbit);
  try {
    return ParseDefinition(console, in, definitionFile, lines);
  } catch (const std::ios_base::failure&) {
    throw Fatal(Format(kReadError, definitionFile));
  }
}

}  // namespace brickweave
