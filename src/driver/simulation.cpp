#include "driver/simulation.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>

#include "construct/tile_set.h"
#include "driver/sim_outputs.h"
#include "formats/board_file.h"
#include "formats/rgrow_file.h"
#include "formats/tile_set_formats.h"
#include "formats/xgrow_file.h"
#include "grow/growth.h"
#include "kinetic/kinetic_assembly.h"
#include "kinetic/kinetic_report.h"
#include "kinetic/rgrow_system.h"
#include "kinetic/summary_json.h"
#include "kinetic/trial_summary.h"
#include "kinetic/xgrow_system.h"
#include "machine/checks.h"
#include "machine/lint.h"
#include "machine/run_machine.h"
#include "proofread/proofreading.h"
#include "render/html_viewer.h"
#include "render/svg_picture.h"
#include "render/sweep_plot.h"
#include "sim/report.h"
#include "support/fatal.h"
#include "support/in_order.h"
#include "support/output_file.h"
#include "tiles/layout.h"
#include "tiles/seed_file.h"
#include "tiles/tile_set_reader.h"

namespace brickweave {
namespace {

// Follows "Error:  <seed file>:2: ", the place of the seed line.
constexpr const char* kNoSeedTile = "the seed tile '%s' is not in the tile set '%s'\n";
constexpr const char* kWrapReached =
    "Error:  %s:%s: the assembly comes within %s cells of the edge of the periodic board, whose "
    "edges wrap around: it is grown here only while it stays clear of them\n";
constexpr const char* kCsvWriteError = "Error:  Failed to write the CSV file '%s'\n";
constexpr const char* kKineticWriteError = "Error:  Failed to write the %s file '%s'\n";
constexpr const char* kSeedOfSeveral =
    "Error:  %s: the tile set grows from %s seed tiles, and a seed file holds one\n";
constexpr const char* kNoSeed =
    "Error:  %s: the file names no seed (seed=ROW,COL,TILE); give one with -seed\n";
constexpr const char* kNoTiles = "Error:  %s holds no tiles (a tile record begins with TILENAME)\n";
constexpr const char* kRecordsNeedSeed =
    "Error:  %s: a tile set file of records names no seed; give its seed file with -seed\n";
constexpr const char* kHeavyPicture =
    "Warning:  %s: the picture holds %s tiles, more than a browser draws in good time; -html "
    "FILE writes a viewer of the assembly that opens at once\n";
constexpr const char* kViewerWriteError = "Error:  Failed to write the viewer file '%s'\n";
constexpr const char* kDuplicates =
    "Warning:  %s: %s tiles are exact copies of earlier ones and are grown once\n";
constexpr const char* kFellOffNote =
    "n = %s: the machine moves left off the tape at step %s; the tile set has no tile for that "
    "move, so the assembly stalls there and no later value is computed\n";
constexpr const char* kNoHaltNote =
    "n = %s: the machine does not halt within %s steps; its assembly keeps growing, so no later "
    "value is computed\n";
constexpr const char* kStuckNote = "n = %s: at step %s the machine ";
constexpr const char* kStuckNoteEnd =
    "has no transition for state '%s' and symbol '%s'; the assembly stalls there and no later "
    "value is computed\n";
constexpr const char* kOutputOutOfMemory =
    "Error:  Out of memory while writing the %s file '%s'; the table and summaries are whole\n";
constexpr const char* kCheckClean = "%s: no findings\n";
constexpr const char* kCheckSummary = "%s: %s, %s to fix\n";
constexpr const char* kCheckRefused = "%s: refused by the checks; %s, %s to fix\n";
constexpr const char* kOwnSeed =
    "%s: the seed is the file's own, so no results are read; -seed puts it where a layout reads "
    "them\n";
// The tile limit's note after a summary: what it cut short, then what it
// would take.
constexpr const char* kTileLimitNote =
    "%s: the growth stopped at the limit of %s tiles (-max-tiles) before the result";
constexpr const char* kTileLimitOne = " for %s";
constexpr const char* kTileLimitMany = "s for %s values, from %s on";
constexpr const char* kNeedByMachine =
    "; by the machine's steps, the %s values need about %s tiles";
constexpr const char* kNeedBeforeNoAnswer =
    "; by the machine's steps, the values up to %s need about %s tiles";
constexpr const char* kNeverReached =
    "; the machine's run on %s does not end in its accepting or rejecting state, so no value "
    "from %s on is reached at any limit";
constexpr const char* kNeedByGrowth =
    "; growing as it did, the assembly needs about %s tiles for the %s values";
constexpr const char* kNeedUnknown =
    "; no result arrived, so the tiles that the values need are not estimated";
constexpr const char* kNoResultsRead = "%s: no results are read (-layout none)\n";
constexpr const char* kUnknownLayout =
    "%s: the seed position is none of the generator's layouts (%s); no results are read\n";

constexpr const char* kJsonWriteError = "Error:  Failed to write the JSON file '%s'\n";
constexpr const char* kKineticSeeds =
    "Error:  %s: the tile set grows from %s seed tiles together, and the kinetic model grows "
    "from one\n";
constexpr const char* kKineticBoardTooLarge =
    "Error:  %s: the assembly with its margin needs a board of %s x %s cells, and the kinetic "
    "model's board is at most %s cells a side; ask for fewer -values\n";
constexpr const char* kKineticNoLimit =
    "Error:  %s: no results are read, so the kinetic trials stop only at a limit; give "
    "-until-time, -until-events, -until-wall or -max-tiles\n";
constexpr const char* kKineticSeedFile =
    "Error:  %s: an xgrow file grows from its own seed in the kinetic model; leave out -seed\n";
constexpr const char* kKineticRgrowSeedFile =
    "Error:  %s: an rgrow file with a seed of its own grows from it in the kinetic model; leave "
    "out -seed\n";
constexpr const char* kKineticRefused = "Error:  %s: %s\n";
constexpr const char* kKineticOwnFile =
    "%s: the xgrow file's own seed, parameters and stoichiometries are grown; no results are "
    "read\n";
constexpr const char* kKineticOwnRgrowFile =
    "%s: the rgrow file's own seed, parameters and stoichiometries are grown as rgrow's kTAM reads "
    "them; no results are read\n";
constexpr const char* kKineticParams = "%s: kinetic model, board of %s x %s cells, k %s /M/s";
constexpr const char* kKineticParamsEnd = ", fission %s, rng seed %s\n";
constexpr const char* kKineticHold =
    "%s: a result is read once its tile has stayed %s simulated seconds at Gse %s (%s times the "
    "mean lifetime of a tile held by strength 2)\n";
constexpr const char* kKineticUnreadable =
    "%s: %s of the values have no result tile in the abstract model's assembly and are not "
    "reached\n";

// The kinetic model's parameters where neither the command line nor an
// xgrow file gives them: Gse 10 and Gmc 2 Gse - 1 lie in the regime of
// temperature 2, where a tile held by strength 2 attaches e times as fast
// as it leaves and one held by strength 1 leaves e^9 times as fast.
constexpr double kDefaultGse = 10;
constexpr double kDefaultGmcBelowTwoGse = 1;
constexpr double kDefaultK = 1e6;
// The kinetic engine's largest board side.
constexpr std::int64_t kLargestKineticBoard = std::int64_t{1} << 15;
// Without -max-tiles, a trial that has grown this many times the tiles of
// the abstract model's assembly has gone astray, or at most this share of
// the board: the board's edge may keep a flake from growing further.
constexpr double kDefaultTilesOverAbstract = 2;
constexpr double kDefaultTilesOfBoard = 0.75;

// The agree column of the table, by verdict.
constexpr const char* kVerdictText[] = {"yes", "not reached", "no"};

// The exit statuses of a run, as --help and the README list them.
constexpr int kStatusGood = 0;
constexpr int kStatusFailed = 1;
constexpr int kStatusNotReached = 3;

// A value's band of rows holds the machine's steps and about this many more,
// the counter's and the result's: the tile limit's estimate counts them.
constexpr std::uint64_t kRowsBesideSteps = 3;

// A line of the definition quoted in a message is cut after this many bytes.
constexpr std::size_t kMostQuotedLine = 200;
// The findings' warnings are written this many bytes or more at a time.
constexpr std::size_t kWarningPiece = std::size_t{1} << 16;

// Where the run's text goes. With -quiet the report and the warnings go
// nowhere; the summaries and errors always reach the user.
struct Console {
  std::ostream& report;
  std::ostream& summary;
  std::ostream& warnings;
  std::ostream& errors;
  std::ostream* progress;  // null when not on a terminal or -quiet
};

// An SVG picture of more tiles than this takes a browser tens of seconds.
constexpr std::uint64_t kHeavyPictureTiles = 2'000'000;
// The progress line appears once a growth has run this long.
constexpr std::chrono::milliseconds kProgressDelay{1000};
constexpr std::chrono::milliseconds kProgressInterval{250};

// The machine of -tm and its run on every value; no runs without -tm.
struct MachineRuns {
  bool given = false;
  TuringMachine machine;
  std::vector<MachineRun> runs;  // by value

