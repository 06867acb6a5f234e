/*
 * Checks the definition loader by feeding it short texts from memory and comparing the resulting
 * machine, the console output and the errors. Texts expected to load go through Parse, and texts
 * expected to be refused go through ParseFailure; both leave out `lines`, so a faulty line throws
 * Fatal. Tests of recorded stops and of a failing stream call ParseDefinition themselves, because
 * they need their own `lines` or stream. LoadDefinition is reached with paths that cannot be
 * opened. Each test builds its own input and console, so the tests do not depend on their order.
 */
#include "machine/loader.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/fatal.h"

namespace brickweave {
namespace {

using Strings = std::vector<std::string>;

// The two things a load produces, kept together so that a test can check the machine and what was
// printed while it was read.
struct Loaded {
  TuringMachine machine;
  std::string console;
};

// A Fatal is not caught here: it leaves the helper and fails the calling test, so a text with a
// fatal line belongs in ParseFailure.
Loaded Parse(const std::string& text) {
  std::istringstream in(text);
  std::ostringstream console;
  // The console text starts empty and is filled in on the next line, once the parse has printed
  // all it will.
  Loaded loaded{ParseDefinition(console, in), ""};
  loaded.console = console.str();
  return loaded;
}

// The console text of a definition that must fail to load.
std::string ParseFailure(const std::string& text) {
  std::istringstream in(text);
  std::ostringstream console;
  try {
    ParseDefinition(console, in);
  } catch (const Fatal& fatal) {
    // The loader throws a Fatal's message without printing it, so it is joined here behind the
    // warnings already printed, in the order in which they arose.
    return console.str() + fatal.Message();
  }
  // ADD_FAILURE records the failure and goes on; FAIL would not compile here, as it returns
  // without a value.
  ADD_FAILURE() << "loaded without error";
  return console.str();
}

TEST(LoaderTest, WorkedExample) {
  const Loaded loaded = Parse(
      "// accepts the odd numbers\n"
      "States: q0, q1, qa, qr\n"
      "Alphabet:\n"
      "Start state: q0\n"
      "Accepting state: qa\n"
      "Rejecting state: qr\n"
      "Transitions:\n"
      "q0, 0 -> q0, 0, R\n"
      "q0, 1 -> q0, 1, R\n"
      "q0, _ -> q1, _, L\n"
      "\n"
      "q1, 1 -> qa, 1, R\n"
      "q1, 0 -> qr, 0, R\n");
  const TuringMachine& m = loaded.machine;
  EXPECT_EQ(loaded.console, "");
  EXPECT_EQ(m.states, (Strings{"q0", "q1", "qa", "qr"}));
  // "Alphabet:" without items still appends "_", and the check at the end of the parse then finds
  // it and adds no second one.
  EXPECT_EQ(m.tapeAlphabet, (Strings{"0", "1", "_"}));
  EXPECT_EQ(m.startState, "q0");
  EXPECT_EQ(m.acceptingState, "qa");
  EXPECT_EQ(m.rejectingState, "qr");
  // An assertion that ends the test, since the elements are indexed below.
  ASSERT_EQ(m.transitions.size(), 5u);
  const Transition& t = m.transitions[2];
  EXPECT_EQ(t.from, "q0");
  EXPECT_EQ(t.read, "_");
  EXPECT_EQ(t.to, "q1");
  EXPECT_EQ(t.write, "_");
  EXPECT_EQ(t.dir, kMoveLeft);
  EXPECT_EQ(m.transitions[0].dir, kMoveRight);
}

TEST(LoaderTest, SplitAndTrim) {
  Strings parts = {"kept"};
  // Cut at the commas, the text gives "", "a", "", "b " and "". The empty pieces are dropped, "b "
  // keeps its blank because nothing is trimmed, and "kept" stays because the pieces are appended.
  SplitString(",a,,b ,", ",", parts);
  EXPECT_EQ(parts, (Strings{"kept", "a", "b "}));
  parts.clear();
  SplitString("", ",", parts);
  EXPECT_TRUE(parts.empty());
  EXPECT_EQ(TrimSpaces("  a b  "), "a b");
  // Trimming stops at the first character that is not a space: the last space goes, while both
  // tabs stay.
  EXPECT_EQ(TrimSpaces("\ta\t "), "\ta\t");
  EXPECT_EQ(TrimSpaces("   "), "");
}

TEST(LoaderTest, KeywordLines) {
  // What a text should leave in four fields of the machine. The halting state and the console are
  // not compared, so a case here would not notice a stray warning.
  struct Case {
    const char* name;
    const char* text;
    Strings states;
    Strings alphabet;
    const char* start;
    const char* accepting;
  };
  // In "States: q0, , q1" the single blank between the commas is trimmed to an empty name and
  // kept. "Accepting state: , " likewise has an empty first item, which overwrites the earlier
  // "qa". The start state is trimmed but not split, so its comma survives. Each "Alphabet:" line
  // appends its own "_", hence two of them after two lines. The indented " //x" is no comment, but
  // outside the transitions section it is ignored.
  const Case cases[] = {
      {"no blank after colon", "States:q0,q1\n", {"q0", "q1"}, {"0", "1", "_"}, "", ""},
      {"blanks around items", "States:  q0 ,  q1\n", {"q0", "q1"}, {"0", "1", "_"}, "", ""},
      {"blank-only item survives", "States: q0, , q1\n", {"q0", "", "q1"}, {"0", "1", "_"}, "", ""},
      {"tab is not blank", "States: \tq0\n", {"\tq0"}, {"0", "1", "_"}, "", ""},
      {"indented keyword is not one", "  States: q0\n", {}, {"0", "1", "_"}, "", ""},
      {"keywords are case-sensitive", "states: q0\n", {}, {"0", "1", "_"}, "", ""},
      {"first accepting item", "Accepting state: qa, qb\n", {}, {"0", "1", "_"}, "", "qa"},
      {"accepting keyword spelt exactly", "Accepting State: qa\n", {}, {"0", "1", "_"}, "", ""},
      {"accepting without items",
       "Accepting state: qa\nAccepting state: , \n",
       {},
       {"0", "1", "_"},
       "",
       ""},
      {"start state is not split", "Start state: q0, q1\n", {}, {"0", "1", "_"}, "q0, q1", ""},
      {"last start state wins", "Start state: a\nStart state: b\n", {}, {"0", "1", "_"}, "b", ""},
      {"empty symbol kept", "Alphabet: 2, , 3\n", {}, {"0", "1", "2", "", "3", "_"}, "", ""},
      {"reserved symbol left to the checks", "Alphabet: a_b\n", {}, {"0", "1", "a_b", "_"}, "", ""},
      {"two alphabet lines",
       "Alphabet: 2\nAlphabet: 3\n",
       {},
       {"0", "1", "2", "_", "3", "_"},
       "",
       ""},
      {"comment only in first column", "// States: x\n //x\n", {}, {"0", "1", "_"}, "", ""},
      {"carriage returns", "States: q0\r\nStart state: q0\r\n", {"q0"}, {"0", "1", "_"}, "q0", ""},
  };
  for (const Case& c : cases) {
    // The checks below are shared by all cases, so the case name is what tells which one failed.
    SCOPED_TRACE(c.name);
    const Loaded loaded = Parse(c.text);
    EXPECT_EQ(loaded.machine.states, c.states);
    EXPECT_EQ(loaded.machine.tapeAlphabet, c.alphabet);
    EXPECT_EQ(loaded.machine.startState, c.start);
    EXPECT_EQ(loaded.machine.acceptingState, c.accepting);
  }
}

TEST(LoaderTest, OtherSingleStateKeywordsTakeTheFirstItem) {
  const TuringMachine m =
      Parse(
          "Halting state: qh, qx\n"
          "Rejecting state:  qr , qy\n"
          "Transitions:\n"
          "Halting state: qh2\n")  // a keyword, not a transition line without arrow
          .machine;
  // The later line replaces "qh". Keywords are tried before a line is read as a transition;
  // otherwise "Halting state: qh2" would throw for want of an arrow.
  EXPECT_EQ(m.haltingState, "qh2");
  EXPECT_EQ(m.rejectingState, "qr");
}

TEST(LoaderTest, InputSymbolsInAlphabetWarnOncePerItem) {
  const Loaded loaded = Parse("Alphabet: 0, 2, 1\n");
  const std::string warning =
      "\nWarning:  The symbols '0' and '1' make up the input alphabet and are therefore included "
      "in the tape alphabet by default.\n\n";
  // "0" and "1" warn once each and "2" does not. Neither is added again, as the tape alphabet
  // starts out with both.
  EXPECT_EQ(loaded.console, warning + warning);
  EXPECT_EQ(loaded.machine.tapeAlphabet, (Strings{"0", "1", "2", "_"}));
}

TEST(LoaderTest, BlankAddedOnlyWithoutAlphabetLine) {
  // Here the check at the end of the parse supplies the "_"; with an "Alphabet:" line, as in the
  // next check, ApplyAlphabet has already done so. Either way it appears once.
  EXPECT_EQ(Parse("States: q0\n").machine.tapeAlphabet, (Strings{"0", "1", "_"}));
  EXPECT_EQ(Parse("Alphabet: 2\n").machine.tapeAlphabet, (Strings{"0", "1", "2", "_"}));
  EXPECT_EQ(Parse("").machine.tapeAlphabet, (Strings{"0", "1", "_"}));
}

TEST(LoaderTest, TransitionLines) {
  struct Case {
    const char* name;
    const char* line;
    const char* console;  // empty: the transition is stored
  };
  // Two messages in a row: CheckTransition gives the reason, then ReadTransition quotes the line.
  // The second is left open so that the case's line can be appended.
  const char* badDirection =
      "Error:  Invalid direction specified for transition!\nError:  Invalid transition: ";
  const char* missing =
      "Error:  Invalid transition - at least one item is missing from the definition!\n"
      "Error:  Invalid transition: ";
  // In "q0, 0 -> q1, , R" the blank item holds the place of the written symbol, so "R" is still
  // third and the fault is a missing item. In "q0, 0 -> q1, 1" the direction itself is absent,
  // which counts as a bad direction because that is checked first.
  const Case cases[] = {
      {"plain", "q0, 0 -> q1, 1, R", ""},
      {"lower-case left", "q0, 0 -> q1, 1, l", ""},
      {"lower-case right", "q0, 0 -> q1, 1, r", ""},
      {"extra items ignored", "q0, 0, x -> q1, 1, R, y", ""},
      {"indented, no blanks", "   q0,0->q1,1,R", ""},
      {"word direction", "q0, 0 -> q1, 1, Right", badDirection},
      {"no direction", "q0, 0 -> q1, 1", badDirection},
      {"missing read", "q0 -> q1, 1, R", missing},
      {"missing write", "q0, 0 -> q1, , R", missing},
      {"empty state", " , 0 -> q1, 1, R", missing},
      {"bad direction decides over missing item", "q0 -> q1, 1, X", badDirection},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded loaded = Parse(std::string("Transitions:\n") + c.line + "\n");
    if (*c.console == '\0') {
      EXPECT_EQ(loaded.console, "");
      EXPECT_EQ(loaded.machine.transitions.size(), 1u);
    } else {
      // The line is quoted as it stands, leading blanks included, and the dropped transition must
      // be gone from the list.
      EXPECT_EQ(loaded.console, std::string(c.console) + c.line + "\n");
      EXPECT_TRUE(loaded.machine.transitions.empty());
    }
  }
  // Taken by value: the Loaded that owns the list is gone at the end of this statement, and a
  // reference would dangle.
  const Transition t = Parse("Transitions:\nq0, 0, x -> q1, 1, R, y\n").machine.transitions[0];
  EXPECT_EQ(t.from + "|" + t.read + "|" + t.to + "|" + t.write, "q0|0|q1|1");
}

// Where a transition line is cut into its fields: line ends, blanks and
// tabs, commas with nothing or only blanks between them.
TEST(LoaderTest, TransitionFieldEdges) {
  struct Case {
    const char* name;
    const char* lines;   // after "Transitions:\n"
    const char* stored;  // each stored transition as from|read|to|write|R or L
  };
  // An empty `stored` means the line was dropped. With "R\r\r\n" one carriage return is removed
  // and the direction becomes "R\r", which is not valid. In "q0, , 0 -> q1, 1, R" the read symbol
  // is empty and "0" is an ignored third item. With a second arrow the direction is "R -> q2".
  const Case cases[] = {
      {"last line without line end", "q0, 0 -> q1, 1, R", "q0|0|q1|1|R "},
      {"CRLF line ends", "q0, 0 -> q1, 1, L\r\nq1, 1 -> q0, 0, R\r\n", "q0|0|q1|1|L q1|1|q0|0|R "},
      {"one carriage return ends the line, a second is text", "q0, 0 -> q1, 1, R\r\r\n", ""},
      {"blanks around every field", "  q0 ,  0  ->  q1 , 1 ,  R   \n", "q0|0|q1|1|R "},
      {"tabs stay in a field", "q0,\t0 -> q1, 1\t, R\n", "q0|\t0|q1|1\t|R "},
      {"tab after the direction", "q0, 0 -> q1, 1, R\t\n", ""},
      {"nothing between commas is no field", ",q0,,0->,,q1,,1,,R,\n", "q0|0|q1|1|R "},
      {"blanks between commas are an empty field", "q0, , 0 -> q1, 1, R\n", ""},
      {"the first arrow cuts the line", "q0, 0 -> q1, 1, R -> q2\n", ""},
      {"a later arrow is part of a name", "q-0, 0 -> q->1, 1, R\n", "q-0|0|q->1|1|R "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string stored;
    // The range is a member of the temporary Loaded, which keeps the whole object alive until the
    // loop ends. Reaching the list through a function that returns a reference might not.
    for (const Transition& t : Parse(std::string("Transitions:\n") + c.lines).machine.transitions) {
      stored += t.from + "|" + t.read + "|" + t.to + "|" + t.write + "|" +
                (t.dir == kMoveLeft ? "L " : "R ");
    }
    EXPECT_EQ(stored, c.stored);
  }
}

TEST(LoaderTest, TransitionsSection) {
  // The keyword line's own text is not read; another keyword closes the
  // section until the next "Transitions:".
  const Loaded loaded = Parse(
      "q0, 0 -> q9, 0, R\n"
      "Transitions: q0, 0 -> q1, 1, R\n"
      "q0, 1 -> q1, 1, R\n"
      "States: q0\n"
      "q0, 2 -> q1, 1, R\n"
      "Transitions:\n"
      "q0, 3 -> q1, 1, R\n");
  // The read symbol tells which lines were stored: "0" stands before the section and on the
  // keyword line, "2" after "States:".
  ASSERT_EQ(loaded.machine.transitions.size(), 2u);
  EXPECT_EQ(loaded.machine.transitions[0].read, "1");
  EXPECT_EQ(loaded.machine.transitions[1].read, "3");
}

TEST(LoaderTest, EveryOtherKeywordClosesTheTransitionsSection) {
  for (const char* keyword : {"States:", "Halting state:", "Accepting state:", "Rejecting state:",
                              "Alphabet: 2", "Start state:"}) {
    SCOPED_TRACE(keyword);
    // Were the section still open, the second transition would be stored and the last line, having
    // no arrow, would throw Fatal.
    const Loaded loaded = Parse(std::string("Transitions:\nq0, 0 -> q1, 1, R\n") + keyword +
                                "\nq0, 1 -> q1, 1, R\nignored without an arrow\n");
    EXPECT_EQ(loaded.machine.transitions.size(), 1u);
  }
}

TEST(LoaderTest, BlankLinesInsideTheTransitionsSection) {
  // The last line is blanks and a carriage return. It counts as blank because the carriage return
  // is removed before the check for blanks; otherwise it would be a transition without an arrow.
  const Loaded loaded = Parse("Transitions:\n   \n\nq0, 0 -> q1, 1, R\n  \r\n");
  EXPECT_EQ(loaded.console, "");
  EXPECT_EQ(loaded.machine.transitions.size(), 1u);
}

TEST(LoaderTest, LastLineEndingInCarriageReturn) {
  // There is no line feed here, so the line runs to the end of the text. Left in place, the
  // carriage return would make the direction "R\r" and the line would be dropped.
  const Loaded loaded = Parse("Transitions:\nq0, 0 -> q1, 1, R\r");
  EXPECT_EQ(loaded.console, "");
  ASSERT_EQ(loaded.machine.transitions.size(), 1u);
  EXPECT_EQ(loaded.machine.transitions[0].dir, kMoveRight);
}

TEST(LoaderTest, FatalLines) {
  struct Case {
    const char* name;
    // A std::string rather than a C string, so that a text can hold a NUL byte; such cases pass
    // their length, as the literal would otherwise be cut at that byte.
    std::string text;
    std::string console;
  };
  const Case cases[] = {
      {"blank symbol in alphabet", "Alphabet: 2, _\n",
       "\nError:  The symbol '_' is a reserved character for a blank tape symbol and is included "
       "in the tape alphabet which is automatically generated as the input alphabet plus that "
       "symbol.  It cannot also be included in the input alphabet.\n\n"},
      {"no arrow", "Transitions:\n  States: q0\n",
       "\nError:  Invalid transition specification: '  States: q0'\n\n"},
      {"indented comment is a transition line", "Transitions:\n //x\n",
       "\nError:  Invalid transition specification: ' //x'\n\n"},
      {"NUL byte", std::string("// ok\nStates: q0\0x\n", 20),
       "Error:  The input file '<input>' is not a text file: line 2 holds a NUL byte\n"},
      {"NUL byte after blank and CRLF lines", std::string("\r\n\n  \r\nStates: q0\r\n\0", 20),
       "Error:  The input file '<input>' is not a text file: line 5 holds a NUL byte\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseFailure(c.text), c.console);
  }
}

// Asked where things are, the loader keeps each line a generation run stops
// at, with the message it stops with, and reads on past it.
TEST(LoaderTest, StopsAreKeptAndReadPastWithLines) {
  const std::string text =
      "Alphabet: _, a, _\nTransitions:\n# note\nq0, 0 -> q1, 1, R\n  // note\n"
      "q1, 0 -> q0, a, L\n";
  std::istringstream in(text);
  std::ostringstream console;
  DefinitionLines lines;
  // The source name is the default one, spelt out to reach the `lines` parameter after it.
  const TuringMachine machine = ParseDefinition(console, in, "<input>", &lines);
  // The "_" items of the first line are left out and one is appended after "a", as for any
  // alphabet line.
  EXPECT_EQ(machine.tapeAlphabet, (Strings{"0", "1", "a", "_"}));
  EXPECT_EQ(machine.transitions.size(), 2u);
  ASSERT_EQ(lines.stops.size(), 3u);
  EXPECT_EQ(lines.stops[0].line.number, 1u);
  EXPECT_TRUE(lines.stops[0].blankListed);
  // The generator's message, as it stops at the first.
  EXPECT_EQ(lines.stops[0].message, ParseFailure(text));
  EXPECT_EQ(lines.stops[1].line.number, 3u);
  // The message quotes the line but not its number, so a shorter text with the same line gives the
  // same message.
  EXPECT_EQ(lines.stops[1].message, ParseFailure("Transitions:\n# note\n"));
  EXPECT_FALSE(lines.stops[1].blankListed);
  EXPECT_EQ(lines.stops[2].line.text, "  // note");
}

TEST(LoaderTest, LongLinesAreReadWhole) {
  // Longer than the 65536 bytes read at a time, so the name is spread over several blocks and must
  // come out joined.
  const std::string name(100000, 'q');
  const Loaded loaded =
      Parse("States: " + name + "\nTransitions:\n" + name + ", 0 -> " + name + ", 1, R\n");
  ASSERT_EQ(loaded.machine.states.size(), 1u);
  EXPECT_EQ(loaded.machine.states[0], name);
  ASSERT_EQ(loaded.machine.transitions.size(), 1u);
  EXPECT_EQ(loaded.machine.transitions[0].to, name);
}

// A stream that serves its text, then fails as a device does on a read
// error.
class FailingAfterText : public std::streambuf {
 public:
  // The read area points into the object's own copy of the text, which therefore must not change
  // while the stream is in use.
  explicit FailingAfterText(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  // Called when the text is used up. Returning end of file here would look like a normal end of
  // input instead of a fault.
  int_type underflow() override { throw std::ios_base::failure("read error"); }

 private:
  std::string text_;
};

TEST(LoaderTest, ReadErrorComesAfterTheMessagesOfTheLinesBeforeIt) {
  // Far more than one block of reading before the fault.
  std::string text = "Transitions:\nq0 -> q1, 1, R\n";
  while (text.size() < 300000) text += "q0, 0 -> q1, 1, R\n";
  // The block in which the read fails is lost, as the exception leaves before it is appended. Some
  // 300000 bytes give four full blocks of 65536 before that; a text shorter than one block would
  // leave no lines to load and no messages.
  FailingAfterText source(text);
  std::istream in(&source);
  // Without this the stream would catch the exception and merely set its bad bit, and the parse
  // would return as if the text had ended. LoadDefinition sets the same mask.
  in.exceptions(std::ios::badbit);
  std::ostringstream console;
  EXPECT_THROW(ParseDefinition(console, in), std::ios_base::failure);
  // The first transition line is the faulty one and the rest are valid, so these two messages show
  // that the lines were loaded before the error was passed on.
  EXPECT_EQ(console.str(),
            "Error:  Invalid transition - at least one item is missing from the definition!\n"
            "Error:  Invalid transition: q0 -> q1, 1, R\n");
}

TEST(LoaderTest, UnopenableFiles) {
  // A path that does not exist and a folder: both must give the same message, with the path as it
  // was passed in.
  for (const char* path : {"/nonexistent/definition.tm", "/"}) {
    SCOPED_TRACE(path);
    std::ostringstream console;
    try {
      LoadDefinition(console, path);
      FAIL() << "loaded";
    } catch (const Fatal& fatal) {
      EXPECT_EQ(fatal.Message(), std::string("Error:  Unable to open input file '") + path + "'\n");
    }
  }
}

}  // namespace
}  // namespace brickweave
