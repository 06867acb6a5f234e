/*
 * Turns the generator's arguments into a Command in one scan from left to right, and holds the
 * usage text. The scan writes file names straight into the run options but keeps the two layout
 * flags aside until the end. Each failure returns a default Command, whose kind asks for the usage
 * text, so half-read options never reach the caller.
 */
#include "driver/command_line.h"

namespace brickweave {

const char* const kUsageText =
    "\nUsage:  Brickweave.exe -tm <TM definition file> -out <tileset output file> [-seed <seed "
    "output file>] [-norotate] [-quadopt]"
    "\n        Brickweave.exe -tmpl <template output file>"
    "\n"
    "\n  -tm      : name of the input file to be used as the Turing machine"
    "\n             specification"
    "\n  -out     : name of the output file for the generated tileset"
    "\n  -seed    : [optional] name of the output file for the generated tile seed"
    "\n  -norotate: [optional] if this option is present, the tile types will not be"
    "\n             rotated so that the solutions are placed on the positive x-axis,"
    "\n             but instead will be on the negative y-axis and the assembly will"
    "\n             essentially grow upward"
    "\n  -quadopt : [optional] generate a tileset that assembles in a quadrant optimal"
    "\n             manner (assuming L(M) requires sufficient space complexity)"
    "\n  -tmpl    : name of the output file to be created with a template for a Turing"
    "\n             machine specification"
    "\n";

Command ParseCommandLine(const std::vector<std::string>& arguments) {
  Command command;
  if (arguments.empty()) return command;
  RunOptions& options = command.options;
  bool rotate = true;
  bool quadOpt = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Stays null for flags and unknown arguments, which therefore consume nothing after them.
    std::string* value = nullptr;
    if (argument == "-tm") {
      value = &options.definitionFile;
    } else if (argument == "-out") {
      value = &options.tileSetFile;
    } else if (argument == "-seed") {
      value = &options.seedFile;
    } else if (argument == "-tmpl") {
      if (i + 1 == arguments.size()) return Command{};
      command.kind = Command::Kind::kTemplate;
      command.templateFile = arguments[i + 1];
      return command;
    } else if (argument == "-norotate") {
      rotate = false;
    } else if (argument == "-quadopt") {
      quadOpt = true;
    }
    if (value != nullptr) {
      // The next argument is taken whatever it looks like: `-tm -out t.txt` makes `-out` the
      // definition file, then skips `t.txt`.
      if (i + 1 == arguments.size()) return Command{};
      *value = arguments[++i];
    }
  }
  // An empty value counts as a missing option here.
  if (options.definitionFile.empty() || options.tileSetFile.empty()) return Command{};
  // Combined only now, so the order of the two flags does not matter.
  options.layout = Layout::OfFlags(quadOpt, rotate);
  command.kind = Command::Kind::kGenerate;
  return command;
}

}  // namespace brickweave
