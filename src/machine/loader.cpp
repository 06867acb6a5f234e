#include "machine/loader.h"

#include <array>
#include <cstring>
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

// `text` without its leading and trailing space characters (tabs stay).
std::string_view Trimmed(std::string_view text) {
  while (text.starts_with(' ')) text.remove_prefix(1);
  while (text.ends_with(' ')) text.remove_suffix(1);
  return text;
}

// Calls `use` on each comma-separated item of `text`, trimmed, in order, as
// long as it returns true. Nothing between two commas is no item; blanks
// alone are an empty item.
template <typename Use>
void ForEachItem(std::string_view text, Use use) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start && !use(Trimmed(text.substr(start, end - start)))) return;
    start = end + 1;
  }
}

// The first N items of `text`, as ForEachItem finds them; empty where the
// list is shorter.
template <std::size_t N>
std::array<std::string_view, N> FirstItems(std::string_view text) {
  std::array<std::string_view, N> items{};
  std::size_t found = 0;
  ForEachItem(text, [&](std::string_view item) {
    items[found++] = item;
    return found < N;
  });
  return items;
}

std::string FirstItem(std::string_view value) { return std::string(FirstItems<1>(value)[0]); }

// With `lines`, a "_" is left out and the line (the last keyword line) kept
// as a stop.
void ApplyAlphabet(std::ostream& console, std::string_view value, TuringMachine& machine,
                   DefinitionLines* lines) {
  bool stopped = false;
  ForEachItem(value, [&](std::string_view item) {
    if (item == "0" || item == "1") {
      console << kInputAlphabetWarning;
    } else if (item == kBlank) {
      if (lines == nullptr) throw Fatal(kBlankInAlphabetError);
      if (!stopped) {
        lines->stops.push_back({lines->keywords.back().line, kBlankInAlphabetError, true});
      }
      stopped = true;
    } else {
      machine.tapeAlphabet.emplace_back(item);
    }
    return true;
  });
  machine.tapeAlphabet.emplace_back(kBlank);
}

std::int32_t DirectionOf(std::string_view text) {
  if (text == "R" || text == "r") return kMoveRight;
  if (text == "L" || text == "l") return kMoveLeft;
  return -1;
}

void ReadTransition(std::ostream& console, std::string_view line, std::size_t lineNumber,
                    TuringMachine& machine, DefinitionLines* lines) {
  const auto arrow = line.find("->");
  if (arrow == std::string_view::npos) {
    const std::string message = Format(kNoArrowError, std::string(line));
    if (lines == nullptr) throw Fatal(message);
    lines->stops.push_back({{lineNumber, std::string(line)}, message});
    return;
  }
  // Items past these are ignored.
  const auto [from, read] = FirstItems<2>(line.substr(0, arrow));
  const auto [to, write, direction] = FirstItems<3>(line.substr(arrow + 2));
  // Written in its place in the list, and taken out again when it is
  // dropped.
  Transition& t = machine.transitions.emplace_back();
  t.from = from;
  t.read = read;
  t.to = to;
  t.write = write;
  t.dir = DirectionOf(direction);

  if (CheckTransition(console, t)) {
    if (lines != nullptr) lines->transitions.push_back({lineNumber, std::string(line)});
  } else {
    const bool badDirection = t.dir != kMoveLeft && t.dir != kMoveRight;
    machine.transitions.pop_back();
    console << Format(kDroppedTransition, std::string(line));
    if (lines != nullptr) lines->dropped.push_back({{lineNumber, std::string(line)}, badDirection});
  }
}

// Applies a keyword line; returns false when the line starts with no keyword.
bool ApplyKeyword(std::ostream& console, std::string_view line, std::size_t lineNumber,
                  TuringMachine& machine, bool& inTransitions, DefinitionLines* lines) {
  for (const KeywordSpelling& spelling : kKeywords) {
    if (!line.starts_with(spelling.text)) continue;
    if (lines != nullptr) {
      lines->keywords.push_back({spelling.text, {lineNumber, std::string(line)}});
    }
    const std::string_view value = line.substr(spelling.text.size());
    inTransitions = spelling.keyword == Keyword::kTransitions;
    switch (spelling.keyword) {
      case Keyword::kStates:
        ForEachItem(value, [&machine](std::string_view item) {
          machine.states.emplace_back(item);
          return true;
        });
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
        ApplyAlphabet(console, value, machine, lines);
        break;
      case Keyword::kStart:
        machine.startState = Trimmed(value);
        break;
      case Keyword::kTransitions:
        break;
    }
    return true;
  }
  return false;
}

