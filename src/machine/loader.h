#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "machine/turing_machine.h"

namespace brickweave {

// One line of the definition file: its number (from 1) and its text, the
// line end taken off.
struct SourceLine {
  std::size_t number = 0;
  std::string text;
};

// Where the loader found what it read, for messages that point at a line.
struct DefinitionLines {
  // The line of each stored transition, in the order of `transitions`.
  std::vector<SourceLine> transitions;
  // Transition lines that CheckTransition refused.
  struct Dropped {
    SourceLine line;
    bool badDirection = false;  // else an item is missing
  };
  std::vector<Dropped> dropped;
  // Every keyword line, with the keyword as spelt ("States:").
  struct KeywordLine {
    std::string_view keyword;
    SourceLine line;
  };
  std::vector<KeywordLine> keywords;
  // Lines outside the transitions section that are no keyword line: ignored.
  std::vector<SourceLine> ignored;
  // Lines at which a generation run stops with an error (at the first): a
  // line in the transitions section without "->", an "Alphabet:" line that
  // lists "_". Asked for `lines`, the loader keeps them here with the
  // generator's message and reads on past them, so that everything after
  // them can be checked too.
  struct Stop {
    SourceLine line;
    std::string message;
    bool blankListed = false;  // else a line without "->"
  };
  std::vector<Stop> stops;
};

// The keywords of the definition file, in the order a line is compared with
// them.
extern const std::string_view kDefinitionKeywords[7];

// Reads the definition file into a machine. Warnings and dropped transition
// lines are reported on `console`; the loading goes on after them. Throws
// Fatal with "Error:  Unable to open input file '<name>'\n" when the file
// cannot be opened (a folder cannot), and with the message of the fault for a
// "_" in an "Alphabet:" line or a transition line without "->" (both kept in
// `lines->stops` instead when `lines` is given), a NUL byte or a read error.
TuringMachine LoadDefinition(std::ostream& console, const std::string& definitionFile,
                             DefinitionLines* lines = nullptr);

// The loader on an open stream, for callers that hold the text in memory;
// `sourceName` names the text in messages. The stream is read whole, then
// its lines are cut in place. Lines may be of any length; a carriage return
// before the line end (or at the very end of the text) belongs to the line
// end. A NUL byte means the input is not text: it throws Fatal naming the
// source and the line. A stream that throws on a read error has the whole
// lines read before it loaded (their messages shown), then the error passes
// on. With `lines`, also tells where each thing was found.
TuringMachine ParseDefinition(std::ostream& console, std::istream& in,
                              const std::string& sourceName = "<input>",
                              DefinitionLines* lines = nullptr);

// Appends to `parts` the pieces of `text` between any of the `delimiters`;
// empty pieces are dropped. `parts` is not emptied first.
void SplitString(std::string_view text, std::string_view delimiters,
                 std::vector<std::string>& parts);

// `text` without its leading and trailing space characters (tabs stay).
std::string TrimSpaces(std::string_view text);

// The per-line check of a transition: a valid direction first, then four
// non-empty items. Prints one message on `console` and returns false on
// failure.
bool CheckTransition(std::ostream& console, const Transition& transition);

}  // namespace brickweave
