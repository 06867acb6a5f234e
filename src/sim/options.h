#pragma once

#include <cstdint>
#include <string>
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

// Where an output named kStandardOutputName is written.
constexpr const char* kStandardOutputPath = "/dev/stdout";

}  // namespace brickweave
