/*
 * Checks the lint findings by the exact text a user would read. Definitions written as strings go
 * through the real loader, which yields a machine and its record of the source lines; the lint
 * functions take both, and the findings they return are joined into one string and compared whole.
 * One test covers findings about the definition itself, the other findings drawn from runs. The
 * runs are written by hand in the table, so no machine is executed here. Both tests walk a table
 * of cases built on the same four opening lines, which fixes the line numbers the expected texts
 * name.
 */
#include "machine/lint.h"

#include <gtest/gtest.h>

#include <sstream>

#include "machine/loader.h"

namespace brickweave {
namespace {

// Keeps the two results of one parse together. The lint functions match names and transitions in
// the machine with lines in the record, so a pair taken from two different definitions would point
// findings at the wrong lines.
struct Loaded {
  TuringMachine machine;
  DefinitionLines lines;
};

// Parses a definition held in memory, with no file on disk. The result comes back without a check
// that the parse went well, since many cases feed in text that is wrong on purpose.
Loaded Load(const std::string& text) {
  std::istringstream in(text);
  // Takes whatever the loader prints and is dropped on return. The tests compare the lint's
  // findings alone, so a change in the loader's own messages does not show up here.
  std::ostringstream console;
  Loaded loaded;
  // One call fills both members: the machine is the return value, and the line record is written
  // through the pointer. The name given here goes to the loader; the "d.tm" in the expected texts
  // comes from the name that Shown passes to FindingText.
  loaded.machine = ParseDefinition(console, in, "d.tm", &loaded.lines);
  return loaded;
}

// The findings as the console shows them, and whether any must be fixed.
std::string Shown(const std::vector<Finding>& findings, bool& mustFix) {
  std::string text;
  // Reset before the loop so that an empty list gives false whatever the caller's variable held.
  // The "clean" case relies on this: no findings, empty text, false.
  mustFix = false;
  for (const Finding& finding : findings) {
    // No separator is added, because each finding's text ends with its own line end. Joining in
    // list order makes the order of the findings part of what the tests compare.
    text += FindingText("d.tm", finding);
    // One finding that must be fixed is enough, and a mere risk after or before it does not change
    // that. In the case with an exact copy and then a different transition for the same state and
    // symbol, the copy is a risk, the second finding is not, and the result is true.
    mustFix = mustFix || finding.mustFix;
  }
  return text;
}

constexpr const char* kHead =
    "States: q0, qa, qr\nStart state: q0\nAccepting state: qa\nRejecting state: qr\n";

TEST(LintTest, DefinitionFindingsPointAtTheirLines) {
  struct Case {
    const char* name;
    // The raw bytes the loader reads. A hex escape in a literal swallows every hex digit after it,
    // so a name that begins with a digit or a letter from a to f must go in a separate literal
    // after such an escape; "\xc2\xa0qa" works because q is no hex digit.
    std::string definition;
    // Quoted lines and names appear escaped, so a tab in the definition is written here as a
    // backslash and "x09", with the backslash doubled in the literal. The line number is padded to
    // six columns: five blanks before 6, four before 10.
    std::string shown;
    // Needs a field of its own because the text does not tell: risks and findings that must be
    // fixed both begin with "Warning:".
    bool mustFix;
  };
  // A std::string, so that the cases can join literals to it with +, which two plain literals do
  // not allow. Cases that need other states, or a fault in the first lines, spell out their whole
  // definition instead.
  const std::string head = kHead;  // lines 1 to 4
  const Case cases[] = {
      {"clean", head + "Alphabet: x\nTransitions:\nq0, 0 -> qa, x, R\n", "", false},
      {"misspelt keyword", head + "Alphabt: a\nTransitions:\nq0, 0 -> qa, 0, R\n",
       "Warning:  d.tm:5: 'Alphabt:' is no keyword, so the line is ignored; did you mean "
       "'Alphabet:'?\n     5 | Alphabt: a\n",
       true},
      {"keyword in another case",
       "States: q0, qa, qr\nStart State: q0\nTransitions:\nq0, 0 -> qa, 0, R\n",
       "Warning:  d.tm:2: 'Start State:' is no keyword, so the line is ignored; did you mean "
       "'Start state:'?\n     2 | Start State: q0\n",
       true},
      {"a word far from every keyword", head + "Author: me\nTransitions:\nq0, 0 -> qa, 0, R\n",
       "Warning:  d.tm:5: 'Author:' is no keyword, so the line is ignored\n     5 | Author: me\n",
       true},
      {"indented keyword", head + "  Alphabet: a\nTransitions:\nq0, 0 -> qa, 0, R\n",
       "Warning:  d.tm:5: a keyword line begins in the first column; indented, the line is "
       "ignored\n     5 |   Alphabet: a\n",
       true},
      {"transition after a keyword line closed the section",
       head + "Transitions:\nq0, 0 -> qa, 0, R\nAlphabet:\nq0, 1 -> qr, 1, R\n",
       "Warning:  d.tm:8: a transition outside the transitions section is ignored; it belongs "
       "after 'Transitions:' with no other keyword line between\n     8 | q0, 1 -> qr, 1, R\n",
       true},
      {"dropped transitions",
       head + "Transitions:\nq0, 0 -> qa, 0, Right\nq0 -> qa, 1, R\nq0, 1 -> qa, 1, R\n",
       "Warning:  d.tm:6: the transition is dropped: its direction is not R, r, L or l\n"
       "     6 | q0, 0 -> qa, 0, Right\n"
       "Warning:  d.tm:7: the transition is dropped: it needs 'state, symbol -> state, symbol, "
       "direction'\n     7 | q0 -> qa, 1, R\n",
       true},
      {"input symbols listed", head + "Alphabet: 0, x\nTransitions:\nq0, 0 -> qa, x, R\n",
       "Warning:  d.tm:5: '0' and '1' are always in the tape alphabet; listing them changes "
       "nothing\n     5 | Alphabet: 0, x\n",
       false},
      {"states not listed",
       head + "Transitions:\nq0, 0 -> q1, 0, R\nq1, 0 -> qa, 0, R\nq7, 1 -> q7, 1, R\n",
       "Warning:  d.tm:6: a transition into state 'q1', which no 'States:' line lists\n"
       "     6 | q0, 0 -> q1, 0, R\n"
       "Warning:  d.tm:8: a transition out of state 'q7', which no 'States:' line lists\n"
       "     8 | q7, 1 -> q7, 1, R\n",
       true},
      {"two transitions for one state and symbol",
       head + "Transitions:\nq0, 0 -> qa, 0, R\nq0, 0 -> q0, 1, R\nq0, 0 -> q0, 1, L\n",
       "Warning:  d.tm:7: state 'q0' has more than one transition for the symbol '0'; the machine "
       "runs the first, and the tile set holds tiles for each\n     7 | q0, 0 -> q0, 1, R\n",
       true},
      {"written symbol outside the alphabet",
       head + "Transitions:\nq0, 0 -> qa, y, R\nq0, 1 -> qa, y, R\n",
       "Warning:  d.tm:6: the symbol 'y' is written by a transition but is not in the tape "
       "alphabet; the tile set has no tile to carry it upward\n     6 | q0, 0 -> qa, y, R\n",
       true},
      {"structural characters and blanks",
       "States: q(0, q 1, qa, qr\nStart state: q(0\nAccepting state: qa\nRejecting state: qr\n"
       "Alphabet: a]b\nTransitions:\nq(0, 0 -> q 1, a]b, R\nq 1, a]b -> qa, \x1b, R\n",
       "Warning:  d.tm:1: the name 'q(0' holds '(', which the glues use for their own structure; "
       "two different glues may come out the same\n     1 | States: q(0, q 1, qa, qr\n"
       "Warning:  d.tm:1: the name 'q 1' holds a blank; simulators that read tile files word by "
       "word cut it there\n     1 | States: q(0, q 1, qa, qr\n"
       "Warning:  d.tm:5: the name 'a]b' holds ']', which the glues use for their own structure; "
       "two different glues may come out the same\n     5 | Alphabet: a]b\n"
       "Warning:  d.tm:8: the name '\\x1b' holds a character that shows as a blank or as nothing "
       "(a control character, a no-break or zero-width space, a byte-order mark), which stays "
       "part of it, so the generator makes it a name of its own; put blanks in its place\n"
       "     8 | q 1, a]b -> qa, \\x1b, R\n"
       "Warning:  d.tm:8: the symbol '\\x1b' is written by a transition but is not in the tape "
       "alphabet; the tile set has no tile to carry it upward\n"
       "     8 | q 1, a]b -> qa, \\x1b, R\n",
       true},
      {"a tab in a States line",
       "States:\tq0, qa, qr\nStart state: q0\nAccepting state: qa\nRejecting state: qr\n"
       "Transitions:\nq0, 0 -> qa, 0, R\n",
       "Warning:  d.tm:1: a tab stays part of the name it touches, so the generator makes "
       "'\\x09q0' a name of its own; put blanks in place of tabs\n"
       "     1 | States:\\x09q0, qa, qr\n"
       "Warning:  d.tm:6: a transition out of state 'q0', which no 'States:' line lists\n"
       "     6 | q0, 0 -> qa, 0, R\n",
       true},
      {"a no-break space in a States line",
       "States: q0,\xc2\xa0qa, qr\nStart state: q0\nAccepting state: qa\nRejecting state: qr\n"
       "Transitions:\nq0, 0 -> qa, 0, R\n",
       "Warning:  d.tm:1: the name '\\xc2\\xa0qa' holds a character that shows as a blank or as "
       "nothing (a control character, a no-break or zero-width space, a byte-order mark), which "
       "stays part of it, so the generator makes it a name of its own; put blanks in its place\n"
       "     1 | States: q0,\\xc2\\xa0qa, qr\n"
       "Warning:  d.tm:6: a transition into state 'qa', which no 'States:' line lists\n"
       "     6 | q0, 0 -> qa, 0, R\n",
       true},
      {"a tab in a transition", head + "Transitions:\nq0,\t1 -> qa, 1, R\n",
       "Warning:  d.tm:6: a tab stays part of the name it touches, so the generator makes '\\x091' "
       "a name of its own; put blanks in place of tabs\n"
       "     6 | q0,\\x091 -> qa, 1, R\n",
       true},
      {"a tab before the direction of a dropped transition",
       head + "Transitions:\nq0, 1 -> qa, 1,\tR\n",
       "Warning:  d.tm:6: the transition is dropped: its direction is not R, r, L or l; a tab "
       "stays part of the item it touches: put blanks in place of tabs\n"
       "     6 | q0, 1 -> qa, 1,\\x09R\n",
       true},
      {"a tab indenting a keyword", head + "\tAlphabet: a\nTransitions:\nq0, 0 -> qa, 0, R\n",
       "Warning:  d.tm:5: a keyword line begins in the first column; indented, the line is "
       "ignored\n"
       "     5 | \\x09Alphabet: a\n",
       true},
      {"a byte-order mark before a keyword",
       "\xef\xbb\xbf" + head + "Transitions:\nq0, 0 -> qa, 0, R\n",
       "Warning:  d.tm:1: the line begins with a UTF-8 byte-order mark, which the generator reads "
       "as part of it, so 'States:' is no keyword and the line is ignored; save the file without "
       "the mark\n"
       "     1 | \\xef\\xbb\\xbfStates: q0, qa, qr\n"
       "Warning:  d.tm:6: a transition out of state 'q0', which no 'States:' line lists\n"
       "     6 | q0, 0 -> qa, 0, R\n"
       "Warning:  d.tm:6: a transition into state 'qa', which no 'States:' line lists\n"
       "     6 | q0, 0 -> qa, 0, R\n",
       true},
      {"a byte-order mark before a comment",
       "\xef\xbb\xbf// odd\n" + head + "Transitions:\nq0, 0 -> qa, 0, R\n",
       "Warning:  d.tm:1: the line begins with a UTF-8 byte-order mark, which the generator reads "
       "as part of it, so the line is ignored; save the file without the mark\n"
       "     1 | \\xef\\xbb\\xbf// odd\n",
       false},
      {"a byte-order mark inside the file, where two files were joined",
       head + "Transitions:\n\xef\xbb\xbfq0, 0 -> qa, 0, R\nq0, 1 -> qa, 1, R\n",
       "Warning:  d.tm:6: a transition out of state '\\xef\\xbb\\xbfq0', which no 'States:' line "
       "lists\n"
       "     6 | \\xef\\xbb\\xbfq0, 0 -> qa, 0, R\n"
       "Warning:  d.tm:6: the name '\\xef\\xbb\\xbfq0' holds a character that shows as a blank or "
       "as nothing (a control character, a no-break or zero-width space, a byte-order mark), "
       "which stays part of it, so the generator makes it a name of its own; put blanks in its "
       "place\n"
       "     6 | \\xef\\xbb\\xbfq0, 0 -> qa, 0, R\n",
       true},
      {"lines the generator stops at, and findings after them",
       head + "Transitions:\n# one\n  // two\nq0, 0 -> qa, 0, R\n\t\n" +
           "q0, 0 -> qa, 0, R\nq0, 1 qr 1 R\n",
       "Warning:  d.tm:6: '#' begins no comment: after 'Transitions:' the generator takes the line "
       "for a transition without '->' and stops with an error; begin a comment with '//' in the "
       "first column\n"
       "     6 | # one\n"
       "Warning:  d.tm:7: an indented '//' begins no comment: after 'Transitions:' the generator "
       "takes the line for a transition without '->' and stops with an error; put '//' in the "
       "first column\n"
       "     7 |   // two\n"
       "Warning:  d.tm:9: a line of tabs is not empty: after 'Transitions:' the generator takes it "
       "for a transition without '->' and stops with an error; leave the line empty\n"
       "     9 | \\x09\n"
       "Warning:  d.tm:10: the transition repeats that of line 8; its tiles are exact copies of "
       "that line's, so this line can go\n"
       "    10 | q0, 0 -> qa, 0, R\n"
       "Warning:  d.tm:11: the line holds no '->': after 'Transitions:' the generator takes it for "
       "a transition and stops with an error; write 'state, symbol -> state, symbol, direction', "
       "or a comment with '//' in the first column\n"
       "    11 | q0, 1 qr 1 R\n",
       true},
      {"the blank listed", head + "Alphabet: _, a\nTransitions:\nq0, 0 -> qa, a, R\n",
       "Warning:  d.tm:5: '_' is the blank, always in the tape alphabet; listed, it makes the "
       "generator stop with an error, so take it out of the list\n"
       "     5 | Alphabet: _, a\n",
       true},
      {"fields past the symbol read and past the direction",
       head + "Transitions:\nq0, 0, 1 -> qa, 0, R\nq0, 1 -> qa, 1, R, L\nq0, _ -> qa, _, R,\n",
       "Warning:  d.tm:6: the generator ignores '1' after the symbol read; a transition is 'state, "
       "symbol -> state, symbol, direction'\n"
       "     6 | q0, 0, 1 -> qa, 0, R\n"
       "Warning:  d.tm:7: the generator ignores 'L' after the direction; a transition is 'state, "
       "symbol -> state, symbol, direction'\n"
       "     7 | q0, 1 -> qa, 1, R, L\n",
       true},
      {"an exact copy of a transition, then another for its state and symbol",
       head + "Transitions:\nq0, 0 -> qa, 0, R\nq0, 0 -> qa, 0, r\nq0, 0 -> qr, 0, R\n",
       "Warning:  d.tm:7: the transition repeats that of line 6; its tiles are exact copies of "
       "that line's, so this line can go\n"
       "     7 | q0, 0 -> qa, 0, r\n"
       "Warning:  d.tm:8: state 'q0' has more than one transition for the symbol '0'; the machine "
       "runs the first, and the tile set holds tiles for each\n"
       "     8 | q0, 0 -> qr, 0, R\n",
       true},
      {"the accepting state as the rejecting one",
       "States: q0, qa\nStart state: q0\nAccepting state: qa\nRejecting state: qa\n"
       "Transitions:\nq0, 0 -> qa, 0, R\n",
       "Warning:  d.tm:4: the rejecting state is the accepting state 'qa'; the machine and the "
       "tile set accept on entering it, so no value is rejected; name two different states\n"
       "     4 | Rejecting state: qa\n",
       true},
      {"names listed twice",
       "States: q0, qa, q0, qr\nStart state: q0\nAccepting state: qa\nRejecting state: qr\n"
       "Alphabet: a, b, a\nTransitions:\nq0, 0 -> qa, 0, R\n",
       "Warning:  d.tm:1: state 'q0' is listed again (first at line 1); a second listing changes "
       "nothing, so another name may have been meant\n"
       "     1 | States: q0, qa, q0, qr\n"
       "Warning:  d.tm:5: the symbol 'a' is listed again (first at line 5); the tile set holds "
       "copies of its tiles\n"
       "     5 | Alphabet: a, b, a\n",
       false},
      {"keyword lines given twice",
       head + "Alphabet: a\nStart state: q0\nRejecting state: qx\nAlphabet: b\n" +
           "Transitions:\nq0, 0 -> qa, 0, R\n",
       "Warning:  d.tm:6: 'Start state:' stands at line 2 already; the two lines say the same, so "
       "one can go\n"
       "     6 | Start state: q0\n"
       "Warning:  d.tm:7: 'Rejecting state:' stands at line 4 already; the generator takes the "
       "last, 'qx', and drops 'qr'; keep one of the two lines\n"
       "     7 | Rejecting state: qx\n"
       "Warning:  d.tm:8: a second 'Alphabet:' line adds its symbols to those of line 5, and the "
       "blank '_' once more, so the tile set holds copies of the blank's tiles; list every symbol "
       "in one line\n"
       "     8 | Alphabet: b\n",
       true},
      {"keyword lines read in part",
       "States: q0, qa, qr, \nStart state: q0\nAccepting state: qa, qb\nRejecting state: qr\n"
       "Halting state: qh\nTransitions: q0, 1 -> qr, 1, R\nq0, 0 -> qa, 0, R\n",
       "Warning:  d.tm:1: an item of blanks alone after a comma is read as a name of no "
       "characters; take out the comma\n"
       "     1 | States: q0, qa, qr, \n"
       "Warning:  d.tm:3: the generator takes the first state alone and ignores 'qb'; a machine "
       "has one accepting and one rejecting state\n"
       "     3 | Accepting state: qa, qb\n"
       "Warning:  d.tm:5: 'Halting state:' is read and used by nothing: a run halts on entering "
       "the accepting or the rejecting state\n"
       "     5 | Halting state: qh\n"
       "Warning:  d.tm:6: the generator ignores the text after 'Transitions:'; the transitions go "
       "on the lines below it\n"
       "     6 | Transitions: q0, 1 -> qr, 1, R\n",
       true},
  };
  for (const Case& c : cases) {
    // Adds the case's name to a failure message, as the expectations below stand on the same lines
    // for all cases. They are EXPECT and not ASSERT, so one failing case does not hide the rest.
    SCOPED_TRACE(c.name);
    const Loaded loaded = Load(c.definition);
    bool mustFix = false;
    // Shown writes mustFix during this statement, so the check of the flag has to come after it.
    EXPECT_EQ(Shown(LintDefinition(loaded.machine, loaded.lines), mustFix), c.shown);
    EXPECT_EQ(mustFix, c.mustFix);
  }
}

// A run that stalls the assembly is shown once per state and symbol, with
// the first value whose run meets it: a state without a transition for the
// symbol (the line of a transition into it), or a move left from the
// leftmost cell, which has no tile (the line of the transition that moves).
// Runs that reach the step limit are shown once, at the transition the first
// of them would take next.
TEST(LintTest, EachStallingRunOnceWithTheFirstValue) {
  // A run that halts, here by rejecting, and so gives no finding. It fills the places of values
  // that are of no interest, which keeps the later runs at the right index.
  const MachineRun kNone{RunOutcome::kRejected, 1, 1, "", ""};
  const MachineRun kAccepted{RunOutcome::kAccepted, 2, 2, "", ""};
  // Has no flag for findings that must be fixed, since the test expects one in every case. A case
  // without findings would therefore fail here and needs such a field first.
  struct Case {
    const char* name;
    const char* transitions;
    // The index is the value the machine ran on, shown in decimal and binary: the entry at index 5
    // is reported as "5 (101)". Inserting or removing an entry changes the values in the expected
    // text.
    std::vector<MachineRun> runs;
    const char* shown;
  };
  const Case cases[] = {
      {"no transition",
       "q0, 0 -> q0, 0, R\nq0, 1 -> q1, 1, R\nq1, 0 -> qa, 0, R\n",
       {kNone,
        kNone,
        {RunOutcome::kStuck, 3, 3, "q1", "_"},
        kNone,
        {RunOutcome::kStuck, 4, 4, "q1", "_"},
        {RunOutcome::kStuck, 1, 3, "q0", "_"}},
       "Warning:  d.tm:7: state 'q1' has no transition for the symbol '_', which the run on "
       "2 (10) reaches at step 4; the assembly stalls there\n     7 | q0, 1 -> q1, 1, R\n"
       "Warning:  d.tm:6: state 'q0' has no transition for the symbol '_', which the run on "
       "5 (101) reaches at step 2; the assembly stalls there\n     6 | q0, 0 -> q0, 0, R\n"},
      {"a move left off the tape",
       "q0, _ -> q1, _, L\nq1, 0 -> q0, 0, L\nq1, 1 -> qa, 1, L\n",
       {{RunOutcome::kFellOffLeft, 2, 2, "q1", "0"},
        kAccepted,
        {RunOutcome::kFellOffLeft, 4, 3, "q1", "0"}},
       "Warning:  d.tm:7: the transition moves the head left off the tape in the run on 0 "
       "(0) at step 2; the tile set has no tile for that move, so the assembly stalls "
       "there\n     7 | q1, 0 -> q0, 0, L\n"},
      {"runs that do not halt, once with the first value and how many more",
       "q0, 0 -> q0, 0, R\nq0, 1 -> q1, 1, R\nq1, _ -> q1, _, R\n",
       {kNone,
        {RunOutcome::kNoHalt, 50, 51, "q1", "_"},
        kNone,
        {RunOutcome::kNoHalt, 50, 52, "q1", "_"},
        {RunOutcome::kNoHalt, 50, 53, "q1", "_"}},
       "Warning:  d.tm:8: the run on 1 (1) does not halt within 50 steps (-max-steps) and goes on "
       "with this transition, nor do the runs on 2 more of the values asked for; the assembly of "
       "that value keeps growing, so no later value is computed: give the machine a way to halt, "
       "or raise -max-steps if it halts later\n     8 | q1, _ -> q1, _, R\n"},
      {"a run stopped by the limit where no transition applies",
       "q0, 1 -> qa, 1, R\n",
       {{RunOutcome::kNoHalt, 1'000'000, 1, "q0", "0"}},
       "Warning:  d.tm: the run on 0 (0) does not halt within 1,000,000 steps (-max-steps); the "
       "assembly of that value keeps growing, so no later value is computed: give the machine a "
       "way to halt, or raise -max-steps if it halts later\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded loaded = Load(std::string(kHead) + "Transitions:\n" + c.transitions);
    bool mustFix = false;
    // The lint takes the runs as given and the machine supplies the transitions to point at, so
    // the states and symbols in a case's runs have to fit its transitions for a line to be found.
    EXPECT_EQ(Shown(LintRuns(loaded.machine, loaded.lines, c.runs), mustFix), c.shown);
    EXPECT_TRUE(mustFix);
  }
}

}  // namespace
}  // namespace brickweave
