#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brickweave {

// What brickweave-sim is asked to do. File names are used as typed; an empty
// name means the option was not given.
struct SimOptions {
  std::string tileSetFile;     // -tiles
  std::string seedFile;        // -seed
  std::string definitionFile;  // -tm
  std::string svgFile;         // -svg
  std::string csvFile;         // -csv
  // -layout: with -tm alone, grow only this layout ("rotated", "norotate" or
  // "quadopt"); empty for all three.
  std::string layout;
  std::uint64_t values = 64;
  std::uint64_t maxTiles = 20'000'000;
  std::int32_t temperature = 2;
  std::int64_t maxSteps = 1'000'000;
  bool randomOrder = false;  // -random-order SEED
  std::uint64_t randomSeed = 0;
};

// The parsed command line.
struct SimCommand {
  enum class Kind { kRun, kHelp, kVersion, kUsageError };
  Kind kind = Kind::kRun;
  SimOptions options;
  std::string error;  // with kUsageError: what is wrong, one line
};

// The help text, exactly as -h prints it.
extern const char* const kSimHelpText;

// Reads the arguments after the program name. Options take the next argument
// as their value; -h, --help and --version decide at once. Anything the
// program cannot run with is a usage error with a one-line reason.
SimCommand ParseSimCommandLine(const std::vector<std::string>& arguments);

}  // namespace brickweave
