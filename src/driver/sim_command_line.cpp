/*
 * Turns the simulator's arguments into a SimCommand from one table of options. The parser, the
 * help text and the rules between options all read the same rows, so names, ranges and target
 * fields are stated once. ParseSimCommandLine finds the row of each option, stores the value
 * through the row's member pointer, and judges combinations only after the last argument, so
 * options may come in any order. The checking functions return the fault as text, empty when there
 * is none, and the first fault becomes the usage error. Help and version end the scan where they
 * stand.
 */
#include "driver/sim_command_line.h"

#include <limits>
#include <string_view>

#include "driver/sim_outputs.h"
#include "proofread/transform.h"
#include "render/html_viewer.h"
#include "support/fatal.h"
#include "support/whole_number.h"
#include "tiles/layout.h"

namespace brickweave {
namespace {

// The limit for numbers that need no tighter one. Values are parsed as unsigned 64-bit but may be
// stored in a signed 64-bit field, and this is the largest value that fits both.
constexpr std::uint64_t kMost = std::numeric_limits<std::int64_t>::max();
// The limit for a number kept in 32 bits; a larger one would be changed by the cast in Store.
constexpr std::uint64_t kMostInt32 = std::numeric_limits<std::int32_t>::max();
// Each value gets a run of the machine and a row of the table; a million is
// more than any growth reaches.
constexpr std::uint64_t kMostValues = 1'000'000;
constexpr std::uint64_t kMostTrials = 1'000'000;

// The options of the kinetic model alone.
constexpr const char* kKineticOnly[] = {"-gse",        "-gmc",      "-k",          "-fission",
                                        "-trials",     "-rng-seed", "-until-time", "-until-events",
                                        "-until-wall", "-plot"};
// The outputs of the abstract model's assembly, not of a kinetic one (-svg
// and -html draw a kinetic run's first trial).
constexpr const char* kAbstractOutputs[] = {"-csv", "-xgrow", "-rgrow", "-board"};

using Kind = SimCommand::Kind;

// A new output is one row here with its .file, and one row of the output
// registry (sim/outputs.cpp) with its scope and writer; the same-file test
// and the opening before growth then cover it.
const SimOptionRow kOptions[] = {
    {.names = "-tiles",
     .value = "FILE",
     .field = &SimOptions::tileSetFile,
     .help = "tile set file to grow (with -seed), or an xgrow .tiles or rgrow\n"
             "JSON file, told by content, whose own seed is used without -seed",
     .file = SimFile::kInput},
    {.names = "-seed",
     .value = "FILE",
     .field = &SimOptions::seedFile,
     .help = "seed file: the seed tile and its position",
     .file = SimFile::kInput},
    {.names = "-tm",
     .value = "FILE",
     .field = &SimOptions::definitionFile,
     .help = "Turing machine definition to run and compare with",
     .file = SimFile::kInput},
    {"-check", "", &SimOptions::check,
     "with -tm alone, only check the definition: every line that looks\n"
     "wrong, nothing grown (exit status 1 when something must be fixed)"},
    {"-values", "N", &SimOptions::values, "read the results of 0 to N-1 (default 64)", 1,
     kMostValues},
    {"-max-tiles", "K", &SimOptions::maxTiles,
     "stop growing after K tiles (default 20000000; with -kinetic, twice\n"
     "the tiles of the abstract model's assembly, at most 3/4 of the board)",
     1, kMost, &SimOptions::maxTilesGiven},
    {"-temperature", "T", &SimOptions::temperature, "attachment threshold (default 2)", 1,
     kMostInt32},
    {"-max-steps", "S", &SimOptions::maxSteps,
     "step limit for each run of the machine (default 1000000)", 0, kMost},
    {"-layout", "L", &SimOptions::layout,
     "with -tm alone, only this layout: rotated, norotate or quadopt;\n"
     "with -tiles, none grows the tile set without reading results"},
    {.names = "-svg",
     .value = "FILE",
     .field = &SimOptions::svgFile,
     .help = "write the grown assembly as an SVG picture (with -tm alone and\n"
             "more than one layout, one file each: FILE-rotated.svg, ...)",
     .file = SimFile::kOutput},
    {.names = "-csv",
     .value = "FILE",
     .field = &SimOptions::csvFile,
     .help = "write the table of results as CSV (- for standard output alone,\n"
             "the report then going to standard error)",
     .file = SimFile::kOutput},
    {.names = "-xgrow",
     .value = "FILE",
     .field = &SimOptions::xgrowFile,
     .help = "write the tile set and its seed as an xgrow .tiles file whose board\n"
             "fits the assembly grown (one per layout, as for -svg)",
     .file = SimFile::kOutput},
    {.names = "-rgrow",
     .value = "FILE",
     .field = &SimOptions::rgrowFile,
     .help = "write the tile set and its seed as an rgrow tile set file (JSON)",
     .file = SimFile::kOutput},
    {.names = "-board",
     .value = "FILE",
     .field = &SimOptions::boardFile,
     .help = "write the grown assembly as a grid of tile numbers (those of -xgrow),\n"
             "rows from the north, and their names in FILE.names (one per layout,\n"
             "as for -svg)",
     .file = SimFile::kOutput},
    {.names = "-write-tiles",
     .value = "FILE",
     .field = &SimOptions::writeTilesFile,
     .help = "write the tile set grown (with -proofread, the transformed one) as a\n"
             "tile set file of records for -tiles (one per layout, as for -svg)",
     .file = SimFile::kOutput},
    {.names = "-write-seed",
     .value = "FILE",
     .field = &SimOptions::writeSeedFile,
     .help = "write its seed file: the tile set file's name and the seed line",
     .file = SimFile::kOutput},
    {.names = "-html",
     .value = "FILE",
     .field = &SimOptions::htmlFile,
     .help = "write an interactive viewer of the grown assembly: one HTML file\n"
             "that opens offline (with -tm alone, every layout in one file)",
     .file = SimFile::kOutput},
    {"-html-region", "X0,Y0,X1,Y1", &SimOptions::htmlRegion,
     "with -html, only the tiles inside this window, corners included"},
    {"-proofread", "VARIANT", &SimOptions::proofread,
     "grow each tile set with every tile made a block: 2 x 2 (2), 3 x 3 (3)\n"
     "or snaked 2 x 2 (snaked), and check it block by block against the\n"
     "plain growth; the outputs hold the transformed tile set"},
    {"-random-order", "SEED", &SimOptions::randomSeed,
     "try open sites in a random order drawn from SEED", 0, kMost, &SimOptions::randomOrder},
    {"-threads", "N", &SimOptions::threads,
     "grow on N threads (default: the cores this process may run on)", 1, 1024},
    {"-quiet", "", &SimOptions::quiet, "print only errors and the summary lines"},
    {.names = "-json",
     .value = "FILE",
     .field = &SimOptions::jsonFile,
     .help = "write the run's figures as a JSON summary (README: The JSON summary;\n"
             "- for standard output alone)",
     .file = SimFile::kOutput},
    {.names = "-plot",
     .value = "FILE",
     .field = &SimOptions::plotFile,
     .help = "with -kinetic, write an SVG plot of the wrong-answer fraction and the\n"
             "growth rate against Gse, one series per tile set grown",
     .file = SimFile::kOutput},
    {"-kinetic", "", &SimOptions::kinetic,
     "grow in the kinetic model (kTAM, as xgrow): trials that stop when\n"
     "every result tile has stayed the hold time (README), or at a limit"},
    {"-gse", "Y", &SimOptions::gse,
     "bond free energy per unit strength, or a sweep FIRST:LAST:STEP\n"
     "(default: an xgrow or rgrow file's own, else 10)"},
    {"-gmc", "X", &SimOptions::gmc,
     "tile concentration's free energy, a sweep, or 2gse-D: 2 Gse - D at\n"
     "each Gse (default: an xgrow or rgrow file's own, else 2gse-1)"},
    {"-k", "RATE", &SimOptions::k, "forward rate constant, per molar per second (default 1e6)"},
    {"-fission", "off|on", &SimOptions::fission,
     "on: a detachment may split the flake (default: off, as xgrow)"},
    {"-trials", "N", &SimOptions::trials, "with -kinetic, N independent trials (default 1)", 1,
     kMostTrials, &SimOptions::trialsGiven},
    {"-rng-seed", "S", &SimOptions::rngSeed,
     "the trials' random seed (default 1): the same figures on any -threads", 0, kMost,
     &SimOptions::rngSeedGiven},
    {"-until-time", "T", &SimOptions::untilTime, "stop each trial at T simulated seconds"},
    {"-until-events", "E", &SimOptions::untilEvents, "stop each trial after E events", 1, kMost},
    {"-until-wall", "SECONDS", &SimOptions::untilWall,
     "stop each trial after SECONDS of wall-clock time (its figures then\n"
     "depend on the machine's speed)"},
    {"-h, --help", "", Kind::kHelp, "print this text"},
    {"--version", "", Kind::kVersion, "print the version"},
};

// Ends with a blank line, as kExitStatus begins with one, so that the option list SimHelpText puts
// between them stands apart.
constexpr const char* kUsage =
    "Usage:  brickweave-sim -tiles T.txt -seed S.txt [-tm DEF] [options]\n"
    "        brickweave-sim -tm DEF [options]\n"
    "\n"
    "Grows the assembly of a tile set in the abstract Tile Assembly Model and reads the\n"
    "result tile of every value 0 to N-1. With -tm the definition's machine is also run on\n"
    "each value and the answers are compared; -tm alone builds the tile set in memory in\n"
    "all three layouts (rotated, -norotate, -quadopt) and checks each. With -kinetic the\n"
    "tile set is grown in the kinetic model too, in trials, on the board and result sites\n"
    "of its abstract assembly, and each trial's results are read right, wrong or not at all.\n"
    "\n";
constexpr const char* kExitStatus =
    "\n"
    "Exit status: 0 when every value agrees (or, without -tm, has a result) and no\n"
    "competing attachment or mismatch was found; 3 when none disagrees and none\n"
    "conflicts, but -max-tiles stopped the growth before some result (a larger limit\n"
    "may tell); 1 otherwise or on an error; 2 for a usage error. With -kinetic: 0 when\n"
    "every trial reads every value right, 3 when none is wrong but some are not reached,\n"
    "1 when one is wrong or on an error.\n";
// The help of every option starts in this column.
constexpr std::size_t kHelpColumn = 21;

// Whether `name` is one of the row's names, which are separated by a comma and a blank. For "-h,
// --help" the first pass compares "-h", then skips the two separator characters and compares
// "--help". Whole names are compared, so "-t" does not match "-tm", and an empty argument matches
// no row.
bool HasName(const SimOptionRow& row, std::string_view name) {
  std::string_view names = row.names;
  while (!names.empty()) {
    const std::size_t comma = names.find(", ");
    if (names.substr(0, comma) == name) return true;
    names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 2);
  }
  return false;
}

// Builds a new command instead of marking the one being filled, so the options read before the
// fault are not passed on.
SimCommand UsageError(std::string error) {
  SimCommand command;
  command.kind = Kind::kUsageError;
  command.error = std::move(error);
  return command;
}

// Stores `value` through the row's field; a reason when it does not fit.
std::string Store(const SimOptionRow& row, const std::string& option, const std::string& value,
                  SimOptions& options) {
  // A text field takes the value as typed; its format, if it has one, is judged later with the
  // combinations. An empty value is refused because elsewhere an empty string stands for an option
  // that was not given.
  if (const auto* text = std::get_if<std::string SimOptions::*>(&row.field)) {
    if (value.empty()) return "option '" + EscapedInput(option) + "' needs a value";
    options.** text = value;
    return "";
  }
  std::uint64_t number = 0;
  // The row's own bounds decide, both ends included: `-max-steps 0` passes because its row starts
  // at 0, while `-values 0` is refused because its row starts at 1. The typed text is escaped
  // before it goes into the message.
  if (!ParseWholeNumber(value, row.low, row.high, number)) {
    return "option '" + EscapedInput(option) + "' needs a whole number from " +
           std::to_string(row.low) + " to " + std::to_string(row.high) + ", not '" +
           EscapedInput(value) + "'";
  }
  // The row's field is a variant, and this visits whichever number type it holds. Flags and the
  // help and version rows do not get this far, since the parser handles them before it calls
  // Store.
  std::visit(
      [&](auto field) {
        using Field = decltype(field);
        // The lambda is compiled for every alternative of the variant, also for those that are not
        // numbers, so the assignment has to be discarded at compile time for them. A field of a
        // new number type must be added to this list, or its value would be parsed and then
        // dropped.
        if constexpr (std::is_same_v<Field, std::uint64_t SimOptions::*> ||
                      std::is_same_v<Field, std::int64_t SimOptions::*> ||
                      std::is_same_v<Field, std::int32_t SimOptions::*>) {
          using Number = std::remove_reference_t<decltype(options.*field)>;
          // The range test above is what keeps this cast exact, so a row's upper bound must fit
          // the type of its field.
          options.*field = static_cast<Number>(number);
        }
      },
      row.field);
  return "";
}

// The row of an option that this file names (kKineticOnly,
// kAbstractOutputs), which the table holds.
const SimOptionRow& RowNamed(std::string_view name) {
  for (const SimOptionRow& row : kOptions) {
    if (HasName(row, name)) return row;
  }
  // Only reached for a name the table lacks, and it would then answer for -tiles; the names in the
  // lists above must be spelled as in their rows.
  return kOptions[0];
}

// Whether the option was given: its text, number or flag differs from a run
// without it.
bool Given(const SimOptions& options, std::string_view name) {
  const SimOptionRow& row = RowNamed(name);
  // A row with a `given` member is judged by that alone, because its value cannot tell: `-trials
  // 1` types the default, yet it still has to be refused without -kinetic.
  if (row.given != nullptr) return options.*(row.given);
  if (const auto* text = std::get_if<std::string SimOptions::*>(&row.field)) {
    return !(options.**text).empty();
  }
  // Without a `given` member, a number typed equal to its default counts as not given. A row whose
  // default may be typed and must still be noticed needs that member.
  if (const auto* number = std::get_if<std::uint64_t SimOptions::*>(&row.field)) {
    return options.**number != SimOptions{}.**number;
  }
  return false;
}

// The rules of -kinetic and its options.
std::string KineticCombinationFault(const SimOptions& options) {
  // Without -kinetic, an option of the kinetic model is an error and not ignored, so a run in the
  // abstract model cannot pass for a kinetic one.
  if (!options.kinetic) {
    for (const char* name : kKineticOnly) {
      if (Given(options, name)) return std::string(name) + " applies to -kinetic";
    }
    return "";
  }
  // Tested here because the -check rule in CheckCombination looks at files, outputs and
  // -proofread, but not at -kinetic.
  if (options.check) return "-check reads the definition (-tm) alone; it grows and writes nothing";
  if (options.randomOrder) {
    return "-random-order orders the abstract model's growth; -kinetic draws from -rng-seed";
  }
  for (const char* name : kAbstractOutputs) {
    if (Given(options, name)) {
      return std::string(name) +
             " writes the abstract model's assembly and does not go with -kinetic; -json "
             "FILE holds the kinetic figures";
    }
  }
  // The kinetic run writes no tile set: without this they were opened,
  // left unwritten and removed, and the run still ended with status 0.
  for (const char* name : {"-write-tiles", "-write-seed"}) {
    if (Given(options, name)) {
      return std::string(name) +
             " writes the tile set of a run in the abstract model and does not go with "
             "-kinetic; run it without -kinetic";
    }
  }
  // The settings are read here to find faults in their text and to count the points; this copy is
  // then dropped.
  KineticSettings settings;
  if (std::string fault = ReadKineticSettings(options, settings); !fault.empty()) return fault;
  // More than one value of either -gse or -gmc makes a sweep, which has no single first trial for
  // a picture to show.
  if (settings.gse.size() > 1 || settings.gmc.values.size() > 1) {
    for (const char* name : {"-svg", "-html"}) {
      if (Given(options, name)) {
        return std::string(name) + " draws the first trial of one point; -plot FILE draws a sweep";
      }
    }
  }
  return "";
}

// The rules between options, once all are read.
std::string CheckCombination(const SimOptions& options) {
  // True when either file is named. After the test that -seed has its -tiles, it means that a tile
  // set file is given, and the layout rules below rely on that.
  const bool files = !options.tileSetFile.empty() || !options.seedFile.empty();
  if (!files && options.definitionFile.empty()) return "give -tiles and -seed, or -tm, or both";
  // Whether -tiles needs -seed depends on the file's format, which the run
  // tells (an xgrow or rgrow file names its own seed).
  if (files && options.tileSetFile.empty()) return "-seed needs -tiles";
  // `none` is dealt with before the names of real layouts are looked up. It needs a tile set file,
  // and it excludes -tm because no results are read that could be compared.
  if (options.layout == kNoLayout) {
    if (!files) return "-layout none applies to -tiles; with -tm alone choose a layout";
    if (!options.definitionFile.empty()) {
      return "-layout none reads no results, so -tm has none to compare";
    }
  } else if (!options.layout.empty()) {
    if (files) return "-layout applies to -tm alone; the seed file tells the layout";
    if (Layout::Named(options.layout) == Layout::kUnknown) {
      return "-layout is rotated, norotate, quadopt or none, not '" + EscapedInput(options.layout) +
             "'";
    }
  }
  // The region is parsed only to refuse a malformed one; the parsed value goes out of scope here,
  // and the options keep the text.
  if (ViewerRegion region; !options.htmlRegion.empty()) {
    if (options.htmlFile.empty()) return "-html-region needs -html";
    if (!ParseViewerRegion(options.htmlRegion, region)) {
      return "-html-region is X0,Y0,X1,Y1, whole numbers with X0 <= X1 and Y0 <= Y1, not '" +
             EscapedInput(options.htmlRegion) + "'";
    }
  }
  // The empty text is tested first, so that a run without -proofread is not taken for one with an
  // unknown variant.
  if (ProofreadVariant variant;
      !options.proofread.empty() && !ProofreadVariantNamed(options.proofread, variant)) {
    return "-proofread is 2, 3 or snaked, not '" + EscapedInput(options.proofread) + "'";
  }
  // Comes before the -check rule, so a command that breaks both gets the kinetic message.
  if (const std::string fault = KineticCombinationFault(options); !fault.empty()) return fault;
  if (options.check && (files || !SimOutputFiles(options).empty() || !options.proofread.empty())) {
    return "-check reads the definition (-tm) alone; it grows and writes nothing";
  }
  // Left for last, when the options are known to go together; its text, empty when no outputs
  // overlap, is the result of the whole check.
  return OutputOverlapFault(options);
}

}  // namespace

