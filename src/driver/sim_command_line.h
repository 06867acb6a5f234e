#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "kinetic/parameters.h"

namespace brickweave {

// What brickweave-sim is asked to do. File names are used as typed; an empty
// name means the option was not given.
struct SimOptions {
  std::string tileSetFile;     // -tiles
  std::string seedFile;        // -seed
  std::string definitionFile;  // -tm
  std::string svgFile;         // -svg
  std::string csvFile;         // -csv
  std::string xgrowFile;       // -xgrow
  std::string rgrowFile;       // -rgrow
  std::string htmlFile;        // -html
  std::string boardFile;       // -board
  std::string writeTilesFile;  // -write-tiles
  std::string writeSeedFile;   // -write-seed
  std::string htmlRegion;      // -html-region X0,Y0,X1,Y1: only this window in the viewer
  // -proofread: grow each tile set transformed into blocks ("2", "3" or
  // "snaked"), checked block by block against its plain growth; empty for none.
  std::string proofread;
  std::string jsonFile;  // -json: the run's figures, abstract or kinetic
  std::string plotFile;  // -plot: a kinetic run's figures against Gse
  // -layout: with -tm alone, grow only this layout ("rotated", "norotate" or
  // "quadopt"); empty for all three. With -tiles, kNoLayout: no results read.
  std::string layout;
  std::uint64_t values = 64;
  std::uint64_t maxTiles = 20'000'000;
  bool maxTilesGiven = false;
  std::int32_t temperature = 2;
  std::int64_t maxSteps = 1'000'000;
  bool randomOrder = false;  // -random-order SEED
  std::uint64_t randomSeed = 0;
  std::uint64_t threads = 0;  // -threads N; 0: one per core of the affinity mask
  bool check = false;         // -check: the definition's findings only, nothing grown
  bool quiet = false;         // -quiet: errors and summary lines only
  // -kinetic: grow in the kinetic model. Its parameters as typed, read by
  // ReadKineticSettings; empty when not given.
  bool kinetic = false;
  std::string gse;      // -gse X or FIRST:LAST:STEP
  std::string gmc;      // -gmc X, FIRST:LAST:STEP or 2gse-D
  std::string k;        // -k RATE
  std::string fission;  // -fission off|on
  std::uint64_t trials = 1;
  bool trialsGiven = false;
  std::uint64_t rngSeed = 1;
  bool rngSeedGiven = false;
  std::string untilTime;  // simulated seconds
  std::uint64_t untilEvents = 0;
  std::string untilWall;  // wall-clock seconds of each trial
};

// The kinetic options as numbers. Gse and Gmc may be missing (an xgrow
// file's own values or the defaults then apply); the limits are 0 when off.
struct KineticSettings {
  std::vector<double> gse;  // empty: not given
  GmcSetting gmc;           // values empty: not given
  double k = 0;             // 0: not given
  int fission = -1;         // -1: not given, else 0 (off) or 1 (on)
  double untilTime = 0;
  double untilWall = 0;
};

// Reads -gse, -gmc, -k, -fission, -until-time and -until-wall; an empty
// string on success, else the usage error.
std::string ReadKineticSettings(const SimOptions& options, KineticSettings& settings);

// The -layout that grows a tile set file without reading results, wherever
// its seed stands.
constexpr const char* kNoLayout = "none";

// An output file named so is written to standard output, alone there: the
// report goes to standard error instead.
constexpr const char* kStandardOutputName = "-";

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
  kOutput,            // one file per run
  kOutputPerTileSet,  // one per tile set grown: FILE-rotated.svg, ... when several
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