// The bytes left in `in` where its source can tell (a file can, a pipe
// cannot), else 0. The stream stays where it was.
std::size_t BytesLeft(std::istream& in) {
  std::streambuf& source = *in.rdbuf();
  const std::streamoff here = source.pubseekoff(0, std::ios::cur, std::ios::in);
  if (here < 0) return 0;
  const std::streamoff end = source.pubseekoff(0, std::ios::end, std::ios::in);
  source.pubseekpos(here, std::ios::in);
  return end > here ? static_cast<std::size_t>(end - here) : 0;
}

// Appends what is left of `in` to `text`, a block at a time. Reading stops
// after a block that holds a NUL byte: the text is refused at that byte's
// line, so what follows is never needed, and a source without end (a device
// of random bytes) ends there.
void ReadWhole(std::istream& in, std::string& text) {
  text.reserve(text.size() + BytesLeft(in));
  std::array<char, std::size_t{1} << 16> block;
  bool more = true;
  while (more) {
    in.read(block.data(), block.size());
    const auto got = static_cast<std::size_t>(in.gcount());
    text.append(block.data(), got);
    more = in && std::memchr(block.data(), '\0', got) == nullptr;
  }
}

// How many times "->" stands in `text`.
std::size_t Arrows(std::string_view text) {
  std::size_t count = 0;
  for (auto at = text.find("->"); at != std::string_view::npos; at = text.find("->", at + 2)) {
    ++count;
  }
  return count;
}

// The loader proper, on the whole text: each line is a view into `text`.
TuringMachine ParseText(std::ostream& console, std::string_view text, const std::string& sourceName,
                        DefinitionLines* lines) {
  TuringMachine machine;
  machine.tapeAlphabet = {"0", "1"};
  // Room for every transition at once, so that a large machine's are not
  // moved while the list grows: each transition line holds an arrow.
  const std::size_t arrows = Arrows(text);
  machine.transitions.reserve(arrows);
  if (lines != nullptr) lines->transitions.reserve(arrows);
  bool inTransitions = false;
  std::size_t lineNumber = 0;
  for (std::size_t start = 0; start < text.size();) {
    ++lineNumber;
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Names with a NUL byte would be cut short by every program that reads
    // the tile set file, so such a file is refused rather than read.
    if (line.find('\0') != std::string_view::npos) {
      throw Fatal(Format(kNulByte, sourceName, std::to_string(lineNumber)));
    }
    // A carriage return before the line feed, or closing the last line of
    // the text, is part of the line end.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.find_first_not_of(' ') == std::string_view::npos) continue;
    if (line.starts_with("//")) continue;
    if (ApplyKeyword(console, line, lineNumber, machine, inTransitions, lines)) continue;
    if (inTransitions) {
      ReadTransition(console, line, lineNumber, machine, lines);
    } else if (lines != nullptr) {
      lines->ignored.push_back({lineNumber, std::string(line)});
    }
  }
  // The tile set needs a blank symbol to show any result; a definition
  // without an "Alphabet:" line would otherwise have none.
  bool hasBlank = false;
  for (const std::string& symbol : machine.tapeAlphabet) hasBlank = hasBlank || symbol == kBlank;
  if (!hasBlank) machine.tapeAlphabet.emplace_back(kBlank);
  return machine;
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

std::string TrimSpaces(std::string_view text) { return std::string(Trimmed(text)); }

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
  std::string text;
  try {
    ReadWhole(in, text);
  } catch (const std::ios_base::failure&) {
    // A stream asked to throw on a read error: the whole lines read before
    // it are loaded first, their messages and faults shown, as they were
    // when the text was read line by line.
    const std::size_t lastLineEnd = text.rfind('\n');
    text.resize(lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1);
    ParseText(console, text, sourceName, lines);
    throw;
  }
  return ParseText(console, text, sourceName, lines);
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