// The table has static storage, so the span stays valid for as long as the program runs.
std::span<const SimOptionRow> SimOptionTable() { return kOptions; }

// Puts the help together from the table in row order, between the usage and the exit status, so a
// new row appears in it without any change here.
std::string SimHelpText() {
  std::string text = kUsage;
  for (const SimOptionRow& row : kOptions) {
    std::string entry = std::string("  ") + row.names;
    if (*row.value != '\0') entry += std::string(" ") + row.value;
    // Pads to the help column, but leaves at least one blank. `  -tiles FILE` has 13 characters
    // and grows to 21; `  -html-region X0,Y0,X1,Y1` has 26 and becomes 27, so its first help line
    // starts further right than the others.
    entry.resize(std::max(entry.size() + 1, kHelpColumn), ' ');
    std::string_view help = row.help;
    // Each turn writes one line of the help with its line feed. The option's name stands before
    // the first line only; after that `entry` is blanks up to the help column. The last line has
    // no line feed in the table and gets its own below, so a help text must not end with one.
    for (std::size_t feed; (feed = help.find('\n')) != std::string_view::npos;) {
      text += entry;
      text += help.substr(0, feed + 1);
      help.remove_prefix(feed + 1);
      entry.assign(kHelpColumn, ' ');
    }
    text += entry;
    text += help;
    text += '\n';
  }
  return text + kExitStatus;
}

