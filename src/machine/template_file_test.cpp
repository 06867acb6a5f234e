/*
 * Pins the template text line by line, then feeds it unedited through the loader and the
 * special-state check, and last tries the writer with an empty file name. The text and the loader
 * are exercised in memory through string streams, so no test here creates a file. The refusals are
 * compared by their full message, including its leading and trailing newlines.
 */
#include "machine/template_file.h"

#include <gtest/gtest.h>

#include <sstream>

#include "machine/checks.h"
#include "machine/loader.h"
#include "support/fatal.h"

namespace brickweave {
namespace {

// Splits at newlines and drops them. A blank line stays as an empty entry, but a final newline
// adds none: "a\n\n" gives "a" and "", while "a" and "a\n" both give just "a".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The 47 lines of the template, one per entry, exactly as the program must write them; line 19
// lists the reserved characters.
TEST(TemplateFileTest, TemplateIsItsFortySevenLines) {
  const char* const lines[] = {
      "/////////////////////////////////////////////////////////////////////////////\n",
      "//  Turing Machine Specification\n",
      "//    Assumptions:\n",
      "//      - the tape is one-way infinite to the right\n",
      "//      - the input alphabet is {0, 1} and the Turing machine\n",
      "//        accepts as input the binary representation of each\n",
      "//        natural number\n",
      "//      - the Turing machine halts on every input, either in the\n",
      "//        accepting state or the rejecting state\n",
      "//      - the TM will begin in the start state with the tape head\n",
      "//        on the leftmost cell of the tape, which will be the most\n",
      "//        significant bit of the input binary number\n",
      "//      - the input alphabet is {0, 1}\n",
      "//      - the tape alphabet will automatically include {0, 1, _}\n",
      "//        where the '_' symbol is used to designate blanks\n",
      "//    Reserved characters:\n",
      "//      - These symbols are used by Brickweave in generated names and\n",
      "//        therefore can't appear in the input alphabet or state names:\n",
      "//          '_', '.', '<', '>', '|'\n",
      "//    Naming convention:\n",
      "//      - Brickweave will automatically generate tile names for most\n",
      "//        tiles as a concatention of four edge labels as follows:\n",
      "//          <north label>|<east lable>|<south label>|<west label>\n",
      "/////////////////////////////////////////////////////////////////////////////\n",
      "\n",
      "//  States:  a comma separated list of state names (e.g. \"q0, q1, q2\")\n",
      "States: \n",
      "\n",
      "//  Alphabet:  a comma separated list of tape alphabet symbols, excluding \"0\",\n",
      "//   \"1\", and \"_\" which are included automatically (e.g. \"2, 3, 4\")\n",
      "Alphabet: \n",
      "\n",
      "//  Start state: the name of the state to be treated as the start state\n",
      "Start state: \n",
      "\n",
      "//  Accepting state:  the name of the state to be treated as the accepting state (e.g. "
      "\"q5\")\n",
      "Accepting state: \n",
      "\n",
      "//  Rejecting state:  the name of the state to be treated as the rejecting state (e.g. "
      "\"q6\")\n",
      "Rejecting state: \n",
      "\n",
      "//  Transitions:  a list of transitions, one per line, in the following form\n",
      "//    <state>, <input> -> <state>, <output>, <direction: L|R>\n",
      "//    Example:  q0, 0 -> q1, 1, R\n",
      "Transitions: (start on next line)\n",
      "\n",
      "\n",
  };
  const auto actual = Lines(TemplateText());
  // Must stop the test on a mismatch, because the loop below indexes the expected lines by the
  // actual count.
  ASSERT_EQ(actual.size(), std::size(lines));
  for (std::size_t i = 0; i < actual.size(); ++i) {
    // Counted from 1, so a failure names the line as an editor would show it.
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(actual[i] + "\n", lines[i]);
  }
  // The loop cannot see a missing last newline, since Lines gives the same entries with and
  // without it.
  EXPECT_EQ(TemplateText().back(), '\n');
}

// The blank fields do not stop the loader, which also prints nothing. The blank "States:" line
// yields one empty name, not an empty list, and the blank "Alphabet:" line puts an empty symbol
// between "1" and "_". The refusal comes only from CheckSpecialStates, and it names the accepting
// state although the start and rejecting states are blank as well.
TEST(TemplateFileTest, UnchangedTemplateLoadsAndIsRefused) {
  std::istringstream in(TemplateText());
  std::ostringstream console;
  const TuringMachine machine = ParseDefinition(console, in);
  EXPECT_EQ(console.str(), "");
  EXPECT_EQ(machine.states, std::vector<std::string>{""});
  EXPECT_EQ(machine.tapeAlphabet, (std::vector<std::string>{"0", "1", "", "_"}));
  try {
    CheckSpecialStates(machine);
    // Reached only when nothing was thrown; without it the test would pass if the check accepted
    // the machine.
    FAIL() << "passed";
  } catch (const Fatal& fatal) {
    EXPECT_EQ(fatal.Message(), "Error:  No accepting state specified for Turing machine!\n");
  }
}

TEST(TemplateFileTest, EmptyNameIsRefused) {
  std::ostringstream console;
  try {
    WriteTemplate(console, "");
    FAIL() << "written";
  } catch (const Fatal& fatal) {
    EXPECT_EQ(fatal.Message(), "\nError:  No output file was specified for the template!\n");
  }
  // The name is tested before the first message is printed, so the console stays empty and the
  // error travels only in the exception.
  EXPECT_EQ(console.str(), "");
}

}  // namespace
}  // namespace brickweave
