#include "sim/kinetic_run.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "formats/rgrow_file.h"
#include "formats/tile_set_formats.h"
#include "kinetic/parameters.h"
#include "kinetic/readout.h"
#include "kinetic/rgrow_system.h"
#include "kinetic/xgrow_system.h"
#include "sim/outputs.h"
#include "sim/report.h"
#include "sim/tile_sets.h"
#include "sim/values.h"
#include "support/fatal.h"
#include "support/in_order.h"

namespace brickweave {
namespace {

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

// The bond strength that holds the tile at (x, y) in the assembly.
std::int32_t StrengthHolding(const Assembly& assembly, const TileIndex& index, std::int64_t x,
                             std::int64_t y) {
  const GlueSides& sides = index.Sides(assembly.At(x, y) - 1);
  std::int32_t held = 0;
  for (int side = 0; side < 4; ++side) {
    const std::uint32_t next = assembly.At(x + kStepX[side], y + kStepY[side]);
    if (next == Assembly::kEmpty || sides.glue[side] == kNoGlueId) continue;
    const GlueSides& theirs = index.Sides(next - 1);
    if (theirs.glue[kOpposite[side]] != sides.glue[side]) continue;
    held += std::min(sides.strength[side], theirs.strength[kOpposite[side]]);
  }
  return held;
}

// Where a kinetic run reads the result of a proofread set: the sub-tile of
// the result block at (x, y) (its south-west corner) that the most bond
// strength holds in the abstract assembly. A result counts as read once its
// tile has stayed as long as a tile held by strength 2 hardly ever does, so
// a sub-tile that only two bonds ever hold (a snaked block's last one, on
// the assembly's edge) would almost never be read, whatever it shows.
void BestHeldSubTile(const GrownAssembly& grown, int k, std::int64_t& x, std::int64_t& y) {
  const Assembly& assembly = *grown.assembly;
  std::int32_t best = -1;
  std::int64_t bestX = x;
  std::int64_t bestY = y;
  for (std::int64_t j = 0; j < k; ++j) {
    for (std::int64_t i = 0; i < k; ++i) {
      if (assembly.At(x + i, y + j) == Assembly::kEmpty) continue;
      const std::int32_t held = StrengthHolding(assembly, *grown.index, x + i, y + j);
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

// The result sites and the answers expected there, where the abstract
// model's assembly put its results.
void WatchResults(const SimOptions& options, const MachineRuns& machine, const GrownAssembly& kept,
                  const GrownTileSet& grown, KineticJob& job) {
  job.watch.sites.resize(options.values);
  for (const FoundResult& result : kept.marks.results) {
    std::int64_t x = result.x;
    std::int64_t y = result.y;
    if (kept.job->proofread != nullptr) {
      BestHeldSubTile(kept, kept.job->proofread->set.variant.k, x, y);
    }
    job.watch.sites[result.n] = {true, job.board.Row(y), job.board.Column(x)};
  }
  for (std::uint64_t n = 0; n < options.values; ++n) {
    job.watch.expected.push_back(ExpectedAnswer(machine, grown, n));
    if (!job.watch.sites[n].known) ++job.unreadable;
  }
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
  if (!grown.answers.empty()) WatchResults(options, machine, kept, grown, job);
  return job;
}

// A file's tiles with their copies, numbered as the kinetic board numbers
// them, for the pictures; null when none is drawn.
std::unique_ptr<TileIndex> OwnIndexForPictures(const SimOptions& options) {
  if (!OutputsNeed(options, kNeedsKineticBoard)) return nullptr;
  TileSetFormat format;
  ImportedTileSet read = ReadAnyTileSet(options.tileSetFile, options.temperature, format);
  return std::make_unique<TileIndex>(std::move(read.tiles), read.seedOnly, true);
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
  job.ownIndex = OwnIndexForPictures(options);
  return job;
}

// An rgrow file in rgrow's kinetic model (named, or by rgrow's default),
// grown from its own seed with its own parameters as rgrow's kTAM reads
// them; none for an aTAM file, or one without a seed grown from -seed, which
// the abstract growth places.
std::optional<KineticJob> RgrowKineticJob(std::ostream& warnings, const SimOptions& options) {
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
  for (const std::string& warning : read.warnings) warnings << warning;
  warnings.flush();
  job.system = std::move(read.system);
  job.ownParameters = true;
  job.ownIndex = OwnIndexForPictures(options);
  return job;
}

}  // namespace

void KineticJobsOf(SimEvents& events, const SimOptions& options, const MachineRuns& machine,
                   KineticRun& run) {
  if (!options.tileSetFile.empty() && FormatOfFile(options.tileSetFile) == TileSetFormat::kXgrow) {
    run.jobs.push_back(XgrowKineticJob(options));
    events.KineticOwnFile(options.tileSetFile, false);
    return;
  }
  if (std::optional<KineticJob> own = RgrowKineticJob(events.Warnings(), options)) {
    run.jobs.push_back(std::move(*own));
    events.KineticOwnFile(options.tileSetFile, true);
    return;
  }
  run.abstractJobs = TileSetsToGrow(events.Warnings(), options, machine);
  // With -proofread the blocks grow, in both models.
  if (!options.proofread.empty()) {
    for (TileSetJob& job : run.abstractJobs) ProofreadJob(options, job);
  }
  // The abstract growth places the board; the tile limit is the trials'.
  SimOptions abstract = options;
  abstract.maxTiles = SimOptions{}.maxTiles;
  for (TileSetJob& job : run.abstractJobs) {
    std::unique_ptr<GrownAssembly> kept;
    // The kinetic board is placed on the assembly, kept whatever the
    // outputs; the viewer draws the kinetic boards, not this one.
    const GrownTileSet grown = GrowTileSet(events, abstract, job, kept, {true, false});
    run.jobs.push_back(KineticJobOf(options, machine, *kept, grown));
    run.jobs.back().abstract = std::move(kept);
  }
}

namespace {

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

// The command line's k and fission, else the file's own or the defaults.
void SetRates(const KineticSettings& settings, KineticJob& job) {
  KineticSystem& system = job.system;
  if (settings.k > 0 || !job.ownParameters) system.k = settings.k > 0 ? settings.k : kDefaultK;
  if (settings.fission >= 0 || !job.ownParameters) system.fission = settings.fission == 1;
}

// Without results the default tile limit may lie past what the board's
// edge lets a flake reach: a limit must be given.
void RequireALimit(const SimOptions& options, const KineticLimits& limits, const KineticJob& job,
                   bool anySite) {
  if (!anySite && !options.maxTilesGiven && limits.untilTime == 0 && limits.untilEvents == 0 &&
      limits.wallSeconds == 0) {
    throw Fatal(Format(kKineticNoLimit, job.name));
  }
}

// The summary of one tile set before its points: what the JSON says of it.
TileSetSummary SummaryOf(const SimOptions& options, const MachineRuns& machine,
                         const KineticJob& job, std::size_t points) {
  TileSetSummary summary;
  summary.name = job.name;
  summary.kinetic = true;
  summary.sweep = points > 1;
  summary.rngSeed = options.rngSeed;
  summary.perTrial = options.trialsGiven;
  summary.proofread = ProofreadFiguresOf(job.blockCheck);
  if (machine.given) {
    for (const MachineRun& run : machine.runs) summary.machine.push_back(DescribeRun(run));
  }
  return summary;
}

// The status after one point: 1 once a reading is wrong, else 3 once one is
// not reached.
int StatusAfter(const PointSummary& point, int status) {
  std::uint64_t wrong = 0;
  std::uint64_t notReached = 0;
  for (const ValueCounts& value : point.values) {
    wrong += value.wrong;
    notReached += value.notReached;
  }
  if (wrong > 0) return kStatusFailed;
  if (notReached > 0 && status == kStatusGood) return kStatusNotReached;
  return status;
}

// Every point's trials of one tile set, told to `events` as each ends.
void RunKineticJob(SimEvents& events, const SimOptions& options, const KineticSettings& settings,
                   const MachineRuns& machine, KineticJob& job, KineticRun& run) {
  const std::vector<KineticPoint> points = PointsOf(settings, job);
  KineticSystem& system = job.system;
  SetRates(settings, job);
  const KineticLimits limits = LimitsOf(options, settings, job);
  const bool anySite = std::any_of(job.watch.sites.begin(), job.watch.sites.end(),
                                   [](const ResultSite& site) { return site.known; });
  RequireALimit(options, limits, job, anySite);
  events.KineticStarts(job.name, system, job.unreadable);
  TileSetSummary summary = SummaryOf(options, machine, job, points.size());
  const bool drawn = OutputsNeed(options, kNeedsKineticBoard);
  for (const KineticPoint& point : points) {
    system.gse = point.gse;
    system.gmc = point.gmc;
    events.KineticPointStarts(job.name, system, anySite);
    KineticResult first;
    PointSummary result = RunKineticPoint(
        system, job.watch, limits, options.trials,
        options.threads != 0 ? static_cast<unsigned>(options.threads) : UsableCores(),
        options.rngSeed, drawn ? &first : nullptr);
    if (drawn) run.pictures.push_back(KineticPictureOf(job, first));
    events.KineticPointEnds(job.name, result, summary.sweep, anySite, summary.machine);
    run.status = StatusAfter(result, run.status);
    summary.points.push_back(std::move(result));
  }
  if (summary.sweep) events.KineticSweepEnds(summary.points);
  run.summaries.push_back(std::move(summary));
}

}  // namespace

KineticRun RunKinetic(SimEvents& events, const SimOptions& options, const MachineRuns& machine) {
  KineticSettings settings;
  ReadKineticSettings(options, settings);
  KineticRun run;
  KineticJobsOf(events, options, machine, run);
  for (KineticJob& job : run.jobs) RunKineticJob(events, options, settings, machine, job, run);
  return run;
}

}  // namespace brickweave
