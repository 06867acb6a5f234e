/*
 * Builds a Turing machine definition of a requested size as one string and wraps that in a command
 * line entry point. The counts are parsed first, then the text is generated, read back through the
 * loader and the checks, and only then written. A Fatal thrown on the way ends as a message and
 * exit code 1.
 */
#include "synthetic_machine.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "machine/checks.h"
#include "machine/loader.h"
#include "support/fatal.h"
#include "support/output_file.h"

namespace brickweave {
namespace {

constexpr const char* kUsage =
    "Usage: make_machine STATES SYMBOLS [FILE]\n"
    "Writes a synthetic Turing machine definition with STATES working states and\n"
    "SYMBOLS tape symbols (2 or more; STATES x SYMBOLS transitions) to FILE or to\n"
    "standard output.\n";

// The test for 0 and 1 comes first, so with two symbols index 1 is "1" and not the blank. With 5
// symbols the names are 0, 1, a2, a3 and _.
std::string Symbol(std::int32_t index, std::int32_t symbols) {
  if (index < 2) return std::to_string(index);
  if (index == symbols - 1) return "_";
  return "a" + std::to_string(index);
}

// State names of one width, so that doubling the states doubles the output
// exactly rather than lengthening the names as well.
std::string State(std::int32_t index, std::size_t width) {
  std::string digits = std::to_string(index);
  // The min keeps the unsigned subtraction from wrapping if the digits are longer than the width.
  return "q" + std::string(width - std::min(width, digits.size()), '0') + digits;
}

// The number must fill the whole text: "4x" stops at the x and fails, as does empty or
// out-of-range text. A negative number parses and is left to SyntheticDefinition to refuse.
bool ParseCount(const std::string& text, std::int32_t& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && ptr == end;
}

}  // namespace

std::string SyntheticDefinition(std::int32_t states, std::int32_t symbols) {
  if (states < 1 || symbols < 2) {
    throw Fatal("Error:  A synthetic machine needs at least 1 state and 2 symbols\n");
  }
  std::string text = "// synthetic machine: " + std::to_string(states) + " states x " +
                     std::to_string(symbols) + " symbols, written by make_machine\n";
  // The largest index sets the width: 10000 states fit in 4 digits, 10001 need 5.
  const std::size_t width = std::max<std::size_t>(4, std::to_string(states - 1).size());
  text += "States: ";
  for (std::int32_t i = 0; i < states; ++i) text += State(i, width) + ", ";
  text += "qa, qr\n";
  // With two symbols no transition reads the blank, so none is listed.
  if (symbols > 2) {
    text += "Alphabet:";
    for (std::int32_t j = 2; j < symbols - 1; ++j) {
      text += (j == 2 ? " " : ", ") + Symbol(j, symbols);
    }
    text += '\n';
  }
  text += "Start state: " + State(0, width) +
          "\nAccepting state: qa\nRejecting state: qr\nTransitions:\n";
  const std::int32_t halting = symbols - 1;
  for (std::int32_t i = 0; i < states; ++i) {
    for (std::int32_t j = 0; j < symbols; ++j) {
      text += State(i, width) + ", " + Symbol(j, symbols) + " -> ";
      if (j == halting) {
        text += (i % 2 == 0 ? "qa, " : "qr, ") + Symbol(j, symbols) + ", L\n";
        continue;
      }
      // Multipliers coprime to most state counts spread the successors, so
      // the arrival templates of every state are used.
      const std::int64_t next = (static_cast<std::int64_t>(i) * 7 + j * 13 + 1) % states;
      // The remainder excludes the last symbol, so no transition writes the symbol that halts.
      text += State(static_cast<std::int32_t>(next), width) + ", " +
              Symbol((i + j) % halting, symbols) + ", R\n";
    }
  }
  return text;
}

int MakeMachineMain(const std::vector<std::string>& argv, std::ostream& console,
                    std::ostream& errors) {
  std::int32_t states = 0;
  std::int32_t symbols = 0;
  if (argv.size() < 3 || argv.size() > 4 || !ParseCount(argv[1], states) ||
      !ParseCount(argv[2], symbols)) {
    errors << kUsage;
    return 1;
  }
  try {
    const std::string text = SyntheticDefinition(states, symbols);
    std::istringstream in(text);
    std::ostringstream messages;
    const TuringMachine machine = ParseDefinition(messages, in, "<synthetic>");
    CheckSpecialStates(machine);
    // Nothing has been written yet, so a rejected definition leaves the console and the file
    // untouched.
    if (!CheckDefinition(messages, machine)) throw Fatal(messages.str());
    if (argv.size() == 3) {
      console << text;
      return console.good() ? 0 : 1;
    }
    OutputFile file;
    if (!file.Open(argv[3])) throw Fatal(Format("Error:  Failed to open '%s'\n", argv[3]));
    file.Write(text);
    if (!file.Close()) throw Fatal(Format("Error:  Failed to write '%s'\n", argv[3]));
  } catch (const Fatal& fatal) {
    errors << fatal.Message();
    return 1;
  }
  return 0;
}

}  // namespace brickweave
