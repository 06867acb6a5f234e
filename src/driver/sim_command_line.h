#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "sim/options.h"

namespace brickweave {

// The parsed command line.
struct SimCommand {
  enum class Kind { kRun, kHelp, kVersion, kUsageError };
  Kind kind = Kind::kRun;
  SimOptions options;
  std::string error;  // with kUsageError: what is wrong, one line
};

// Where an option's value goes, which also tells what the value is: a flag
// (no value), a text that may not be empty, or a whole number within the
// row's bounds. An option that decides the run at once (-h, --version) names
// the kind of run instead.
using SimOptionField = std::variant<SimCommand::Kind, bool SimOptions::*, std::string SimOptions::*,
                                    std::uint64_t SimOptions::*, std::int64_t SimOptions::*,
                                    std::int32_t SimOptions::*>;

// What a file option names. The outputs are refused before the run when one
// names an input or another output, and opened (created) before anything
// grows (driver/sim_outputs).
enum class SimFile {
  kNone,
  kInput,
  // A file the run writes: one per run, or one per tile set grown
  // (FILE-rotated.svg, ... when several), as its row of the output registry
  // (sim/outputs) says, whose writer writes it.
  kOutput,
};

// One option of brickweave-sim: the scan and the help text both read these.
struct SimOptionRow {
  const char* names;  // "-tiles", or "-h, --help" for several names
  const char* value;  // what the help text calls the value ("FILE"), "" for none
  SimOptionField field;
  // The help text after the option; a line feed continues it on the next
  // line, under the first.
  const char* help;
  std::uint64_t low = 0;  // a whole number's bounds
  std::uint64_t high = 0;
  bool SimOptions::*given = nullptr;  // set when the option is given, if not null
  SimFile file = SimFile::kNone;      // what a file option's value names
};

// The options, in the order of the help text.
std::span<const SimOptionRow> SimOptionTable();

// The help text, exactly as -h prints it: the usage lines, one entry per
// row of the option table, and the exit statuses.
std::string SimHelpText();

// Reads the arguments after the program name. Options take the next argument
// as their value; -h, --help and --version decide at once. Anything the
// program cannot run with is a usage error with a one-line reason.
SimCommand ParseSimCommandLine(const std::vector<std::string>& arguments);

}  // namespace brickweave
