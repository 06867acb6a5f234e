#include "driver/sim_command_line.h"

#include <charconv>
#include <limits>

namespace brickweave {
namespace {

bool ParseCount(const std::string& text, std::uint64_t low, std::uint64_t high,
                std::uint64_t& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && ptr == end && !text.empty() && value >= low && value <= high;
}

SimCommand UsageError(std::string error) {
  SimCommand command;
  command.kind = SimCommand::Kind::kUsageError;
  command.error = std::move(error);
  return command;
}

}  // namespace

const char* const kSimHelpText =
    "Usage:  brickweave-sim -tiles T.txt -seed S.txt [-tm DEF] [options]\n"
    "        brickweave-sim -tm DEF [options]\n"
    "\n"
    "Grows the assembly of a tile set in the abstract Tile Assembly Model and reads the\n"
    "result tile of every value 0 to N-1. With -tm the definition's machine is also run on\n"
    "each value and the answers are compared; -tm alone builds the tile set in memory in\n"
    "all three layouts (rotated, -norotate, -quadopt) and checks each.\n"
    "\n"
    "  -tiles FILE        tile set file to grow (with -seed)\n"
    "  -seed FILE         seed file: the seed tile and its position\n"
    "  -tm FILE           Turing machine definition to run and compare with\n"
    "  -values N          read the results of 0 to N-1 (default 64)\n"
    "  -max-tiles K       stop growing after K tiles (default 20000000)\n"
    "  -temperature T     attachment threshold (default 2)\n"
    "  -max-steps S       step limit for each run of the machine (default 1000000)\n"
    "  -layout L          with -tm alone, only this layout: rotated, norotate or quadopt\n"
    "  -svg FILE          write the grown assembly as an SVG picture (with -tm alone and\n"
    "                     more than one layout, one file each: FILE-rotated.svg, ...)\n"
    "  -csv FILE          write the table of results as CSV\n"
    "  -random-order SEED try open sites in a random order drawn from SEED\n"
    "  -h, --help         print this text\n"
    "  --version          print the version\n"
    "\n"
    "Exit status: 0 when every value agrees (or, without -tm, has a result) and no\n"
    "competing attachment or mismatch was found; 1 otherwise or on an error; 2 for a\n"
    "usage error.\n";

SimCommand ParseSimCommandLine(const std::vector<std::string>& arguments) {
  SimCommand command;
  SimOptions& options = command.options;
  constexpr std::uint64_t kMax = std::numeric_limits<std::int64_t>::max();
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    if (option == "-h" || option == "--help") {
      command.kind = SimCommand::Kind::kHelp;
      return command;
    }
    if (option == "--version") {
      command.kind = SimCommand::Kind::kVersion;
      return command;
    }
    std::string* text = nullptr;
    std::uint64_t* count = nullptr;
    std::uint64_t low = 1;
    std::uint64_t high = kMax;
    std::uint64_t number = 0;
    if (option == "-tiles") {
      text = &options.tileSetFile;
    } else if (option == "-seed") {
      text = &options.seedFile;
    } else if (option == "-tm") {
      text = &options.definitionFile;
    } else if (option == "-svg") {
      text = &options.svgFile;
    } else if (option == "-csv") {
      text = &options.csvFile;
    } else if (option == "-layout") {
      text = &options.layout;
    } else if (option == "-values") {
      count = &options.values;
      // Each value gets a run of the machine and a row of the table; a million
      // is more than any growth reaches.
      high = 1'000'000;
    } else if (option == "-max-tiles") {
      count = &options.maxTiles;
    } else if (option == "-temperature" || option == "-max-steps" || option == "-random-order") {
      count = &number;
      if (option == "-temperature") high = std::numeric_limits<std::int32_t>::max();
      if (option == "-max-steps") low = 0;
      if (option == "-random-order") low = 0;
    } else {
      return UsageError("unknown option '" + option + "'");
    }
    if (i + 1 == arguments.size()) return UsageError("option '" + option + "' needs a value");
    const std::string& value = arguments[++i];
    if (text != nullptr) {
      if (value.empty()) return UsageError("option '" + option + "' needs a value");
      *text = value;
      continue;
    }
    if (!ParseCount(value, low, high, *count)) {
      return UsageError("option '" + option + "' needs a whole number from " + std::to_string(low) +
                        " to " + std::to_string(high) + ", not '" + value + "'");
    }
    if (option == "-temperature") options.temperature = static_cast<std::int32_t>(number);
    if (option == "-max-steps") options.maxSteps = static_cast<std::int64_t>(number);
    if (option == "-random-order") {
      options.randomOrder = true;
      options.randomSeed = number;
    }
  }
  const bool files = !options.tileSetFile.empty() || !options.seedFile.empty();
  if (!files && options.definitionFile.empty()) {
    return UsageError("give -tiles and -seed, or -tm, or both");
  }
  if (files && (options.tileSetFile.empty() || options.seedFile.empty())) {
    return UsageError(options.tileSetFile.empty() ? "-seed needs -tiles" : "-tiles needs -seed");
  }
  if (!options.layout.empty()) {
    if (files) return UsageError("-layout applies to -tm alone; the seed file tells the layout");
    if (options.layout != "rotated" && options.layout != "norotate" &&
        options.layout != "quadopt") {
      return UsageError("-layout is rotated, norotate or quadopt, not '" + options.layout + "'");
    }
  }
  return command;
}

}  // namespace brickweave
