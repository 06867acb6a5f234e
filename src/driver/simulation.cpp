#include "driver/simulation.h"

#include <chrono>
#include <memory>
#include <sstream>

#include "assembly/growth.h"
#include "assembly/report.h"
#include "assembly/svg_picture.h"
#include "assembly/tile_set_reader.h"
#include "construct/tile_set.h"
#include "machine/checks.h"
#include "machine/lint.h"
#include "machine/run_machine.h"
#include "support/fatal.h"
#include "support/output_file.h"
#include "tiles/seed_file.h"

#ifndef BRICKWEAVE_VERSION
#define BRICKWEAVE_VERSION "unknown"
#endif

namespace brickweave {
namespace {

// Follows "Error:  <seed file>:2: ", the place of the seed line.
constexpr const char* kNoSeedTile = "the seed tile '%s' is not in the tile set '%s'\n";
constexpr const char* kCsvOpenError = "Error:  Failed to open the CSV file '%s'\n";
constexpr const char* kCsvWriteError = "Error:  Failed to write the CSV file '%s'\n";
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
constexpr const char* kUnknownLayout =
    "%s: the seed position is none of the generator's layouts (-1 0, 0 1, 0 0); no results are "
    "read\n";

// Conflicts of each kind listed one per line, the first few of them in full.
constexpr std::size_t kListedConflicts = 20;
constexpr std::size_t kConflictsInFull = 3;
// The progress line appears once a growth has run this long.
constexpr std::chrono::milliseconds kProgressDelay{1000};
constexpr std::chrono::milliseconds kProgressInterval{250};

constexpr const char* kSideNames[4] = {"north", "east", "south", "west"};
constexpr int kOpposite[4] = {kSouth, kWest, kNorth, kEast};
constexpr std::int64_t kStepX[4] = {0, 1, 0, -1};
constexpr std::int64_t kStepY[4] = {1, 0, -1, 0};

// One tile set to grow.
struct Job {
  std::string name;  // the layout, or the tile set file
  TileList tiles;
  SeedPlacement seed;
  std::string seedSource;  // where the seed line came from, for messages
  std::string svgFile;
};

// What is kept of a growth once its assembly is gone.
struct JobResult {
  std::string name;
  Layout layout = Layout::kUnknown;
  std::vector<std::string> answers;  // per value; empty without results
  std::vector<bool> answered;        // the tile set gave accept or reject
  std::vector<bool> accepted;
  std::uint64_t placed = 0;
  std::uint64_t competing = 0;
  std::uint64_t mismatches = 0;
  std::uint64_t strengths = 0;
};

std::string Point(std::int64_t x, std::int64_t y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// "1 mismatch", "2 mismatches", with thousands separators.
std::string Count(std::uint64_t n, const char* one, const char* many) {
  return WithThousands(n) + " " + (n == 1 ? one : many);
}

std::string SideText(const TileSide& side) {
  return side.label + " / " + std::to_string(side.strength);
}

std::string TileText(const Tile& tile) {
  std::string text = Quoted(tile.name) + ":";
  for (int side = 0; side < 4; ++side) {
    text +=
        std::string(side == 0 ? " " : ", ") + kSideNames[side] + " " + SideText(tile.sides[side]);
  }
  return text;
}

// The sentence that tells where the layout puts its results.
std::string ResultPlace(Layout layout) {
  switch (layout) {
    case Layout::kRotated:
      return "the result for n at (n, 0)";
    case Layout::kUnrotated:
      return "the result for n at (0, -n)";
    case Layout::kQuadrant:
      return "the results on the seed row east of SEEDE, west to east";
    case Layout::kUnknown:
      break;
  }
  return "";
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

// The SVG file of one layout when several are grown: FILE-rotated.svg.
std::string PictureFileFor(const std::string& svgFile, const std::string& layout) {
  const std::size_t slash = svgFile.find_last_of('/');
  const std::size_t dot = svgFile.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return svgFile + "-" + layout;
  }
  return svgFile.substr(0, dot) + "-" + layout + svgFile.substr(dot);
}

void PrintConflicts(std::ostream& console, const std::string& name, const TileIndex& index,
                    const Assembly& assembly, const GrowthReport& report) {
  std::size_t listed = 0;
  for (const CompetingAttachment& c : report.competing) {
    if (listed == kListedConflicts) break;
    console << name << ": competing attachment at " << Point(c.x, c.y) << ": "
            << Quoted(index.TileAt(c.placed).name) << " or " << Quoted(index.TileAt(c.other).name);
    if (c.candidates > 2) console << " (" << c.candidates << " tile types fit)";
    console << "\n";
    if (listed++ < kConflictsInFull) {
      console << "  placed " << TileText(index.TileAt(c.placed)) << "\n";
      console << "  also   " << TileText(index.TileAt(c.other)) << "\n";
      for (int side = 0; side < 4; ++side) {
        const std::uint32_t cell = assembly.At(c.x + kStepX[side], c.y + kStepY[side]);
        if (cell == Assembly::kEmpty) continue;
        const Tile& neighbour = index.TileAt(cell - 1);
        console << "  " << kSideNames[side] << " neighbour " << Quoted(neighbour.name) << " offers "
                << SideText(neighbour.sides[kOpposite[side]]) << "\n";
      }
    }
  }
  if (report.competingCount > listed) {
    console << name << ": "
            << Count(report.competingCount - listed, "more competing attachment",
                     "more competing attachments")
            << "\n";
  }
  listed = 0;
  for (const Mismatch& m : report.mismatches) {
    if (listed++ == kListedConflicts) break;
    const Tile& placed = index.TileAt(m.placed);
    const Tile& neighbour = index.TileAt(m.neighbour);
    const TileSide& mine = placed.sides[m.side];
    const TileSide& theirs = neighbour.sides[kOpposite[m.side]];
    const std::string where = Point(m.x + kStepX[m.side], m.y + kStepY[m.side]);
    if (m.strengthOnly) {
      console << name << ": strength disagreement at " << Point(m.x, m.y) << ": glue "
              << Quoted(mine.label) << " has strength " << mine.strength << " on the "
              << kSideNames[m.side] << " side of " << Quoted(placed.name) << " and "
              << theirs.strength << " on the " << kSideNames[kOpposite[m.side]] << " side of "
              << Quoted(neighbour.name) << " at " << where << "\n";
    } else {
      console << name << ": mismatch at " << Point(m.x, m.y) << ": the " << kSideNames[m.side]
              << " glue " << Quoted(mine.label) << " of " << Quoted(placed.name) << " faces "
              << Quoted(theirs.label) << " of " << Quoted(neighbour.name) << " at " << where
              << "\n";
    }
  }
  const std::uint64_t all = report.mismatchCount + report.strengthCount;
  if (all > kListedConflicts) {
    console << name << ": "
            << Count(all - kListedConflicts, "more mismatch or strength disagreement",
                     "more mismatches and strength disagreements")
            << "\n";
  }
}

JobResult GrowJob(std::ostream& console, std::ostream* progress, const ProgressClock& now,
                  const SimOptions& options, Job& job) {
  JobResult result;
  result.name = job.name;
  const TileIndex index(std::move(job.tiles));
  std::uint32_t seedId = 0;
  if (!index.Find(job.seed.tileName, seedId)) {
    throw Fatal("Error:  " + job.seedSource + ": " +
                Format(kNoSeedTile, job.seed.tileName, job.name));
  }
  if (index.DroppedDuplicates() > 0) {
    console << Format(kDuplicates, job.name, WithThousands(index.DroppedDuplicates()));
  }
  result.layout = LayoutOfSeed(job.seed.x, job.seed.y);
  console << job.name << ": " << WithThousands(index.Size()) << " tile types, seed "
          << job.seed.tileName << " at " << Point(job.seed.x, job.seed.y);
  if (result.layout != Layout::kUnknown) console << ", " << ResultPlace(result.layout);
  console << "\n";
  if (result.layout == Layout::kUnknown) console << Format(kUnknownLayout, job.name);

  auto assembly = std::make_unique<Assembly>();
  ResultWatch watch(result.layout, job.seed.x, job.seed.y, options.values, index);
  GrowthOptions growth;
  growth.temperature = options.temperature;
  growth.maxTiles = options.maxTiles;
  growth.randomOrder = options.randomOrder;
  growth.randomSeed = options.randomSeed;
  std::unique_ptr<ProgressLine> line;
  if (progress != nullptr) {
    line = std::make_unique<ProgressLine>(progress, job.name, watch.Values(), now);
    growth.progress = [&line](std::uint64_t placed, std::uint64_t found) {
      line->Update(placed, found);
    };
  }
  const GrowthReport report = Grow(index, seedId, job.seed.x, job.seed.y, growth, *assembly, watch);
  line.reset();
  result.placed = assembly->Placed();
  result.competing = report.competingCount;
  result.mismatches = report.mismatchCount;
  result.strengths = report.strengthCount;
  console << job.name << ": grew " << Count(result.placed, "tile", "tiles") << "; stopped because "
          << StopText(report.stop, options) << "\n";
  PrintConflicts(console, job.name, index, *assembly, report);

  PictureMarks marks{job.seed.x, job.seed.y, {}};
  if (result.layout != Layout::kUnknown) {
    for (std::uint64_t n = 0; n < watch.Values(); ++n) {
      const std::uint32_t cell = watch.ResultTile(n);
      std::string answer;
      bool answered = false;
      bool accepted = false;
      if (cell == Assembly::kEmpty) {
        answer = report.stop == GrowthStop::kTileLimit ? "not reached" : "stalled";
      } else {
        const Tile& tile = index.TileAt(cell - 1);
        marks.results.emplace_back(watch.ResultX(n), watch.ResultY(n));
        switch (AnswerOfTile(tile)) {
          case TileAnswer::kAccept:
            answer = "accept";
            answered = accepted = true;
            break;
          case TileAnswer::kReject:
            answer = "reject";
            answered = true;
            break;
          default:
            answer = tile.colour.empty() ? "uncoloured" : "colour " + tile.colour;
        }
      }
      result.answers.push_back(answer);
      result.answered.push_back(answered);
      result.accepted.push_back(accepted);
    }
  }
  if (!job.svgFile.empty()) {
    console.flush();  // ahead of the picture, which may go to the console itself
    WriteSvgPicture(job.svgFile, *assembly, index, marks);
  }
  return result;
}

void WriteCsv(const std::string& path, const Table& table) {
  OutputFile file;
  if (!file.Open(path)) throw Fatal(Format(kCsvOpenError, path));
  file.Write(FormatCsv(table));
  if (!file.Close()) throw Fatal(Format(kCsvWriteError, path));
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
  *out_ << "\r" << name_ << ": " << WithThousands(placed) << " tiles placed";
  if (values_ > 0)
    *out_ << ", " << WithThousands(found) << " of " << WithThousands(values_) << " values";
  *out_ << "\x1b[K" << std::flush;
}

int RunSimulation(std::ostream& console, std::ostream* progress, const SimOptions& options,
                  const ProgressClock& now) {
  // The machine: loaded, checked and linted, then run on every value.
  const bool withMachine = !options.definitionFile.empty();
  TuringMachine machine;
  std::vector<MachineRun> runs;
  if (withMachine) {
    DefinitionLines lines;
    machine = LoadCheckedDefinition(console, options.definitionFile, &lines);
    for (const Finding& finding : LintDefinition(machine, lines)) {
      console << FindingText(options.definitionFile, finding);
    }
    for (std::uint64_t n = 0; n < options.values; ++n) {
      runs.push_back(RunMachine(machine, n, options.maxSteps));
    }
    for (const Finding& finding : LintRuns(machine, lines, runs)) {
      console << FindingText(options.definitionFile, finding);
    }
  }

  // The tile sets: from the files, or built in memory for each layout.
  std::vector<Job> jobs;
  if (!options.tileSetFile.empty()) {
    Job job;
    job.name = options.tileSetFile;
    job.seed = ReadSeedFile(options.seedFile);
    job.tiles = ReadTileSetFile(options.tileSetFile);
    job.seedSource = options.seedFile + ":2";
    job.svgFile = options.svgFile;
    jobs.push_back(std::move(job));
  } else {
    struct LayoutFlags {
      const char* name;
      bool quadOpt;
      bool rotate;
    };
    const LayoutFlags layouts[] = {
        {"rotated", false, true}, {"norotate", false, false}, {"quadopt", true, false}};
    for (const LayoutFlags& layout : layouts) {
      if (!options.layout.empty() && options.layout != layout.name) continue;
      Job job;
      job.name = layout.name;
      // The seed line is the one the generator writes, so that both always
      // place the seed alike.
      std::istringstream seedFile("\n" + SeedLine(layout.quadOpt, layout.rotate));
      job.seed = ParseSeed(job.name, seedFile);
      job.tiles = BuildTileSet(machine, layout.quadOpt, layout.rotate);
      job.seedSource = std::string("built for ") + layout.name;
      if (!options.svgFile.empty()) {
        job.svgFile =
            options.layout.empty() ? PictureFileFor(options.svgFile, layout.name) : options.svgFile;
      }
      jobs.push_back(std::move(job));
    }
  }

  std::vector<JobResult> results;
  for (Job& job : jobs) results.push_back(GrowJob(console, progress, now, options, job));

  // The table: one row per value, one answer column per tile set.
  bool anyResults = false;
  for (const JobResult& r : results) anyResults = anyResults || !r.answers.empty();
  Table table;
  if (anyResults || withMachine) {
    table.headings = {"n", "binary"};
    table.alignRight = {true, false};
    for (const JobResult& r : results) {
      table.headings.push_back(options.tileSetFile.empty() ? r.name : "tile set");
      table.alignRight.push_back(false);
    }
    if (withMachine) {
      for (const char* heading : {"machine", "steps", "cells", "agree"}) {
        table.headings.push_back(heading);
        table.alignRight.push_back(heading == std::string("steps") ||
                                   heading == std::string("cells"));
      }
    }
    for (std::uint64_t n = 0; n < options.values; ++n) {
      std::vector<std::string> row = {std::to_string(n), BinaryForm(n)};
      for (const JobResult& r : results) row.push_back(r.answers.empty() ? "-" : r.answers[n]);
      if (withMachine) {
        const MachineRun& run = runs[n];
        const bool halted =
            run.outcome == RunOutcome::kAccepted || run.outcome == RunOutcome::kRejected;
        bool agree = halted;
        for (const JobResult& r : results) {
          agree = agree && !r.answers.empty() && r.answered[n] &&
                  r.accepted[n] == (run.outcome == RunOutcome::kAccepted);
        }
        row.push_back(DescribeRun(run));
        row.push_back(std::to_string(run.steps));
        row.push_back(std::to_string(run.cells));
        row.push_back(agree ? "yes" : "no");
      }
      table.rows.push_back(std::move(row));
    }
    console << "\n" << FormatTable(table) << "\n";
  }
  // The first run that does not halt decides what the assembly does for all
  // values after it; say so in words.
  for (std::uint64_t n = 0; n < runs.size(); ++n) {
    const MachineRun& run = runs[n];
    const std::string value = std::to_string(n);
    if (run.outcome == RunOutcome::kFellOffLeft) {
      console << Format(kFellOffNote, value, std::to_string(run.steps)) << "\n";
    } else if (run.outcome == RunOutcome::kNoHalt) {
      console << Format(kNoHaltNote, value, WithThousands(run.steps)) << "\n";
    } else if (run.outcome == RunOutcome::kStuck) {
      console << Format(kStuckNote, value, std::to_string(run.steps + 1))
              << Format(kStuckNoteEnd, run.state, run.symbol) << "\n";
    } else {
      continue;
    }
    break;
  }
  if (!options.csvFile.empty()) {
    console.flush();  // ahead of the rows, which may go to the console itself
    WriteCsv(options.csvFile, table);
  }

  // The summaries decide the exit status.
  bool good = true;
  for (const JobResult& r : results) {
    std::uint64_t good_values = 0;
    for (std::uint64_t n = 0; n < r.answers.size(); ++n) {
      const bool ok = withMachine ? (runs[n].outcome == RunOutcome::kAccepted ||
                                     runs[n].outcome == RunOutcome::kRejected) &&
                                        r.answered[n] &&
                                        r.accepted[n] == (runs[n].outcome == RunOutcome::kAccepted)
                                  : r.answered[n];
      good_values += ok ? 1 : 0;
    }
    console << r.name << ": ";
    if (r.layout == Layout::kUnknown) {
      console << "no results read";
    } else {
      console << WithThousands(good_values) << " of " << WithThousands(options.values)
              << (withMachine ? " values agree" : " values have a result");
    }
    console << "; " << Count(r.placed, "tile", "tiles") << " placed; "
            << Count(r.competing, "competing attachment", "competing attachments") << "; "
            << Count(r.mismatches, "mismatch", "mismatches");
    if (r.strengths > 0) {
      console << "; " << Count(r.strengths, "strength disagreement", "strength disagreements");
    }
    console << "\n";
    const bool valuesGood =
        r.layout == Layout::kUnknown ? !withMachine : good_values == options.values;
    good = good && valuesGood && r.competing == 0 && r.mismatches == 0 && r.strengths == 0;
  }
  return good ? 0 : 1;
}

int SimMain(const std::vector<std::string>& argv, std::ostream& console, std::ostream& errors,
            bool errorsIsTerminal, const ProgressClock& now) {
  const std::vector<std::string> arguments(argv.empty() ? argv.begin() : argv.begin() + 1,
                                           argv.end());
  const SimCommand command = ParseSimCommandLine(arguments);
  switch (command.kind) {
    case SimCommand::Kind::kHelp:
      console << kSimHelpText;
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
  // A growth with a huge -max-tiles, or a table with a huge -values, can
  // outgrow the machine.
  return StatusReportingFaults(console, [&] {
    return RunSimulation(console, errorsIsTerminal ? &errors : nullptr, command.options, now);
  });
}

}  // namespace brickweave