// Scans the arguments after the program name and stops at the first fault. An option given twice
// keeps its last value: `-values 5 -values 9` reads the results of 0 to 8.
SimCommand ParseSimCommandLine(const std::vector<std::string>& arguments) {
  SimCommand command;
  SimOptions& options = command.options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    const SimOptionRow* row = nullptr;
    for (const SimOptionRow& candidate : kOptions) {
      if (HasName(candidate, option)) row = &candidate;
    }
    if (row == nullptr) return UsageError("unknown option '" + EscapedInput(option) + "'");
    // Help and version win over whatever follows them, which is not even checked, but a fault
    // before them is reported first. As a value they have no such effect: in `-tm --help` the
    // definition file is named `--help`.
    if (const auto* kind = std::get_if<Kind>(&row->field)) {
      command.kind = *kind;
      return command;
    }
    // Set before the value is read, which does no harm: if the value is refused, the whole command
    // is dropped.
    if (row->given != nullptr) options.*(row->given) = true;
    // A flag takes no value, so the next argument is read as an option again.
    if (const auto* flag = std::get_if<bool SimOptions::*>(&row->field)) {
      options.** flag = true;
      continue;
    }
    if (i + 1 == arguments.size()) {
      return UsageError("option '" + EscapedInput(option) + "' needs a value");
    }
    // Moves past the value, whatever it begins with. This lets `-csv -` name standard output, but
    // it also means that an option whose value was forgotten takes the next option as its value.
    const std::string error = Store(*row, option, arguments[++i], options);
    if (!error.empty()) return UsageError(error);
  }
  // Waits for the end of the scan because a rule may concern options on either side: `-gse 9
  // -kinetic` is as good as `-kinetic -gse 9`.
  const std::string error = CheckCombination(options);
  if (!error.empty()) return UsageError(error);
  return command;
}

}  // namespace brickweave