  const MachineRun* Of(std::uint64_t n) const { return given ? &runs[n] : nullptr; }
};

// One tile set to grow.
struct Job {
  std::string name;  // the layout, or the tile set file
  TileList tiles;
  SeedPlacement seed;
  std::string seedSource;             // where the seed line came from, for messages
  std::vector<std::string> warnings;  // from reading the tile set, printed before growth
  // The seed of an xgrow or rgrow file itself: where results lie is not
  // known, even where its place happens to be a layout's.
  bool ownSeed = false;
  bool readResults = true;  // false with -layout none
  // With the file's own seed: every seed tile by its place in the file (the
  // first is `seed`), the tiles that never attach, and the file's board.
  std::vector<ImportedTileSet::Seed> seeds;
  std::vector<bool> seedOnly;
  std::vector<DoubleTile> doubles;  // by place in the file, bound as `binding` says
  DoubleBinding binding = DoubleBinding::kEachHalf;
  std::optional<GrowthOptions::Box> box;
  std::size_t wrapLine = 0;  // of a board whose edges wrap around, 0 for none
  // A file of xgrow or rgrow keeps its copies of a tile: its numbers are
  // those of the board and the simulator's.
  bool keepCopies = false;
  // With -proofread: the plain growth that the tiles, made blocks, must
  // reproduce, and how to read those blocks back.
  std::unique_ptr<Proofreading> proofread;
};

// What a tile set's assembly shows for one value.
struct AssemblyAnswer {
  TileAnswer answer = TileAnswer::kNone;
  std::string text;  // as the table prints it: "accept", "stalled", ...
  // No result tile, since the tile limit stopped the growth first: a larger
  // -max-tiles may tell, so the value neither agrees nor disagrees.
  bool notReached = false;
};

// How a value came out, in a tile set or over all of them.
enum class Verdict { kAgrees, kNotReached, kDisagrees };

// What is kept of a growth once its assembly is gone.
struct GrownTileSet {
  std::string name;
  Layout layout = Layout::kUnknown;
  std::vector<AssemblyAnswer> answers;  // by value; empty when no results are read
  std::uint64_t placed = 0;
  double shapeExponent = 2;  // how its tiles grow with its extent (ShapeExponent)
  std::uint64_t competing = 0;
  std::uint64_t mismatches = 0;
  std::uint64_t strengths = 0;
  std::optional<BlockCheck> blockCheck;  // with -proofread
  double wallSeconds = 0;                // the growth's
};

// One value of the run: one line of the table.
struct ValueRecord {
  std::uint64_t n = 0;
  std::vector<AssemblyAnswer> assembly;  // one per tile set grown, in order
  const MachineRun* machine = nullptr;   // with -tm
  // With -tm: every tile set shows the machine's answer; else not reached
  // when no tile set disagrees.
  Verdict verdict = Verdict::kDisagrees;
};

// What an output of a grown tile set is made from. The assembly is kept
// until every summary is printed, and only when such an output is asked for.
struct GrownAssembly {
  const Job* job = nullptr;
  std::unique_ptr<TileIndex> index;
  std::unique_ptr<Assembly> assembly;
  GrowthReport report;
  PictureMarks marks;
  std::uint64_t values = 0;  // results asked for
  std::int32_t temperature = 2;
  ViewerLayout viewer;  // the viewer's part, with -html
  // The file that -write-tiles writes this tile set to, for the first line
  // of the seed file; the tile set's name without it.
  std::string tileSetFile;
};

// The tile set of a grown assembly with its seed, placed on a kinetic
// simulator's board that fits the assembly.
KineticExport ExportOf(const GrownAssembly& grown) {
  const TileIndex& index = *grown.index;
  TileList tiles;
  tiles.reserve(index.Size());
  for (std::uint32_t id = 0; id < index.Size(); ++id) tiles.push_back(index.TileAt(id));
  std::uint32_t seed = 0;
  index.Find(grown.job->seed.tileName, seed);
  const Assembly& a = *grown.assembly;
  KineticExport exported = MakeKineticExport(tiles, seed, grown.job->seed.x, grown.job->seed.y,
                                             a.MinX(), a.MaxX(), a.MinY(), a.MaxY());
  for (std::uint32_t id = 0; id < index.Size(); ++id) {
    exported.set.tiles[id].neverAttaches = index.SeedOnly(id);
  }
  exported.doubles = index.Doubles();
  exported.binding = index.Binding();
  for (std::size_t k = 1; k < grown.job->seeds.size(); ++k) {
    const ImportedTileSet::Seed& more = grown.job->seeds[k];
    exported.moreSeeds.push_back({index.IdOfListed(more.tile), exported.board.Row(-more.row),
                                  exported.board.Column(more.column)});
  }
  exported.source = grown.job->name;
  exported.grown = a.Placed();
  exported.values = grown.values;
  exported.temperature = grown.temperature;
  return exported;
}

void WriteKineticFile(const char* kind, SimOutputs::Opened& output, const std::string& text) {
  output.file.Write(text);
  if (!output.file.Close()) throw Fatal(Format(kKineticWriteError, kind, output.name.path));
}

// The files written from each grown assembly, after the table and the
// summaries: the option that names the file (a row of the option table with
// SimFile::kOutputPerTileSet) and its writer, which writes into the file
// opened for it and closes it. An output added here is written for every
// tile set grown, in this order.
struct AssemblyOutput {
  std::string SimOptions::*file;
  void (*write)(SimOutputs::Opened& output, const GrownAssembly& grown);
};
const AssemblyOutput kAssemblyOutputs[] = {
    {&SimOptions::svgFile,
     [](SimOutputs::Opened& output, const GrownAssembly& grown) {
       WriteSvgPicture(output.file, output.name.path, *grown.assembly, *grown.index, grown.marks);
     }},
    {&SimOptions::xgrowFile,
     [](SimOutputs::Opened& output, const GrownAssembly& grown) {
       const KineticExport exported = ExportOf(grown);
       CheckXgrowBoard(exported, output.name.path);
       WriteKineticFile("xgrow", output, FormatXgrowTiles(exported));
     }},
    {&SimOptions::rgrowFile,
     [](SimOutputs::Opened& output, const GrownAssembly& grown) {
       const KineticExport exported = ExportOf(grown);
       CheckRgrowBoard(exported.board, output.name.path);
       WriteKineticFile("rgrow", output, FormatRgrowTileSet(exported));
     }},
    {&SimOptions::writeTilesFile,
     [](SimOutputs::Opened& output, const GrownAssembly& grown) {
       // Exact copies were dropped when the set was indexed, as they grow once.
       std::string& out = output.file.Buffer();
       for (std::uint32_t id = 0; id < grown.index->Size(); ++id) {
         Tile tile = grown.index->TileAt(id);
         tile.Write(out);
         out += '\n';
         if (out.size() >= (std::size_t{1} << 20)) output.file.Drain();
       }
       WriteKineticFile("tile set", output, "");
     }},
    {&SimOptions::writeSeedFile,
     [](SimOutputs::Opened& output, const GrownAssembly& grown) {
       const Job& job = *grown.job;
       if (job.seeds.size() > 1) {
         throw Fatal(Format(kSeedOfSeveral, output.name.path, WithThousands(job.seeds.size())));
       }
       WriteKineticFile("seed", output,
                        SeedTileSetName(grown.tileSetFile) + "\n" + job.seed.tileName + " " +
                            std::to_string(job.seed.x) + " " + std::to_string(job.seed.y) + "\n");
     }},
    {&SimOptions::boardFile,
     [](SimOutputs::Opened& output, const GrownAssembly& grown) {
       WriteBoardFile(output.file, output.name.path, *grown.assembly);
       // A board on standard output has no file name to put the names beside.
       if (output.name.path != kStandardOutputPath) {
         WriteBoardNames(BoardNamesFile(output.name.path), *grown.index);
       }
     }},
};

// The seed positions of the generator's layouts: "-1 0, 0 1, 0 0".
std::string SeedPositions() {
  std::string positions;
  for (const Layout layout : Layout::kAll) {
    if (!positions.empty()) positions += ", ";
    positions += std::to_string(layout.SeedX()) + " " + std::to_string(layout.SeedY());
  }
  return positions;
}

std::string StopText(GrowthStop stop, const SimOptions& options) {
  switch (stop) {
    case GrowthStop::kResultsComplete:
      return "the results for 0 to " + std::to_string(options.values - 1) + " are all present";
    case GrowthStop::kTileLimit:
      return "the limit of " + WithThousands(options.maxTiles) + " tiles is reached";
    case GrowthStop::kNothingAttaches:
      return "nothing more can attach";
  }
  return "";
}

// The rule that decides every "agree": the assembly's answer is the machine's
// halting answer, or, without a machine, an answer at all.
bool Agrees(const AssemblyAnswer& answer, const MachineRun* run) {
  const bool answered =
      answer.answer == TileAnswer::kAccept || answer.answer == TileAnswer::kReject;
  if (run == nullptr) return answered;
  const bool halted =
      run->outcome == RunOutcome::kAccepted || run->outcome == RunOutcome::kRejected;
  return halted && answered &&
         (answer.answer == TileAnswer::kAccept) == (run->outcome == RunOutcome::kAccepted);
}

// A value not reached is told apart, unless the machine gives no answer on
// it: then no limit makes it agree.
Verdict VerdictOf(const AssemblyAnswer& answer, const MachineRun* run) {
  if (Agrees(answer, run)) return Verdict::kAgrees;
  const bool answers = run == nullptr || run->outcome == RunOutcome::kAccepted ||
                       run->outcome == RunOutcome::kRejected;
  return answer.notReached && answers ? Verdict::kNotReached : Verdict::kDisagrees;
}

// The definition loaded and its findings shown as warnings, before its checks
// run, since a misspelt keyword may explain a check's refusal. The loader's
// own messages are left out: the findings say the same with the line.
void LoadDefinitionShowingFindings(const Console& console, const std::string& file,
                                   TuringMachine& machine, DefinitionLines& lines,
                                   std::vector<Finding>& findings) {
  std::ostream unused(nullptr);
  try {
    machine = LoadDefinition(unused, file, &lines);
  } catch (const Fatal& fatal) {
    // The loader's messages quote the line as it is, for the generator.
    throw Fatal(EscapedLines(fatal.Message(), kMostQuotedLine));
  }
  findings = LintDefinition(machine, lines);
  // Written in pieces: the warnings go unbuffered to a terminal, and a
  // definition of many names can have as many findings.
  std::string text;
  for (const Finding& finding : findings) {
    text += FindingText(file, finding);
    if (text.size() >= kWarningPiece) {
      console.warnings << text;
      text.clear();
    }
  }
  console.warnings << text;
  console.warnings.flush();
}

// The findings of the runs of the machine, shown as warnings.
void ShowRunFindings(const Console& console, const std::string& file, const TuringMachine& machine,
                     const DefinitionLines& lines, const std::vector<MachineRun>& runs,
                     std::vector<Finding>& findings) {
  for (Finding& finding : LintRuns(machine, lines, runs)) {
    console.warnings << FindingText(file, finding);
    findings.push_back(std::move(finding));
  }
}

// Step 1: with -tm, the definition loaded, checked and linted, and its
// machine run on every value.
MachineRuns RunTheMachine(const Console& console, const SimOptions& options) {
  MachineRuns machine;
  if (options.definitionFile.empty()) return machine;
  machine.given = true;
  DefinitionLines lines;
  std::vector<Finding> findings;
  LoadDefinitionShowingFindings(console, options.definitionFile, machine.machine, lines, findings);
  // The generator would stop at this line; its message, after the findings.
  if (!lines.stops.empty()) throw Fatal(EscapedLines(lines.stops[0].message, kMostQuotedLine));
  CheckLoadedDefinition(console.errors, machine.machine);
  machine.runs = RunMachineOnValues(machine.machine, options.values, options.maxSteps);
  ShowRunFindings(console, options.definitionFile, machine.machine, lines, machine.runs, findings);
  return machine;
}

// -check: the findings and the checks of the definition alone, then one
// summary line; 1 when something must be fixed.
int CheckTheDefinition(const Console& console, const SimOptions& options) {
  const std::string& file = options.definitionFile;
  TuringMachine machine;
  DefinitionLines lines;
  std::vector<Finding> findings;
  LoadDefinitionShowingFindings(console, file, machine, lines, findings);
  // A line the generator stops at is one of the findings; the rest of the
  // definition is checked all the same.
  bool refused = !lines.stops.empty();
  try {
    CheckLoadedDefinition(console.errors, machine);
    ShowRunFindings(console, file, machine, lines,
                    RunMachineOnValues(machine, options.values, options.maxSteps), findings);
  } catch (const Fatal& fatal) {
    console.errors << fatal.Message();
    refused = true;
  }
  console.errors.flush();
  const auto toFix = static_cast<std::uint64_t>(
      std::count_if(findings.begin(), findings.end(), [](const Finding& f) { return f.mustFix; }));
  if (!refused && findings.empty()) {
    console.summary << Format(kCheckClean, file);
  } else {
    console.summary << Format(refused ? kCheckRefused : kCheckSummary, file,
                              CountOf(findings.size(), "finding", "findings"),
                              WithThousands(toFix));
  }
  return refused || toFix > 0 ? 1 : 0;
}

// Step 2: the tile sets, from the files or built in memory for each layout.
std::vector<Job> TileSetsToGrow(const Console& console, const SimOptions& options,
                                const MachineRuns& machine) {
  std::vector<Job> jobs;
  if (!options.tileSetFile.empty()) {
    Job job;
    job.name = options.tileSetFile;
    job.readResults = options.layout != kNoLayout;
    TileSetFormat format = TileSetFormat::kTileSetFile;
    ImportedTileSet read = ReadAnyTileSet(options.tileSetFile, options.temperature, format);
    // Ahead of the seed, which an empty file would be blamed for.
    if (read.tiles.empty()) throw Fatal(Format(kNoTiles, EscapedInput(options.tileSetFile)));
    job.tiles = std::move(read.tiles);
    job.warnings = std::move(read.warnings);
    job.keepCopies = format != TileSetFormat::kTileSetFile;
    job.doubles = std::move(read.doubles);
    job.binding = read.binding;
    if (!options.seedFile.empty()) {
      job.seed = ReadSeedFile(options.seedFile);
      job.seedSource = options.seedFile + ":2";
      console.warnings << SeedNamesOtherTileSet(job.seed, options.seedFile, options.tileSetFile);
    } else if (read.hasSeed) {
      // The board's rows count down from the north edge: y up is row down.
      job.seed.tileName = read.seedName;
      job.seed.x = read.seedColumn;
      job.seed.y = -read.seedRow;
      job.seedSource = options.tileSetFile;
      job.ownSeed = true;
      job.seeds = std::move(read.seeds);
      job.seedOnly = std::move(read.seedOnly);
      if (read.hasBoard) {
        job.box =
            GrowthOptions::Box{read.firstColumn, read.lastColumn, -read.lastRow, -read.firstRow};
        job.wrapLine = read.wrapLine;
      }
    } else {
      throw Fatal(Format(format == TileSetFormat::kTileSetFile ? kRecordsNeedSeed : kNoSeed,
                         options.tileSetFile));
    }
    jobs.push_back(std::move(job));
    return jobs;
  }
  for (const Layout layout : Layout::kAll) {
    if (!options.layout.empty() && options.layout != layout.Name()) continue;
    Job job;
    job.name = layout.Name();
    // The seed where the generator's seed file puts it, so that both always
    // place the seed alike.
    job.seed = {"", "SEED", layout.SeedX(), layout.SeedY()};
    job.tiles = BuildTileSet(machine.machine, layout.QuadOpt(), layout.Rotate());
    // The names the tile set file would give them, for the conflicts.
    for (Tile& tile : job.tiles) tile.FillDefaultName();
    job.seedSource = std::string("built for ") + layout.Name();
    jobs.push_back(std::move(job));
  }
  return jobs;
}

// The answer that a result tile shows, by its colour.
AssemblyAnswer AnswerShownBy(const Tile& tile) {
  AssemblyAnswer answer;
  answer.answer = AnswerOfTile(tile);
  switch (answer.answer) {
    case TileAnswer::kAccept:
      answer.text = "accept";
      break;
    case TileAnswer::kReject:
      answer.text = "reject";
      break;
    default:
      answer.text = tile.colour.empty() ? "uncoloured" : "colour " + tile.colour;
  }
  return answer;
}

// The answers that the grown assembly shows where the layout puts them.
std::vector<AssemblyAnswer> ReadAnswers(const ResultWatch& watch, const TileIndex& index,
                                        const GrowthReport& report, PictureMarks& marks) {
  std::vector<AssemblyAnswer> answers;
  if (watch.GetLayout() == Layout::kUnknown) return answers;
  for (std::uint64_t n = 0; n < watch.Values(); ++n) {
    const std::uint32_t cell = watch.ResultTile(n);
    AssemblyAnswer answer;
    if (cell == Assembly::kEmpty) {
      answer.notReached = report.stop == GrowthStop::kTileLimit;
      answer.text = answer.notReached ? "not reached" : "stalled";
    } else {
      marks.results.push_back({n, watch.ResultX(n), watch.ResultY(n)});
      answer = AnswerShownBy(index.TileAt(cell - 1));
    }
    answers.push_back(std::move(answer));
  }
  return answers;
}

// With -proofread: the answers that the blocks at the plain growth's result
// places show, at scale k. A block that is not whole, or is no type's, shows
// none: the transformed set stalled there.
std::vector<AssemblyAnswer> ReadBlockAnswers(Layout layout, const Proofreading& proofread,
                                             const Assembly& assembly, PictureMarks& marks) {
  std::vector<AssemblyAnswer> answers;
  if (layout == Layout::kUnknown) return answers;
  const int k = proofread.set.variant.k;
  for (std::uint64_t n = 0; n < proofread.results.size(); ++n) {
    const Proofreading::Result& place = proofread.results[n];
    AssemblyAnswer answer;
    std::uint32_t plain = 0;
    bool incomplete = false;
    if (place.found && DecodeBlock(assembly, proofread.set, place.x, place.y, plain, incomplete)) {
      marks.results.push_back({n, place.x * k, place.y * k});
      answer = AnswerShownBy(proofread.plainIndex->TileAt(plain));
    } else {
      answer.notReached = !place.found && proofread.plainStop == GrowthStop::kTileLimit;
      answer.text = answer.notReached ? "not reached" : "stalled";
    }
    answers.push_back(std::move(answer));
  }
  return answers;
}

// Whether any output of a grown assembly is asked for.
bool AssemblyOutputsAsked(const SimOptions& options) {
  return !options.htmlFile.empty() ||
         std::any_of(std::begin(kAssemblyOutputs), std::end(kAssemblyOutputs),
                     [&](const AssemblyOutput& output) { return !(options.*output.file).empty(); });
}

// Runs one writer of an output; one that fails is reported and the run goes
// on, since the report before it stands. Returns false when the output failed,
// so that a missing file never ends the run with a status of success.
template <typename Write>
bool WriteOrReport(const Console& console, const SimOutputs::Opened& output, Write write) {
  // Ahead of the file, which may go to the console itself.
  console.summary.flush();
  console.errors.flush();
  try {
    write();
    return true;
  } catch (const Fatal& fatal) {
    console.errors << fatal.Message();
  } catch (const std::bad_alloc&) {
    console.errors << Format(kOutputOutOfMemory, output.name.row->names, output.name.path);
  }
  return false;
}

// The viewer's picture of one grown tile set.
ViewerLayout ViewerLayoutOf(const SimOptions& options, const GrownAssembly& grown,
                            const ResultWatch& watch) {
  ViewerLayout layout;
  layout.name = grown.job->name;
  layout.assembly = grown.assembly.get();
  layout.index = grown.index.get();
  layout.seedX = grown.job->seed.x;
  layout.seedY = grown.job->seed.y;
  layout.temperature = options.temperature;
  layout.valuesRequested = watch.Values();
  layout.report = &grown.report;
  if (ViewerRegion region; ParseViewerRegion(options.htmlRegion, region)) layout.region = region;
  layout.results = watch.FoundResults();
  return layout;
}

// The id of a job's seed tile in its index. Throws Fatal when the tile set
// holds no tile of the seed's name.
std::uint32_t SeedIdOf(const Job& job, const TileIndex& index) {
  std::uint32_t seedId = 0;
  if (!job.seeds.empty()) {
    seedId = index.IdOfListed(job.seeds.front().tile);
  } else if (!index.Find(job.seed.tileName, seedId)) {
    throw Fatal("Error:  " + job.seedSource + ": " +
                Format(kNoSeedTile, EscapedInput(job.seed.tileName), job.name));
  }
  return seedId;
}

// The layout whose result places a job's results are read from, or
// kUnknown when none are read.
Layout ResultLayoutOf(const Job& job) {
  if (job.proofread != nullptr) return job.proofread->layout;
  return job.ownSeed || !job.readResults ? Layout(Layout::kUnknown)
                                         : Layout::OfSeed(job.seed.x, job.seed.y);
}

// How a job's tile set grows, as the options say.
GrowthOptions GrowthOptionsOf(const SimOptions& options, const Job& job, const TileIndex& index) {
  GrowthOptions growth;
  growth.temperature = options.temperature;
  growth.maxTiles = options.maxTiles;
  growth.randomOrder = options.randomOrder;
  growth.randomSeed = options.randomSeed;
  growth.threads = options.threads != 0 ? static_cast<unsigned>(options.threads) : UsableCores();
  growth.box = job.box;
  for (std::size_t k = 1; k < job.seeds.size(); ++k) {
    growth.moreSeeds.push_back(
        {index.IdOfListed(job.seeds[k].tile), job.seeds[k].column, -job.seeds[k].row});
  }
  return growth;
}

// "2 x 2", "3 x 3" or "snaked 2 x 2".
std::string BlockName(const ProofreadVariant& variant) {
  const std::string k = std::to_string(variant.k);
  return (variant.snaked ? "snaked " : "") + k + " x " + k;
}

// With -proofread: the plain tile set grown and made blocks (refused, with
// the reason, when it cannot be), and the job turned into the transformed
// set's: grown from its seed's corner sub-tile at the seed's place at scale
// k, within the plain growth's box at that scale.
void ProofreadJob(const SimOptions& options, Job& job) {
  ProofreadVariant variant{};
  ProofreadVariantNamed(options.proofread, variant);
  auto index = std::make_unique<TileIndex>(std::move(job.tiles), job.seedOnly, job.keepCopies);
  const std::uint32_t seedId = SeedIdOf(job, *index);
  GrowthOptions growth = GrowthOptionsOf(options, job, *index);
  // The plain growth's order is first come first served, whose attachments
  // the input sides are read from.
  growth.randomOrder = false;
  auto prepared = std::make_unique<Proofreading>(
      PrepareProofreading(job.name, std::move(index), seedId, job.seed.x, job.seed.y,
                          ResultLayoutOf(job), options.values, growth, variant));
  ProofreadSet& set = prepared->set;
  const int k = variant.k;
  job.tiles = std::move(set.tiles);
  job.seed.tileName = job.tiles[set.seedBlocks[seedId][0]].name;
  job.seed.x *= k;
  job.seed.y *= k;
  for (ImportedTileSet::Seed& seed : job.seeds) {
    seed.tile = set.seedBlocks[prepared->plainIndex->IdOfListed(seed.tile)][0];
    seed.row *= k;
    seed.column *= k;
  }
  job.seedOnly = set.seedOnly;
  job.keepCopies = false;
  job.box = prepared->box;
  job.proofread = std::move(prepared);
}

// Step 3: one tile set grown from its seed; the conflicts printed and the
// answers read. The assembly is handed out in `kept` when its outputs are
// asked for, else freed before the next growth.
GrownTileSet GrowTileSet(const Console& console, const ProgressClock& now,
                         const SimOptions& options, Job& job, std::unique_ptr<GrownAssembly>& kept,
                         bool keep = false) {
  GrownTileSet result;
  result.name = job.name;
  auto grown = std::make_unique<GrownAssembly>();
  grown->job = &job;
  grown->values = options.values;
  grown->temperature = options.temperature;
  grown->index = std::make_unique<TileIndex>(std::move(job.tiles), job.seedOnly, job.keepCopies);
  if (!job.doubles.empty()) {
    // A file's tiles keep their places (keepCopies): its places are ids.
    grown->index->SetDoubles(job.doubles, job.binding);
  }
  const TileIndex& index = *grown->index;
  const std::uint32_t seedId = SeedIdOf(job, index);
  for (const std::string& warning : job.warnings) console.warnings << warning;
  if (index.DroppedDuplicates() > 0) {
    console.warnings << Format(kDuplicates, job.name, WithThousands(index.DroppedDuplicates()));
  }
  console.warnings.flush();
  result.layout = ResultLayoutOf(job);
  console.report << job.name << ": " << WithThousands(index.Size()) << " tile types";
  if (job.proofread != nullptr) {
    const int k = job.proofread->set.variant.k;
    console.report << " in " << BlockName(job.proofread->set.variant) << " blocks from "
                   << WithThousands(job.proofread->plainIndex->Size()) << " plain types";
    if (result.layout != Layout::kUnknown) {
      console.report << "; " << result.layout.ResultPlace() << ", read from the blocks at scale "
                     << k;
    }
    console.report << "\n" << job.name << ":";
  } else {
    console.report << ",";
  }
  console.report << " seed " << EscapedInput(job.seed.tileName) << " at "
                 << PointText(job.seed.x, job.seed.y);
  if (job.seeds.size() > 1) {
    console.report << " and " << CountOf(job.seeds.size() - 1, "more seed tile", "more seed tiles");
  }
  if (result.layout != Layout::kUnknown && job.proofread == nullptr) {
    console.report << ", " << result.layout.ResultPlace();
  }
  console.report << "\n";
  if (!job.readResults) {
    console.report << Format(kNoResultsRead, job.name);
  } else if (job.ownSeed) {
    console.report << Format(kOwnSeed, job.name);
  } else if (result.layout == Layout::kUnknown) {
    console.report << Format(kUnknownLayout, job.name, SeedPositions());
  }
  console.report.flush();  // ahead of the progress line on the other stream

  grown->assembly = std::make_unique<Assembly>();
  // A proofread set's results are read from its blocks once it is grown.
  ResultWatch watch(job.proofread != nullptr ? Layout(Layout::kUnknown) : result.layout, job.seed.x,
                    job.seed.y, options.values, index);
  GrowthOptions growth = GrowthOptionsOf(options, job, index);
  if (job.proofread != nullptr) {
    // Room for the blocks of the plain assembly and one more, so that a
    // transformed set that grows where the plain one does not stops soon.
    const auto k = static_cast<std::uint64_t>(job.proofread->set.variant.k);
    growth.maxTiles = k * k * (job.proofread->reference.Placed() + 1);
  }
  std::unique_ptr<ProgressLine> line;
  if (console.progress != nullptr) {
    line = std::make_unique<ProgressLine>(console.progress, job.name, watch.Values(), now);
    growth.progress = [&line](std::uint64_t placed, std::uint64_t found) {
      line->Update(placed, found);
    };
  }
  grown->report = Grow(index, seedId, job.seed.x, job.seed.y, growth, *grown->assembly, watch);
  line.reset();
  if (job.wrapLine != 0 && job.box) {
    const Assembly& a = *grown->assembly;
    const std::int64_t ring = ImportedTileSet::kWrapRing;
    if (a.MinX() < job.box->minX + ring || a.MaxX() > job.box->maxX - ring ||
        a.MinY() < job.box->minY + ring || a.MaxY() > job.box->maxY - ring) {
      throw Fatal(
          Format(kWrapReached, job.name, std::to_string(job.wrapLine), std::to_string(ring)));
    }
  }
  const GrowthReport& report = grown->report;
  result.placed = grown->assembly->Placed();
  if (result.placed > 0) {
    const Assembly& a = *grown->assembly;
    result.shapeExponent =
        ShapeExponent(result.placed, static_cast<std::uint64_t>(a.MaxX() - a.MinX() + 1),
                      static_cast<std::uint64_t>(a.MaxY() - a.MinY() + 1));
  }
  result.competing = report.competingCount;
  result.mismatches = report.mismatchCount;
  result.strengths = report.strengthCount;
  console.report << job.name << ": grew " << CountOf(result.placed, "tile", "tiles")
                 << "; stopped because " << StopText(report.stop, options) << "\n";
  PrintConflicts(console.report, job.name, index, *grown->assembly, report);

  grown->marks = PictureMarks{job.seed.x, job.seed.y, {}};
  if (job.proofread != nullptr) {
    result.answers =
        ReadBlockAnswers(result.layout, *job.proofread, *grown->assembly, grown->marks);
    result.blockCheck = CheckBlocks(job.proofread->reference, *grown->assembly, job.proofread->set);
  } else {
    result.answers = ReadAnswers(watch, index, report, grown->marks);
  }
  if (!options.htmlFile.empty()) grown->viewer = ViewerLayoutOf(options, *grown, watch);
  if (keep || AssemblyOutputsAsked(options)) kept = std::move(grown);
  return result;
}

// Step 4: one record per value, from the machine's runs and every tile set's
// answers.
std::vector<ValueRecord> ValueRecords(const SimOptions& options, const MachineRuns& machine,
                                      const std::vector<GrownTileSet>& grown) {
  std::vector<ValueRecord> values(options.values);
  for (std::uint64_t n = 0; n < options.values; ++n) {
    ValueRecord& value = values[n];
    value.n = n;
    value.machine = machine.Of(n);
    value.verdict = value.machine != nullptr ? Verdict::kAgrees : Verdict::kDisagrees;
    for (const GrownTileSet& tileSet : grown) {
      value.assembly.push_back(tileSet.answers.empty() ? AssemblyAnswer{TileAnswer::kNone, "-"}
                                                       : tileSet.answers[n]);
      value.verdict = std::max(value.verdict, VerdictOf(value.assembly.back(), value.machine));
    }
  }
  return values;
}

// The table: one row per value, one answer column per tile set, and the
// machine's columns with -tm.
Table ResultTable(const SimOptions& options, const MachineRuns& machine,
                  const std::vector<GrownTileSet>& grown, const std::vector<ValueRecord>& values) {
  Table table;
  table.headings = {"n", "binary"};
  table.alignRight = {true, false};
  for (const GrownTileSet& tileSet : grown) {
    table.headings.push_back(options.tileSetFile.empty() ? tileSet.name : "tile set");
    table.alignRight.push_back(false);
  }
  if (machine.given) {
    table.headings.insert(table.headings.end(), {"machine", "steps", "cells", "agree"});
    table.alignRight.insert(table.alignRight.end(), {false, true, true, false});
  }
  for (const ValueRecord& value : values) {
    std::vector<std::string> row = {std::to_string(value.n), BinaryForm(value.n)};
    for (const AssemblyAnswer& answer : value.assembly) row.push_back(answer.text);
    if (value.machine != nullptr) {
      row.push_back(DescribeRun(*value.machine));
      row.push_back(std::to_string(value.machine->steps));
      row.push_back(std::to_string(value.machine->cells));
      row.push_back(kVerdictText[static_cast<int>(value.verdict)]);
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

// The first run that does not halt decides what the assembly does for all
// values after it; the note that says so in words, or "" when all halt.
std::string MachineNote(const MachineRuns& machine) {
  for (std::uint64_t n = 0; n < machine.runs.size(); ++n) {
    const MachineRun& run = machine.runs[n];
    const std::string value = std::to_string(n);
    if (run.outcome == RunOutcome::kFellOffLeft) {
      return Format(kFellOffNote, value, std::to_string(run.steps));
    } else if (run.outcome == RunOutcome::kNoHalt) {
      return Format(kNoHaltNote, value, WithThousands(run.steps));
    } else if (run.outcome == RunOutcome::kStuck) {
      return Format(kStuckNote, value, std::to_string(run.steps + 1)) +
             Format(kStuckNoteEnd, run.state, run.symbol);
    }
  }
  return "";
}

void WriteCsv(SimOutputs::Opened& output, const Table& table) {
  output.file.Write(FormatCsv(table));
  if (!output.file.Close()) throw Fatal(Format(kCsvWriteError, output.name.path));
}

// What the tile limit cut short for one tile set, and the tiles that the
// values asked for would take: by the machine's steps where it answers, else
// by the growth so far.
std::string TileLimitNote(const SimOptions& options, const MachineRuns& machine,
                          const GrownTileSet& tileSet, std::uint64_t notReached,
                          std::uint64_t first) {
  std::uint64_t found = 0;
  for (const AssemblyAnswer& answer : tileSet.answers) {
    if (answer.answer != TileAnswer::kNone) ++found;
  }
  std::string note = Format(kTileLimitNote, tileSet.name, WithThousands(options.maxTiles));
  note += notReached == 1 ? Format(kTileLimitOne, WithThousands(first))
                          : Format(kTileLimitMany, WithThousands(notReached), WithThousands(first));
  if (!machine.given) {
    const double need =
        TilesNeeded(tileSet.placed, found, options.values, {}, tileSet.shapeExponent);
    note += need == 0 ? std::string(kNeedUnknown)
                      : Format(kNeedByGrowth, RoughCount(need), WithThousands(options.values));
    return note + "\n";
  }
  // No value after a run without an answer is computed: the assembly stalls
  // there or keeps growing.
  std::vector<std::uint64_t> rows;
  std::uint64_t answered = 0;
  for (; answered < machine.runs.size(); ++answered) {
    const MachineRun& run = machine.runs[answered];
    if (run.outcome != RunOutcome::kAccepted && run.outcome != RunOutcome::kRejected) break;
    rows.push_back(static_cast<std::uint64_t>(run.steps) + kRowsBesideSteps);
  }
  if (answered < options.values && answered >= found) {
    if (answered > first) {
      note += Format(kNeedBeforeNoAnswer, WithThousands(answered - 1),
                     RoughCount(TilesNeeded(tileSet.placed, found, answered, rows)));
    }
    const std::string value = WithThousands(answered);
    return note + Format(kNeverReached, value, value) + "\n";
  }
  const double need = TilesNeeded(tileSet.placed, found, options.values,
                                  answered < options.values ? std::span<const std::uint64_t>()
                                                            : std::span<const std::uint64_t>(rows));
  note += need == 0 ? std::string(kNeedUnknown)
                    : Format(kNeedByMachine, WithThousands(options.values), RoughCount(need));
  return note + "\n";
}

// Step 6: one summary line per tile set, and where the tile limit stopped
// a growth short, what it cut off and what the values would need. The
// status: 0 when every value agrees (without -tm: has a result) and no
// conflict was found; 3 when no value disagrees and no conflict was found,
// but some value was not reached; else 1.
int PrintSummaries(std::ostream& console, const SimOptions& options, const MachineRuns& machine,
                   const std::vector<GrownTileSet>& grown) {
  int status = kStatusGood;
  for (const GrownTileSet& tileSet : grown) {
    std::uint64_t counts[3] = {};  // by verdict
    std::uint64_t firstNotReached = 0;
    for (std::uint64_t n = tileSet.answers.size(); n-- > 0;) {
      const Verdict verdict = VerdictOf(tileSet.answers[n], machine.Of(n));
      ++counts[static_cast<int>(verdict)];
      if (verdict == Verdict::kNotReached) firstNotReached = n;
    }
    const std::uint64_t disagree = counts[static_cast<int>(Verdict::kDisagrees)];
    const std::uint64_t notReached = counts[static_cast<int>(Verdict::kNotReached)];
    console << tileSet.name << ": ";
    if (tileSet.layout == Layout::kUnknown) {
      console << "no results read";
    } else {
      console << WithThousands(counts[static_cast<int>(Verdict::kAgrees)]) << " of "
              << WithThousands(options.values)
              << (machine.given ? " values agree" : " values have a result");
      if (disagree > 0) {
        console << ", " << WithThousands(disagree);
        if (machine.given) {
          console << (disagree == 1 ? " disagrees" : " disagree");
        } else {
          console << (disagree == 1 ? " has none" : " have none");
        }
      }
      if (notReached > 0) console << ", " << WithThousands(notReached) << " not reached";
    }
    console << "; " << CountOf(tileSet.placed, "tile", "tiles") << " placed; "
            << CountOf(tileSet.competing, "competing attachment", "competing attachments") << "; "
            << CountOf(tileSet.mismatches, "mismatch", "mismatches");
    if (tileSet.strengths > 0) {
      console << "; "
              << CountOf(tileSet.strengths, "strength disagreement", "strength disagreements");
    }
    console << "\n";
    if (notReached > 0) {
      console << TileLimitNote(options, machine, tileSet, notReached, firstNotReached);
    }
    const BlockCheck* blocks = tileSet.blockCheck ? &*tileSet.blockCheck : nullptr;
    if (blocks != nullptr) console << BlockCheckLine(tileSet.name, *blocks);
    const bool blocksBad =
        blocks != nullptr && (blocks->blocksDecoded < blocks->blocks || blocks->beyond > 0);
    const bool valuesBad = tileSet.layout == Layout::kUnknown ? machine.given : disagree > 0;
    if (valuesBad || blocksBad || tileSet.competing > 0 || tileSet.mismatches > 0 ||
        tileSet.strengths > 0) {
      status = kStatusFailed;
    } else if (notReached > 0 && status == kStatusGood) {
      status = kStatusNotReached;
    }
  }
  return status;
}

// The abstract run's figures for -json: one trial per tile set, its
// fractions over the values by verdict.
// The JSON's proofread figures of a growth's block check, if it has one.
std::optional<TileSetSummary::Proofread> ProofreadFiguresOf(
    const std::optional<BlockCheck>& check) {
  if (!check) return std::nullopt;
  return TileSetSummary::Proofread{check->variant, check->blocks, check->blocksDecoded};
}

std::vector<TileSetSummary> AbstractSummaries(const SimOptions& options, const MachineRuns& machine,
                                              const std::vector<GrownTileSet>& grown) {
  std::vector<TileSetSummary> summaries;
  for (const GrownTileSet& tileSet : grown) {
    TileSetSummary summary;
    summary.name = tileSet.name;
    summary.temperature = options.temperature;
    PointSummary point;
    point.trials = 1;
    point.tiles = static_cast<double>(tileSet.placed);
    point.events = static_cast<double>(tileSet.placed);
    point.mismatches = static_cast<double>(tileSet.mismatches);
    point.wallSeconds = tileSet.wallSeconds;
    std::uint64_t counts[3] = {};
    for (std::uint64_t n = 0; n < tileSet.answers.size(); ++n) {
      const Verdict verdict = VerdictOf(tileSet.answers[n], machine.Of(n));
      ++counts[static_cast<int>(verdict)];
      point.values.push_back({n, verdict == Verdict::kAgrees, verdict == Verdict::kDisagrees,
                              verdict == Verdict::kNotReached});
    }
    const std::uint64_t total = tileSet.answers.size();
    point.right = WilsonInterval(counts[static_cast<int>(Verdict::kAgrees)], total);
    point.wrong = WilsonInterval(counts[static_cast<int>(Verdict::kDisagrees)], total);
    point.notReached = WilsonInterval(counts[static_cast<int>(Verdict::kNotReached)], total);
    summary.points.push_back(std::move(point));
    summary.proofread = ProofreadFiguresOf(tileSet.blockCheck);
    if (machine.given) {
      for (const MachineRun& run : machine.runs) summary.machine.push_back(DescribeRun(run));
    }
    summaries.push_back(std::move(summary));
  }
  return summaries;
}

void WriteJson(SimOutputs::Opened& output, const std::vector<TileSetSummary>& summaries) {
  output.file.Write(FormatSummaryJson(summaries));
  if (!output.file.Close()) throw Fatal(Format(kJsonWriteError, output.name.path));
}

// A tile set to grow in the kinetic model, with what its trials read.
struct KineticJob {
  std::string name;
  KineticSystem system;
  KineticWatch watch;
  // An xgrow file's own Gse, Gmc, k and fission, where the command line
  // gives none.
  bool ownParameters = false;
  std::uint64_t abstractTiles = 0;       // the abstract model's assembly; 0 without one
  std::uint64_t unreadable = 0;          // values without a result site
  std::optional<BlockCheck> blockCheck;  // with -proofread, the abstract growth's
  // For the pictures: the index that numbers the kinetic tiles (the abstract
  // growth's, or an xgrow file's read with its copies) and where the board
  // stands in the abstract model's coordinates.
  std::unique_ptr<GrownAssembly> abstract;
  std::unique_ptr<TileIndex> ownIndex;
  BoardPlacement board;
};

// The answer that value n's result tile should show: the machine's, or
// without a machine the abstract model's assembly's.
TileAnswer ExpectedAnswer(const MachineRuns& machine, const GrownTileSet& grown, std::uint64_t n) {
  if (machine.given) {
    const RunOutcome outcome = machine.runs[n].outcome;
    if (outcome == RunOutcome::kAccepted) return TileAnswer::kAccept;
    if (outcome == RunOutcome::kRejected) return TileAnswer::kReject;
    return TileAnswer::kNone;
  }
  return n < grown.answers.size() ? grown.answers[n].answer : TileAnswer::kNone;
}

// Where a kinetic run reads the result of a proofread set: the sub-tile of
// the result block at (x, y) (its south-west corner) that the most bond
// strength holds in the abstract assembly. A result counts as read once its
// tile has stayed as long as a tile held by strength 2 hardly ever does, so
// a sub-tile that only two bonds ever hold (a snaked block's last one, on
// the assembly's edge) would almost never be read, whatever it shows.
void BestHeldSubTile(const GrownAssembly& grown, int k, std::int64_t& x, std::int64_t& y) {
  const Assembly& assembly = *grown.assembly;
  const TileIndex& index = *grown.index;
  std::int32_t best = -1;
  std::int64_t bestX = x;
  std::int64_t bestY = y;
  for (std::int64_t j = 0; j < k; ++j) {
    for (std::int64_t i = 0; i < k; ++i) {
      const std::uint32_t cell = assembly.At(x + i, y + j);
      if (cell == Assembly::kEmpty) continue;
      const GlueSides& sides = index.Sides(cell - 1);
      std::int32_t held = 0;
      for (int side = 0; side < 4; ++side) {
        const std::uint32_t next = assembly.At(x + i + kStepX[side], y + j + kStepY[side]);
        if (next == Assembly::kEmpty || sides.glue[side] == kNoGlueId) continue;
        const GlueSides& theirs = index.Sides(next - 1);
        if (theirs.glue[kOpposite[side]] != sides.glue[side]) continue;
        held += std::min(sides.strength[side], theirs.strength[kOpposite[side]]);
      }
      if (held > best) {
        best = held;
        bestX = x + i;
        bestY = y + j;
      }
    }
  }
  x = bestX;
  y = bestY;
}

// The grown tile set on the kinetic model's board: the board and the result
// sites where the abstract model's assembly put them.
KineticJob KineticJobOf(const SimOptions& options, const MachineRuns& machine,
                        const GrownAssembly& kept, const GrownTileSet& grown) {
  KineticJob job;
  job.name = grown.name;
  const KineticExport exported = ExportOf(kept);
  if (!exported.moreSeeds.empty()) {
    throw Fatal(Format(kKineticSeeds, job.name, WithThousands(exported.moreSeeds.size() + 1)));
  }
  if (exported.board.size > kLargestKineticBoard) {
    throw Fatal(Format(kKineticBoardTooLarge, job.name, WithThousands(exported.board.columns),
                       WithThousands(exported.board.rows), WithThousands(kLargestKineticBoard)));
  }
  job.system = ToKineticSystem(exported, 0, 0);
  job.board = exported.board;
  for (std::size_t i = 0; i < exported.set.tiles.size(); ++i) {
    if (exported.set.tiles[i].neverAttaches) job.system.tiles[i].stoichiometry = 0;
  }
  job.abstractTiles = grown.placed;
  job.blockCheck = grown.blockCheck;
  job.watch.answerOfTile.push_back(TileAnswer::kNone);
  for (std::uint32_t id = 0; id < kept.index->Size(); ++id) {
    job.watch.answerOfTile.push_back(AnswerOfTile(kept.index->TileAt(id)));
  }
  if (grown.answers.empty()) return job;
  job.watch.sites.resize(options.values);
  for (const FoundResult& result : kept.marks.results) {
    std::int64_t x = result.x;
    std::int64_t y = result.y;
    if (kept.job->proofread != nullptr)
      BestHeldSubTile(kept, kept.job->proofread->set.variant.k, x, y);
    job.watch.sites[result.n] = {true, exported.board.Row(y), exported.board.Column(x)};
  }
  for (std::uint64_t n = 0; n < options.values; ++n) {
    job.watch.expected.push_back(ExpectedAnswer(machine, grown, n));
    if (!job.watch.sites[n].known) ++job.unreadable;
  }
  return job;
}

// An xgrow file grown from its own seed, with its own parameters: read as
// xgrow reads it, fractional strengths and all; no results are read.
KineticJob XgrowKineticJob(const SimOptions& options) {
  if (!options.seedFile.empty()) throw Fatal(Format(kKineticSeedFile, options.tileSetFile));
  std::ifstream in(options.tileSetFile, std::ios::binary);
  KineticJob job;
  job.name = options.tileSetFile;
  try {
    job.system = ReadXgrowSystem(options.tileSetFile, in).system;
  } catch (const std::invalid_argument& fault) {
    std::string message = std::string("Error:  ") + fault.what();
    if (message.back() != '\n') message += '\n';
    throw Fatal(EscapedLines(message, kMostQuotedLine));
  }
  job.ownParameters = true;
  if (!options.svgFile.empty() || !options.htmlFile.empty()) {
    TileSetFormat format;
    ImportedTileSet read = ReadAnyTileSet(options.tileSetFile, options.temperature, format);
    job.ownIndex = std::make_unique<TileIndex>(std::move(read.tiles), read.seedOnly, true);
  }
  return job;
}

// An rgrow file in rgrow's kinetic model (named, or by rgrow's default),
// grown from its own seed with its own parameters as rgrow's kTAM reads
// them; none for an aTAM file, or one without a seed grown from -seed, which
// the abstract growth places.
std::optional<KineticJob> RgrowKineticJob(const Console& console, const SimOptions& options) {
  if (options.tileSetFile.empty() || FormatOfFile(options.tileSetFile) != TileSetFormat::kRgrow) {
    return std::nullopt;
  }
  RequireRgrowFiles();
  std::ifstream in(options.tileSetFile, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const RgrowKineticFile file = ReadRgrowKineticFile(options.tileSetFile, text);
  if (file.seeds.empty() && !options.seedFile.empty()) return std::nullopt;
  KineticJob job;
  job.name = options.tileSetFile;
  RgrowSystem read;
  try {
    read = ToRgrowSystem(options.tileSetFile, file);
  } catch (const std::invalid_argument& fault) {
    throw Fatal(EscapedLines(std::string("Error:  ") + fault.what(), kMostQuotedLine));
  }
  if (read.abstract) return std::nullopt;
  if (!options.seedFile.empty()) throw Fatal(Format(kKineticRgrowSeedFile, options.tileSetFile));
  for (const std::string& warning : read.warnings) console.warnings << warning;
  console.warnings.flush();
  job.system = std::move(read.system);
  job.ownParameters = true;
  if (!options.svgFile.empty() || !options.htmlFile.empty()) {
    TileSetFormat format;
    ImportedTileSet imported = ReadAnyTileSet(options.tileSetFile, options.temperature, format);
    job.ownIndex = std::make_unique<TileIndex>(std::move(imported.tiles), imported.seedOnly, true);
  }
  return job;
}

// Trial 0's final board of one tile set, as the pictures take it.
struct KineticPicture {
  std::string name;
  const TileIndex* index = nullptr;
  KineticAssembly grown;
  std::vector<FoundResult> results;  // the result tiles on the board
};

KineticPicture KineticPictureOf(const KineticJob& job, const KineticResult& first) {
  KineticPicture picture;
  picture.name = job.name;
  picture.index = job.abstract != nullptr ? job.abstract->index.get() : job.ownIndex.get();
  picture.grown = KineticBoardAssembly(job.system, first, job.board);
  for (std::uint64_t n = 0; n < job.watch.sites.size(); ++n) {
    const ResultSite& site = job.watch.sites[n];
    if (!site.known ||
        first.board[static_cast<std::size_t>(site.row * first.size + site.column)] == 0) {
      continue;
    }
    picture.results.push_back(
        {n, site.column - job.board.originColumn, job.board.originRow - site.row});
  }
  return picture;
}

// -svg and -html of a kinetic run: trial 0's final board of each tile set,
// its mismatched sides marked; -plot: every tile set's points against Gse.
bool WriteKineticPictures(const Console& console, const SimOptions& options, SimOutputs& outputs,
                          const std::vector<KineticPicture>& pictures,
                          const std::vector<TileSetSummary>& summaries) {
  bool written = true;
  for (const KineticPicture& picture : pictures) {
    SimOutputs::Opened* svg = outputs.Find(&SimOptions::svgFile, picture.name);
    if (svg == nullptr) continue;
    written &= WriteOrReport(console, *svg, [&] {
      WriteSvgPicture(svg->file, svg->name.path, picture.grown.assembly, *picture.index,
                      {picture.grown.seedX, picture.grown.seedY, picture.results},
                      picture.grown.mismatches);
    });
  }
  if (SimOutputs::Opened* html = outputs.Find(&SimOptions::htmlFile)) {
    written &= WriteOrReport(console, *html, [&] {
      const std::string& file =
          options.tileSetFile.empty() ? options.definitionFile : options.tileSetFile;
      HtmlViewerWriter viewer(html->file, file + " grown in the kinetic model");
      for (const KineticPicture& picture : pictures) {
        ViewerLayout layout;
        layout.name = picture.name;
        layout.assembly = &picture.grown.assembly;
        layout.index = picture.index;
        layout.seedX = picture.grown.seedX;
        layout.seedY = picture.grown.seedY;
        layout.temperature = options.temperature;
        layout.valuesRequested = options.values;
        layout.results = picture.results;
        layout.mismatchedSides = picture.grown.mismatches;
        if (ViewerRegion region; ParseViewerRegion(options.htmlRegion, region)) {
          layout.region = region;
        }
        viewer.AddLayout(layout);
      }
      viewer.Finish(Table{}, {});
      if (!html->file.Close()) throw Fatal(Format(kViewerWriteError, html->name.path));
    });
  }
  if (SimOutputs::Opened* plot = outputs.Find(&SimOptions::plotFile)) {
    std::vector<SweepSeries> series;
    for (const TileSetSummary& summary : summaries) {
      SweepSeries line{summary.name, {}};
      for (const PointSummary& point : summary.points) {
        line.points.push_back({point.gse, point.gmc, point.trials, point.wrong.value,
                               point.wrong.low, point.wrong.high, point.growthRate.value,
                               point.growthRate.low, point.growthRate.high});
      }
      series.push_back(std::move(line));
    }
    const std::string& file =
        options.tileSetFile.empty() ? options.definitionFile : options.tileSetFile;
    written &= WriteOrReport(console, *plot, [&] {
      WriteSweepPlot(plot->file, plot->name.path, series, {file + " in the kinetic model"});
    });
  }
  return written;
}

// Every point of the run for one tile set: the command line's, else the
// file's own or the defaults.
std::vector<KineticPoint> PointsOf(const KineticSettings& settings, const KineticJob& job) {
  std::vector<double> gse = settings.gse;
  if (gse.empty()) gse.push_back(job.ownParameters ? job.system.gse : kDefaultGse);
  GmcSetting gmc = settings.gmc;
  if (gmc.values.empty()) {
    gmc.tiedToGse = !job.ownParameters;
    gmc.values.push_back(job.ownParameters ? job.system.gmc : kDefaultGmcBelowTwoGse);
  }
  std::vector<KineticPoint> points = SweepPoints(gse, gmc);
  for (const KineticPoint& point : points) {
    if (point.gmc < 0) {
      throw Fatal(Format(kKineticRefused, job.name,
                         "Gmc " + NumberText(point.gmc) + " at Gse " + NumberText(point.gse) +
                             " is below 0; give -gmc"));
    }
  }
  return points;
}

// Where a trial of this tile set stops besides its results.
KineticLimits LimitsOf(const SimOptions& options, const KineticSettings& settings,
                       const KineticJob& job) {
  KineticLimits limits;
  limits.untilTime = settings.untilTime;
  limits.untilEvents = options.untilEvents;
  limits.wallSeconds = settings.untilWall;
  if (options.maxTilesGiven) {
    limits.untilTiles = options.maxTiles;
  } else if (job.abstractTiles > 0) {
    const double cells =
        static_cast<double>(job.system.size) * static_cast<double>(job.system.size);
    limits.untilTiles = static_cast<std::uint64_t>(
        std::min(kDefaultTilesOverAbstract * static_cast<double>(job.abstractTiles),
                 kDefaultTilesOfBoard * cells));
  }
  return limits;
}

// The kinetic run: every tile set on the kinetic board (grown first in the
// abstract model, which places the board and the result sites, unless it is
// an xgrow file grown from its own seed), every point's trials, the tables,
// one summary line per point, the sweep's table and the JSON summary. The
// status: 0 when every reading is right, 3 when none is wrong but some are
// not reached, else 1.
int RunKinetic(const Console& console, const ProgressClock& now, const SimOptions& options,
               const MachineRuns& machine, SimOutputs& outputs) {
  KineticSettings settings;
  ReadKineticSettings(options, settings);
  std::vector<KineticJob> kineticJobs;
  std::vector<Job> jobs;
  if (!options.tileSetFile.empty() && FormatOfFile(options.tileSetFile) == TileSetFormat::kXgrow) {
    kineticJobs.push_back(XgrowKineticJob(options));
    console.report << Format(kKineticOwnFile, options.tileSetFile);
  } else if (std::optional<KineticJob> own = RgrowKineticJob(console, options)) {
    kineticJobs.push_back(std::move(*own));
    console.report << Format(kKineticOwnRgrowFile, options.tileSetFile);
  } else {
    jobs = TileSetsToGrow(console, options, machine);
    // With -proofread the blocks grow, in both models.
    if (!options.proofread.empty()) {
      for (Job& job : jobs) ProofreadJob(options, job);
    }
    // The abstract growth places the board; the tile limit is the trials'.
    SimOptions abstract = options;
    abstract.maxTiles = SimOptions{}.maxTiles;
    for (Job& job : jobs) {
      std::unique_ptr<GrownAssembly> kept;
      const GrownTileSet grown = GrowTileSet(console, now, abstract, job, kept, true);
      kineticJobs.push_back(KineticJobOf(options, machine, *kept, grown));
      kineticJobs.back().abstract = std::move(kept);
    }
  }
  std::vector<TileSetSummary> summaries;
  std::vector<KineticPicture> pictures;
  const bool drawn = !options.svgFile.empty() || !options.htmlFile.empty();
  int status = kStatusGood;
  for (KineticJob& job : kineticJobs) {
    const std::vector<KineticPoint> points = PointsOf(settings, job);
    KineticSystem& system = job.system;
    if (settings.k > 0 || !job.ownParameters) system.k = settings.k > 0 ? settings.k : kDefaultK;
    if (settings.fission >= 0 || !job.ownParameters) system.fission = settings.fission == 1;
    const KineticLimits limits = LimitsOf(options, settings, job);
    const bool anySite = std::any_of(job.watch.sites.begin(), job.watch.sites.end(),
                                     [](const ResultSite& site) { return site.known; });
    // Without results the default tile limit may lie past what the board's
    // edge lets a flake reach: a limit must be given.
    if (!anySite && !options.maxTilesGiven && limits.untilTime == 0 && limits.untilEvents == 0 &&
        limits.wallSeconds == 0) {
      throw Fatal(Format(kKineticNoLimit, job.name));
    }
    console.report << Format(kKineticParams, job.name, WithThousands(system.size),
                             WithThousands(system.size), NumberText(system.k))
                   << Format(kKineticParamsEnd, system.fission ? "on" : "off",
                             std::to_string(options.rngSeed));
    if (job.unreadable > 0) {
      console.report << Format(kKineticUnreadable, job.name, WithThousands(job.unreadable));
    }
    TileSetSummary summary;
    summary.name = job.name;
    summary.kinetic = true;
    summary.sweep = points.size() > 1;
    summary.rngSeed = options.rngSeed;
    summary.perTrial = options.trialsGiven;
    summary.proofread = ProofreadFiguresOf(job.blockCheck);
    if (machine.given) {
      for (const MachineRun& run : machine.runs) summary.machine.push_back(DescribeRun(run));
    }
    for (const KineticPoint& point : points) {
      system.gse = point.gse;
      system.gmc = point.gmc;
      if (anySite) {
        console.report << Format(kKineticHold, job.name, RoughFigure(ReadHoldTime(system)),
                                 NumberText(point.gse), NumberText(kHoldLifetimes));
      }
      console.report.flush();
      KineticResult first;
      PointSummary result = RunKineticPoint(
          system, job.watch, limits, options.trials,
          options.threads != 0 ? static_cast<unsigned>(options.threads) : UsableCores(),
          options.rngSeed, drawn ? &first : nullptr);
      if (drawn) pictures.push_back(KineticPictureOf(job, first));
      if (!summary.sweep) {
        console.report << "\n" << FormatTable(TrialTable(result)) << "\n";
        if (anySite) {
          console.report << FormatTable(ValueCountTable(result, summary.machine)) << "\n";
        }
      }
      console.report.flush();
      // Flushed at once: a sweep's points may each take minutes.
      console.summary << KineticSummaryLine(job.name, result);
      console.summary.flush();
      std::uint64_t wrong = 0;
      std::uint64_t notReached = 0;
      for (const ValueCounts& value : result.values) {
        wrong += value.wrong;
        notReached += value.notReached;
      }
      if (wrong > 0) {
        status = kStatusFailed;
      } else if (notReached > 0 && status == kStatusGood) {
        status = kStatusNotReached;
      }
      summary.points.push_back(std::move(result));
    }
    if (summary.sweep) console.report << "\n" << FormatTable(SweepTable(summary.points)) << "\n";
    summaries.push_back(std::move(summary));
  }
  bool written = true;
  if (SimOutputs::Opened* json = outputs.Find(&SimOptions::jsonFile)) {
    written &= WriteOrReport(console, *json, [&] { WriteJson(*json, summaries); });
  }
  written &= WriteKineticPictures(console, options, outputs, pictures, summaries);
  return written ? status : kStatusFailed;
}
}  // namespace

ProgressLine::ProgressLine(std::ostream* out, std::string name, std::uint64_t values,
                           ProgressClock now)
    : out_(out), name_(std::move(name)), values_(values), now_(std::move(now)), start_(now_()) {}

ProgressLine::~ProgressLine() {
  if (shown_) *out_ << "\r\x1b[K" << std::flush;
}

void ProgressLine::Update(std::uint64_t placed, std::uint64_t found) {
  const ProgressTime now = now_();
  if (now - start_ < kProgressDelay || now - last_ < kProgressInterval) return;
  last_ = now;
  shown_ = true;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count();
  *out_ << "\r" << name_ << ": " << WithThousands(placed) << " tiles placed";
  if (values_ > 0) {
    *out_ << ", " << WithThousands(found) << " of " << WithThousands(values_) << " values";
  }
  *out_ << ", " << WithThousands(placed * 1000 / static_cast<std::uint64_t>(elapsed))
        << " tiles/s, " << elapsed / 1000 << " s\x1b[K" << std::flush;
}

int RunSimulation(const SimStreams& streams, const SimOptions& options, const ProgressClock& now) {
  std::ostream silent(nullptr);
  // A file written to standard output has it to itself; the report then
  // goes where the warnings go.
  std::ostream& report = WritesToStandardOutput(options) ? streams.errors : streams.out;
  const Console console{options.quiet ? silent : report, report,
                        options.quiet ? silent : streams.errors, streams.errors,
                        streams.errorsIsTerminal && !options.quiet ? &streams.errors : nullptr};
  if (options.check) return CheckTheDefinition(console, options);

  // A program built without the rgrow libraries says so before it grows for an rgrow file.
  if (!options.rgrowFile.empty()) RequireRgrowFiles();
  // Step 0: every output created before anything is read or grown.
  SimOutputs outputs(options);
  const MachineRuns machine = RunTheMachine(console, options);
  if (options.kinetic) return RunKinetic(console, now, options, machine, outputs);
  std::vector<Job> jobs = TileSetsToGrow(console, options, machine);
  // With -proofread, each made blocks, or refused before anything is grown
  // or written.
  if (!options.proofread.empty()) {
    for (Job& job : jobs) ProofreadJob(options, job);
  }
  std::vector<GrownTileSet> grown;
  std::vector<std::unique_ptr<GrownAssembly>> kept(jobs.size());
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const auto start = std::chrono::steady_clock::now();
    grown.push_back(GrowTileSet(console, now, options, jobs[i], kept[i]));
    grown.back().wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const std::vector<ValueRecord> values = ValueRecords(options, machine, grown);

  // Step 5: the table, the machine's note and the CSV file.
  const bool anyResults = std::any_of(grown.begin(), grown.end(),
                                      [](const GrownTileSet& t) { return !t.answers.empty(); });
  Table table;
  if (anyResults || machine.given) {
    table = ResultTable(options, machine, grown, values);
    console.report << "\n" << FormatTable(table) << "\n";
  }
  const std::string note = MachineNote(machine);
  if (!note.empty()) console.report << note << "\n";
  // A CSV file that cannot be written costs neither the summaries nor the
  // other outputs, as with those below.
  bool written = true;
  if (SimOutputs::Opened* csv = outputs.Find(&SimOptions::csvFile)) {
    console.report.flush();  // ahead of the rows, which may go to the console itself
    written &= WriteOrReport(console, *csv, [&] { WriteCsv(*csv, table); });
  }
  // Step 6: the summaries, which decide the exit status with the outputs.
  const int status = PrintSummaries(console.summary, options, machine, grown);
  if (SimOutputs::Opened* json = outputs.Find(&SimOptions::jsonFile)) {
    written &= WriteOrReport(console, *json,
                             [&] { WriteJson(*json, AbstractSummaries(options, machine, grown)); });
  }

  // Step 7: the pictures and the other outputs of the assemblies, last, so
  // that nothing they need can cost the report.
  for (const std::unique_ptr<GrownAssembly>& assembly : kept) {
    if (assembly == nullptr) continue;
    const SimOutputs::Opened* tileSetFile =
        outputs.Find(&SimOptions::writeTilesFile, assembly->job->name);
    assembly->tileSetFile = tileSetFile != nullptr ? tileSetFile->name.path : assembly->job->name;
    for (const AssemblyOutput& output : kAssemblyOutputs) {
      SimOutputs::Opened* opened = outputs.Find(output.file, assembly->job->name);
      if (opened == nullptr) continue;
      const std::uint64_t placed = assembly->assembly->Placed();
      if (output.file == &SimOptions::svgFile && placed > kHeavyPictureTiles) {
        console.warnings << Format(kHeavyPicture, opened->name.path, WithThousands(placed));
      }
      written &= WriteOrReport(console, *opened, [&] { output.write(*opened, *assembly); });
    }
  }
  // The viewer holds every tile set grown, in one file.
  if (SimOutputs::Opened* html = outputs.Find(&SimOptions::htmlFile)) {
    written &= WriteOrReport(console, *html, [&] {
      HtmlViewerWriter viewer(
          html->file, options.tileSetFile.empty() ? options.definitionFile : options.tileSetFile);
      for (const std::unique_ptr<GrownAssembly>& assembly : kept) {
        if (assembly != nullptr) viewer.AddLayout(assembly->viewer);
      }
      viewer.Finish(table, note.empty() ? std::vector<std::string>{} : std::vector{note});
      if (!html->file.Close()) throw Fatal(Format(kViewerWriteError, html->name.path));
    });
  }
  return written ? status : kStatusFailed;
}

int SimMain(const std::vector<std::string>& argv, std::ostream& console, std::ostream& errors,
            bool errorsIsTerminal, const ProgressClock& now) {
  const std::vector<std::string> arguments(argv.empty() ? argv.begin() : argv.begin() + 1,
                                           argv.end());
  const SimCommand command = ParseSimCommandLine(arguments);
  switch (command.kind) {
    case SimCommand::Kind::kHelp:
      console << SimHelpText();
      return 0;
    case SimCommand::Kind::kVersion:
      console << "brickweave-sim " BRICKWEAVE_VERSION "\n";
      return 0;
    case SimCommand::Kind::kUsageError:
      errors << "brickweave-sim: " << command.error << "\nTry 'brickweave-sim --help'.\n";
      return 2;
    case SimCommand::Kind::kRun:
      break;
  }
  // A tile set file of records has no seed of its own; an xgrow or rgrow
  // file names one.
  const SimOptions& options = command.options;
  if (!options.tileSetFile.empty() && options.seedFile.empty() &&
      FormatOfFile(options.tileSetFile) == TileSetFormat::kTileSetFile &&
      !IsBlankFile(options.tileSetFile)) {
    errors << "brickweave-sim: -tiles needs -seed\nTry 'brickweave-sim --help'.\n";
    return 2;
  }
  // A growth with a huge -max-tiles, or a table with a huge -values, can
  // outgrow the machine.
  return StatusReportingFaults(errors, [&] {
    const int status = RunSimulation({console, errors, errorsIsTerminal}, options, now);
    console.flush();
    return status;
  });
}

}  // namespace brickweave
