/*
 * Pins the exact text and the order of the definition checks. The table tests start from the
 * machine that Valid builds, apply one case's change, and compare the output with the expected
 * string, so a case also fails when a second message appears. Check joins the throwing and the
 * printing checks into one string; one test calls CheckDefinition directly to reach messages that
 * CheckSpecialStates would otherwise forestall, and the last feeds Check a parsed input without
 * any definition lines.
 */
#include "machine/checks.h"

#include <gtest/gtest.h>

#include <sstream>

#include "machine/loader.h"
#include "support/fatal.h"

namespace brickweave {
namespace {

// A definition that passes every check; each case changes one thing.
TuringMachine Valid() {
  TuringMachine m;
  m.states = {"q0", "qa", "qr"};
  // Listing "_" here makes each case that reaches the alphabet check pass through the blank's
  // exemption.
  m.tapeAlphabet = {"0", "1", "_"};
  m.startState = "q0";
  m.acceptingState = "qa";
  m.rejectingState = "qr";
  // One transition is enough, since the checks ask for a non-empty list and not for full coverage:
  // q0 has none for "1", and the machine still passes.
  m.transitions = {{"q0", "0", "qa", "0", kMoveRight}};
  return m;
}

// The console output of CheckSpecialStates then CheckDefinition, with the
// driver's closing line, as a run shows it.
std::string Check(const TuringMachine& machine) {
  std::ostringstream console;
  try {
    CheckSpecialStates(machine);
  } catch (const Fatal& fatal) {
    // Nothing has been written to the console at this point, so the exception's message is the
    // whole output. That is why the cases about special states expect no closing line.
    return fatal.Message();
  }
  if (!CheckDefinition(console, machine)) {
    console << "Error:  Invalid Turing machine definition!\n";
  }
  return console.str();
}

TEST(ChecksTest, FirstFailureOnly) {
  // The messages are spelled out here rather than shared with the code under test, so a change of
  // wording there makes a case fail.
  const std::string invalid = "Error:  Invalid Turing machine definition!\n";
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; each one works on its
    // argument alone.
    void (*change)(TuringMachine&);
    std::string console;
  };
  const Case cases[] = {
      {"valid", [](TuringMachine&) {}, ""},
      {"no accepting state, bad state name",
       [](TuringMachine& m) {
         // Two faults at once: the missing accepting state throws before the state names are
         // looked at, so "q_0" goes unreported.
         m.acceptingState = "";
         m.states.push_back("q_0");
       },
       "Error:  No accepting state specified for Turing machine!\n"},
      {"no rejecting state", [](TuringMachine& m) { m.rejectingState = ""; },
       "Error:  No rejecting state specified for Turing machine!\n"},
      {"no start state", [](TuringMachine& m) { m.startState = ""; },
       "Error:  No start state specified for Turing machine!\n"},
      {"presence before membership",
       [](TuringMachine& m) {
         // The start state is unknown and the accepting state is missing; the second is reported,
         // because all three names are tested for presence before one is looked up.
         m.startState = "q9";
         m.acceptingState = "";
       },
       "Error:  No accepting state specified for Turing machine!\n"},
      {"unknown start", [](TuringMachine& m) { m.startState = "q9"; },
       "Error:  Start state is not defined in the set of states!\n"},
      {"unknown accepting", [](TuringMachine& m) { m.acceptingState = "qx"; },
       "Error:  Accepting state is not defined in the set of states!\n"},
      {"unknown rejecting", [](TuringMachine& m) { m.rejectingState = "qx"; },
       "Error:  Rejecting state is not defined in the set of states!\n"},
      {"membership in order",
       [](TuringMachine& m) {
         // With all three unknown, the start state's message wins.
         m.startState = "x";
         m.acceptingState = "y";
         m.rejectingState = "z";
       },
       "Error:  Start state is not defined in the set of states!\n"},
      {"accepting before rejecting",
       [](TuringMachine& m) {
         m.acceptingState = "y";
         m.rejectingState = "z";
       },
       "Error:  Accepting state is not defined in the set of states!\n"},
      {"no transitions", [](TuringMachine& m) { m.transitions.clear(); },
       "Error:  No transitions specified for Turning machine!\n" + invalid},
      {"reserved character in state", [](TuringMachine& m) { m.states.push_back("q_0"); },
       "\nError: '_' is a reserved character and cannot be used in the name of a state.\n" +
           invalid},
      {"bar in state", [](TuringMachine& m) { m.states.push_back("q|1"); },
       "\nError: '|' is a reserved character and cannot be used in the name of a state.\n" +
           invalid},
      {"table order decides", [](TuringMachine& m) { m.states.push_back("a>b.c"); },
       "\nError: '.' is a reserved character and cannot be used in the name of a state.\n" +
           invalid},
      {"reserved character in symbol", [](TuringMachine& m) { m.tapeAlphabet.push_back("a<b"); },
       "\nError: 'a<b' is a reserved character and cannot be used in the input alphabet.\n" +
           invalid},
      {"two underscores", [](TuringMachine& m) { m.tapeAlphabet.push_back("__"); },
       "\nError: '__' is a reserved character and cannot be used in the input alphabet.\n" +
           invalid},
      {"alphabet before state names",
       [](TuringMachine& m) {
         // Both names hold '|', and the symbol is reported because CheckAlphabet runs before
         // CheckStateNames.
         m.tapeAlphabet.push_back("a|b");
         m.states.push_back("q|");
       },
       "\nError: 'a|b' is a reserved character and cannot be used in the input alphabet.\n" +
           invalid},
      {"blank twice", [](TuringMachine& m) { m.tapeAlphabet.push_back("_"); }, ""},
      {"empty symbol and state",
       [](TuringMachine& m) {
         // An empty name contains no reserved character, and an empty symbol equals none of the
         // glue names, so both pass.
         m.tapeAlphabet.push_back("");
         m.states.push_back("");
       },
       ""},
      {"accepting is rejecting", [](TuringMachine& m) { m.rejectingState = "qa"; }, ""},
      {"transition to an unlisted state",
       [](TuringMachine& m) {
         // Passes because the checks do not compare a transition's states with the listed ones;
         // only the three special states must be members.
         m.transitions.push_back({"q0", "1", "nowhere", "1", kMoveLeft});
       },
       ""},
      {"stored transition with a bad direction",
       [](TuringMachine& m) {
         // Appended straight to the machine, so the bad direction reaches CheckDefinition without
         // going through the parser.
         m.transitions.push_back({"q0", "1", "qa", "1", 7});
       },
       "Error:  Invalid direction specified for transition!\n" + invalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh machine for each case keeps one change from leaking into the next.
    TuringMachine machine = Valid();
    c.change(machine);
    EXPECT_EQ(Check(machine), c.console);
  }
}

TEST(ChecksTest, SymbolsThatCollideWithCounterAndResultGlues) {
  const std::string invalid = "Error:  Invalid Turing machine definition!\n";
  struct Case {
    const char* name;
    void (*change)(TuringMachine&);
    // Null is a third value: the case expects the reserved-character message instead of one about
    // glues.
    const char* symbol;  // empty: passes
  };
  const Case cases[] = {
      {"listed tilde", [](TuringMachine& m) { m.tapeAlphabet.push_back("~"); }, "~"},
      {"listed ACCEPT", [](TuringMachine& m) { m.tapeAlphabet.push_back("ACCEPT"); }, "ACCEPT"},
      {"read REJECT",
       [](TuringMachine& m) {
         // The alphabet stays as it was, so this passes only if CheckGlueSymbols also looks at the
         // symbols that transitions read. The next case does the same for written ones.
         m.transitions.push_back({"q0", "REJECT", "qa", "1", 1});
       },
       "REJECT"},
      {"written ACCEPT",
       [](TuringMachine& m) {
         m.transitions.push_back({"q0", "1", "qa", "ACCEPT", 1});
       },
       "ACCEPT"},
      {"longer names pass", [](TuringMachine& m) { m.tapeAlphabet.push_back("ACCEPTED"); }, ""},
      {"lower case passes", [](TuringMachine& m) { m.tapeAlphabet.push_back("accept"); }, ""},
      {"checked after the reserved characters",
       [](TuringMachine& m) {
         // The symbol would be refused, but "q." is found first, since state names are checked
         // before glue symbols.
         m.tapeAlphabet.push_back("ACCEPT");
         m.states.push_back("q.");
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TuringMachine machine = Valid();
    c.change(machine);
    // Must come before the expected string is built, which dereferences the symbol.
    if (c.symbol == nullptr) {
      EXPECT_EQ(
          Check(machine),
          "\nError: '.' is a reserved character and cannot be used in the name of a state.\n" +
              invalid);
      continue;
    }
    const std::string expected =
        *c.symbol == '\0'
            ? ""
            : "\nError:  The tape symbol '" + std::string(c.symbol) +
                  "' cannot be used: its glues would equal the counter or result glues of the "
                  "tile set.\n" +
                  invalid;
    EXPECT_EQ(Check(machine), expected);
  }
}

// Bypasses CheckSpecialStates, which would report a cleared state list as an unknown start state.
// The expected strings lack the closing line because CheckDefinition does not write it.
TEST(ChecksTest, CheckDefinitionJudgesAMachineOnItsOwn) {
  struct Case {
    const char* name;
    void (*change)(TuringMachine&);
    const char* console;
  };
  const Case cases[] = {
      {"no start state", [](TuringMachine& m) { m.startState.clear(); },
       "Error:  No start state specified for Turing machine!\n"},
      {"no alphabet", [](TuringMachine& m) { m.tapeAlphabet.clear(); },
       "Error:  No alphabet symbols specified for Turing machine!\n"},
      {"no states", [](TuringMachine& m) { m.states.clear(); },
       "Error:  No states specified for Turing machine!\n"},
      {"states before transitions",
       [](TuringMachine& m) {
         // Both lists are empty, and the message for the states shows that they are tested first.
         m.states.clear();
         m.transitions.clear();
       },
       "Error:  No states specified for Turing machine!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TuringMachine machine = Valid();
    c.change(machine);
    std::ostringstream console;
    EXPECT_FALSE(CheckDefinition(console, machine));
    EXPECT_EQ(console.str(), c.console);
  }
}

TEST(ChecksTest, CommentOnlyFileIsRefused) {
  // A comment, an empty line and a line of blanks: the parser must return a machine here rather
  // than throw, leaving the refusal to the checks.
  std::istringstream in("// nothing\n\n   \n");
  std::ostringstream console;
  const TuringMachine machine = ParseDefinition(console, in);
  // The accepting state is the first thing tested, so its message appears whatever else is absent.
  EXPECT_EQ(Check(machine), "Error:  No accepting state specified for Turing machine!\n");
}

}  // namespace
}  // namespace brickweave
