/*
 * Checks that generated definitions of several shapes pass the loader without messages, have the
 * expected sizes and halt when run, and that the program refuses bad arguments. The machines are
 * built in memory, so no test here writes a file.
 */
#include "synthetic_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "machine/checks.h"
#include "machine/loader.h"
#include "machine/run_machine.h"

namespace brickweave {
namespace {

// Hands back what the loader and the checks printed through `messages`, filled only after both
// have run. A failed check is recorded without stopping, so the caller still gets the machine.
TuringMachine Load(const std::string& text, std::string& messages) {
  std::istringstream in(text);
  std::ostringstream console;
  TuringMachine machine = ParseDefinition(console, in);
  CheckSpecialStates(machine);
  EXPECT_TRUE(CheckDefinition(console, machine));
  messages = console.str();
  return machine;
}

TEST(SyntheticMachineTest, SizesLoadCleanlyAndHalt) {
  struct Case {
    const char* name;
    std::int32_t states;
    std::int32_t symbols;
  };
  // With 7 states the term i * 7 vanishes in the remainder, so the successor depends on the symbol
  // alone: 0 leads to q0001 and 1 to q0000.
  const Case cases[] = {
      {"smallest", 1, 2},
      {"no extra symbol, a blank", 1, 3},
      {"states a multiple of 7", 7, 3},
      {"the generation anchor", 400, 18},
      {"widest alphabet", 20, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string messages;
    const TuringMachine machine = Load(SyntheticDefinition(c.states, c.symbols), messages);
    EXPECT_EQ(messages, "");
    // The loader gives every alphabet a blank.
    EXPECT_EQ(machine.tapeAlphabet.size(), static_cast<std::size_t>(std::max(c.symbols, 3)));
    // The two extra states are qa and qr.
    EXPECT_EQ(machine.states.size(), static_cast<std::size_t>(c.states) + 2);
    EXPECT_EQ(machine.transitions.size(), static_cast<std::size_t>(c.states) * c.symbols);
    if (c.symbols < 3) continue;  // no transition reads the blank: the end is never seen
    for (std::uint64_t n = 0; n < 64; ++n) {
      const RunOutcome outcome = RunMachine(machine, n, 1000).outcome;
      EXPECT_TRUE(outcome == RunOutcome::kAccepted || outcome == RunOutcome::kRejected)
          << "n = " << n;
    }
  }
}

TEST(SyntheticMachineTest, MakeMachineRefusesBadArguments) {
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    const char* error;
  };
  // Must outlive `cases`, which keep only the pointer from c_str().
  const std::string tooSmall = "Error:  A synthetic machine needs at least 1 state and 2 symbols\n";
  // The first three fail on the argument count or the parsing and get the usage; the last two
  // parse and fail in SyntheticDefinition.
  const Case cases[] = {
      {"no arguments", {"make_machine"}, "Usage: make_machine"},
      {"not a number", {"make_machine", "4x", "3"}, "Usage: make_machine"},
      {"too many arguments", {"make_machine", "4", "3", "a", "b"}, "Usage: make_machine"},
      {"no state", {"make_machine", "0", "3"}, tooSmall.c_str()},
      {"one symbol", {"make_machine", "4", "1"}, tooSmall.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream console;
    std::ostringstream errors;
    EXPECT_EQ(MakeMachineMain(c.argv, console, errors), 1);
    EXPECT_EQ(console.str(), "");
    // Searching backwards from position 0 can match only there, so this tests a prefix and the
    // usage cases need just their first words.
    EXPECT_EQ(errors.str().rfind(c.error, 0), 0u) << errors.str();
  }
}

}  // namespace
}  // namespace brickweave
