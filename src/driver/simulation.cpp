#include "driver/simulation.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "assembly/growth.h"
#include "assembly/html_viewer.h"
#include "assembly/report.h"
#include "assembly/rgrow_file.h"
#include "assembly/svg_picture.h"
#include "assembly/tile_set_formats.h"
#include "assembly/tile_set_reader.h"
#include "assembly/xgrow_file.h"
#include "construct/tile_set.h"
#include "machine/checks.h"
#include "machine/lint.h"
#include "machine/run_machine.h"
#include "support/fatal.h"
#include "support/in_order.h"
#include "support/output_file.h"
#include "tiles/layout.h"

#ifndef BRICKWEAVE_VERSION
#define BRICKWEAVE_VERSION "unknown"
#endif

namespace brickweave {
namespace {

// Follows "Error:  <seed file>:2: ", the place of the seed line.
constexpr const char* kNoSeedTile = "the seed tile '%s' is not in the tile set '%s'\n";
constexpr const char* kCsvOpenError = "Error:  Failed to open the CSV file '%s'\n";
constexpr const char* kCsvWriteError = "Error:  Failed to write the CSV file '%s'\n";
constexpr const char* kKineticOpenError = "Error:  Failed to open the %s file '%s'\n";
constexpr const char* kKineticWriteError = "Error:  Failed to write the %s file '%s'\n";
constexpr const char* kNoSeed =
    "Error:  %s: the file names no seed (seed=ROW,COL,TILE); give one with -seed\n";
constexpr const char* kRecordsNeedSeed =
    "Error:  %s: a tile set file of records names no seed; give its seed file with -seed\n";
constexpr const char* kViewerOpenError = "Error:  Failed to open the viewer file '%s'\n";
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
constexpr const char* kUnknownLayout =
    "%s: the seed position is none of the generator's layouts (%s); no results are read\n";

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
  // With -tm alone and all layouts, each layout writes its own files:
  // FILE-rotated.svg, ...
  bool ownFiles = false;
};

// What a tile set's assembly shows for one value.
struct AssemblyAnswer {
  TileAnswer answer = TileAnswer::kNone;
  std::string text;  // as the table prints it: "accept", "stalled", ...
};

// What is kept of a growth once its assembly is gone.
struct GrownTileSet {
  std::string name;
  Layout layout = Layout::kUnknown;
  std::vector<AssemblyAnswer> answers;  // by value; empty when no results are read
  std::uint64_t placed = 0;
  std::uint64_t competing = 0;
  std::uint64_t mismatches = 0;
  std::uint64_t strengths = 0;
};

// One value of the run: one line of the table.
struct ValueRecord {
  std::uint64_t n = 0;
  std::vector<AssemblyAnswer> assembly;  // one per tile set grown, in order
  const MachineRun* machine = nullptr;   // with -tm
  bool agrees = false;                   // with -tm: every tile set shows the machine's answer
};

// What an output of a grown tile set is made from, while its assembly still
// exists.
struct GrownAssembly {
  const Job& job;
  const TileIndex& index;
  const Assembly& assembly;
  const GrowthReport& report;
  const PictureMarks& marks;
  std::uint64_t values;  // results asked for
};

// The tile set of a grown assembly with its seed, placed on a kinetic
// simulator's board that fits the assembly.
KineticExport ExportOf(const GrownAssembly& grown) {
  TileList tiles;
  tiles.reserve(grown.index.Size());
  for (std::uint32_t id = 0; id < grown.index.Size(); ++id) tiles.push_back(grown.index.TileAt(id));
  std::uint32_t seed = 0;
  grown.index.Find(grown.job.seed.tileName, seed);
  const Assembly& a = grown.assembly;
  KineticExport exported = MakeKineticExport(tiles, seed, grown.job.seed.x, grown.job.seed.y,
                                             a.MinX(), a.MaxX(), a.MinY(), a.MaxY());
  exported.source = grown.job.name;
  exported.grown = a.Placed();
  exported.values = grown.values;
  return exported;
}

void WriteKineticFile(const char* kind, const std::string& path, const std::string& text) {
  OutputFile file;
  if (!file.Open(path)) throw Fatal(Format(kKineticOpenError, kind, path));
  file.Write(text);
  if (!file.Close()) throw Fatal(Format(kKineticWriteError, kind, path));
}

// The files written from each grown assembly: the option that names the
// file and the writer. An output added here is written for every tile set
// grown, in this order.
struct AssemblyOutput {
  std::string SimOptions::*file;
  void (*write)(const std::string& path, const GrownAssembly& grown);
};
const AssemblyOutput kAssemblyOutputs[] = {
    {&SimOptions::svgFile,
     [](const std::string& path, const GrownAssembly& grown) {
       WriteSvgPicture(path, grown.assembly, grown.index, grown.marks);
     }},
    {&SimOptions::xgrowFile,
     [](const std::string& path, const GrownAssembly& grown) {
       WriteKineticFile("xgrow", path, FormatXgrowTiles(ExportOf(grown)));
     }},
    {&SimOptions::rgrowFile,
     [](const std::string& path, const GrownAssembly& grown) {
       WriteKineticFile("rgrow", path, FormatRgrowTileSet(ExportOf(grown)));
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

// The file of one layout when several are grown: FILE-rotated.svg.
std::string LayoutFileFor(const std::string& file, const std::string& layout) {
  const std::size_t slash = file.find_last_of('/');
  const std::size_t dot = file.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return file + "-" + layout;
  }
  return file.substr(0, dot) + "-" + layout + file.substr(dot);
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

// Step 1: with -tm, the definition loaded, checked and linted, and its
// machine run on every value.
MachineRuns RunTheMachine(std::ostream& console, const SimOptions& options) {
  MachineRuns machine;
  if (options.definitionFile.empty()) return machine;
  machine.given = true;
  DefinitionLines lines;
  machine.machine = LoadCheckedDefinition(console, options.definitionFile, &lines);
  for (const Finding& finding : LintDefinition(machine.machine, lines)) {
    console << FindingText(options.definitionFile, finding);
  }
  for (std::uint64_t n = 0; n < options.values; ++n) {
    machine.runs.push_back(RunMachine(machine.machine, n, options.maxSteps));
  }
  for (const Finding& finding : LintRuns(machine.machine, lines, machine.runs)) {
    console << FindingText(options.definitionFile, finding);
  }
  return machine;
}

// Step 2: the tile sets, from the files or built in memory for each layout.
std::vector<Job> TileSetsToGrow(const SimOptions& options, const MachineRuns& machine) {
  std::vector<Job> jobs;
  if (!options.tileSetFile.empty()) {
    Job job;
    job.name = options.tileSetFile;
    TileSetFormat format = TileSetFormat::kTileSetFile;
    ImportedTileSet read = ReadAnyTileSet(options.tileSetFile, options.temperature, format);
    job.tiles = std::move(read.tiles);
    job.warnings = std::move(read.warnings);
    if (!options.seedFile.empty()) {
      job.seed = ReadSeedFile(options.seedFile);
      job.seedSource = options.seedFile + ":2";
    } else if (read.hasSeed) {
      // The board's rows count down from the north edge: y up is row down.
      job.seed.tileName = read.seedName;
      job.seed.x = read.seedColumn;
      job.seed.y = -read.seedRow;
      job.seedSource = options.tileSetFile;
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
    job.seedSource = std::string("built for ") + layout.Name();
    job.ownFiles = options.layout.empty();
    jobs.push_back(std::move(job));
  }
  return jobs;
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
      answer.text = report.stop == GrowthStop::kTileLimit ? "not reached" : "stalled";
    } else {
      const Tile& tile = index.TileAt(cell - 1);
      marks.results.emplace_back(watch.ResultX(n), watch.ResultY(n));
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
    }
    answers.push_back(std::move(answer));
  }
  return answers;
}

// Every output of the grown assembly that the options ask for.
void WriteAssemblyOutputs(std::ostream& console, const SimOptions& options,
                          const GrownAssembly& grown) {
  for (const AssemblyOutput& output : kAssemblyOutputs) {
    const std::string& file = options.*output.file;
    if (file.empty()) continue;
    console.flush();  // ahead of the file, which may go to the console itself
    output.write(grown.job.ownFiles ? LayoutFileFor(file, grown.job.name) : file, grown);
  }
}

// The viewer's picture of one grown tile set.
ViewerLayout ViewerLayoutOf(const SimOptions& options, const GrownAssembly& grown,
                            const ResultWatch& watch) {
  ViewerLayout layout;
  layout.name = grown.job.name;
  layout.assembly = &grown.assembly;
  layout.index = &grown.index;
  layout.seedX = grown.job.seed.x;
  layout.seedY = grown.job.seed.y;
  layout.temperature = options.temperature;
  layout.valuesRequested = watch.Values();
  layout.report = &grown.report;
  for (std::uint64_t n = 0; n < watch.Values(); ++n) {
    if (watch.ResultTile(n) != Assembly::kEmpty) {
      layout.results.push_back({n, watch.ResultX(n), watch.ResultY(n)});
    }
  }
  return layout;
}

// Step 3: one tile set grown from its seed; the conflicts printed, the
// answers read, and the outputs of its assembly written, the viewer's part
// too with -html.
GrownTileSet GrowTileSet(std::ostream& console, std::ostream* progress, const ProgressClock& now,
                         const SimOptions& options, Job& job, HtmlViewerWriter* viewer) {
  GrownTileSet result;
  result.name = job.name;
  const TileIndex index(std::move(job.tiles));
  std::uint32_t seedId = 0;
  if (!index.Find(job.seed.tileName, seedId)) {
    throw Fatal("Error:  " + job.seedSource + ": " +
                Format(kNoSeedTile, job.seed.tileName, job.name));
  }
  for (const std::string& warning : job.warnings) console << warning;
  if (index.DroppedDuplicates() > 0) {
    console << Format(kDuplicates, job.name, WithThousands(index.DroppedDuplicates()));
  }
  result.layout = Layout::OfSeed(job.seed.x, job.seed.y);
  console << job.name << ": " << WithThousands(index.Size()) << " tile types, seed "
          << job.seed.tileName << " at " << PointText(job.seed.x, job.seed.y);
  if (result.layout != Layout::kUnknown) console << ", " << result.layout.ResultPlace();
  console << "\n";
  if (result.layout == Layout::kUnknown) {
    console << Format(kUnknownLayout, job.name, SeedPositions());
  }

  auto assembly = std::make_unique<Assembly>();
  ResultWatch watch(result.layout, job.seed.x, job.seed.y, options.values, index);
  GrowthOptions growth;
  growth.temperature = options.temperature;
  growth.maxTiles = options.maxTiles;
  growth.randomOrder = options.randomOrder;
  growth.randomSeed = options.randomSeed;
  growth.threads = options.threads != 0 ? static_cast<unsigned>(options.threads) : UsableCores();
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
  console << job.name << ": grew " << CountOf(result.placed, "tile", "tiles")
          << "; stopped because " << StopText(report.stop, options) << "\n";
  PrintConflicts(console, job.name, index, *assembly, report);

  PictureMarks marks{job.seed.x, job.seed.y, {}};
  result.answers = ReadAnswers(watch, index, report, marks);
  const GrownAssembly grownAssembly{job, index, *assembly, report, marks, options.values};
  WriteAssemblyOutputs(console, options, grownAssembly);
  if (viewer != nullptr) viewer->AddLayout(ViewerLayoutOf(options, grownAssembly, watch));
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
    value.agrees = value.machine != nullptr;
    for (const GrownTileSet& tileSet : grown) {
      value.assembly.push_back(tileSet.answers.empty() ? AssemblyAnswer{TileAnswer::kNone, "-"}
                                                       : tileSet.answers[n]);
      value.agrees = value.agrees && Agrees(value.assembly.back(), value.machine);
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
      row.push_back(value.agrees ? "yes" : "no");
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

void WriteCsv(const std::string& path, const Table& table) {
  OutputFile file;
  if (!file.Open(path)) throw Fatal(Format(kCsvOpenError, path));
  file.Write(FormatCsv(table));
  if (!file.Close()) throw Fatal(Format(kCsvWriteError, path));
}

// Step 6: one summary line per tile set; true when all of them are good:
// every value agrees (without -tm: has a result) and no conflict was found.
bool PrintSummaries(std::ostream& console, const SimOptions& options, const MachineRuns& machine,
                    const std::vector<GrownTileSet>& grown) {
  bool good = true;
  for (const GrownTileSet& tileSet : grown) {
    std::uint64_t goodValues = 0;
    for (std::uint64_t n = 0; n < tileSet.answers.size(); ++n) {
      goodValues += Agrees(tileSet.answers[n], machine.Of(n)) ? 1 : 0;
    }
    console << tileSet.name << ": ";
    if (tileSet.layout == Layout::kUnknown) {
      console << "no results read";
    } else {
      console << WithThousands(goodValues) << " of " << WithThousands(options.values)
              << (machine.given ? " values agree" : " values have a result");
    }
    console << "; " << CountOf(tileSet.placed, "tile", "tiles") << " placed; "
            << CountOf(tileSet.competing, "competing attachment", "competing attachments") << "; "
            << CountOf(tileSet.mismatches, "mismatch", "mismatches");
    if (tileSet.strengths > 0) {
      console << "; "
              << CountOf(tileSet.strengths, "strength disagreement", "strength disagreements");
    }
    console << "\n";
    const bool valuesGood =
        tileSet.layout == Layout::kUnknown ? !machine.given : goodValues == options.values;
    good = good && valuesGood && tileSet.competing == 0 && tileSet.mismatches == 0 &&
           tileSet.strengths == 0;
  }
  return good;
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
  const MachineRuns machine = RunTheMachine(console, options);
  std::vector<Job> jobs = TileSetsToGrow(options, machine);
  // The viewer holds every tile set grown: opened before the first growth,
  // each one's part written while its assembly exists.
  OutputFile viewerFile;
  std::unique_ptr<HtmlViewerWriter> viewer;
  if (!options.htmlFile.empty()) {
    if (!viewerFile.Open(options.htmlFile)) {
      throw Fatal(Format(kViewerOpenError, options.htmlFile));
    }
    viewer = std::make_unique<HtmlViewerWriter>(
        viewerFile, options.tileSetFile.empty() ? options.definitionFile : options.tileSetFile);
  }
  std::vector<GrownTileSet> grown;
  for (Job& job : jobs) {
    grown.push_back(GrowTileSet(console, progress, now, options, job, viewer.get()));
  }
  const std::vector<ValueRecord> values = ValueRecords(options, machine, grown);

  // Step 5: the table, the machine's note and the CSV file.
  const bool anyResults = std::any_of(grown.begin(), grown.end(),
                                      [](const GrownTileSet& t) { return !t.answers.empty(); });
  Table table;
  if (anyResults || machine.given) {
    table = ResultTable(options, machine, grown, values);
    console << "\n" << FormatTable(table) << "\n";
  }
  const std::string note = MachineNote(machine);
  if (!note.empty()) console << note << "\n";
  if (!options.csvFile.empty()) {
    console.flush();  // ahead of the rows, which may go to the console itself
    WriteCsv(options.csvFile, table);
  }
  if (viewer != nullptr) {
    console.flush();  // ahead of the page's end, which may go to the console itself
    viewer->Finish(table, note.empty() ? std::vector<std::string>{} : std::vector{note});
    if (!viewerFile.Close()) throw Fatal(Format(kViewerWriteError, options.htmlFile));
  }
  return PrintSummaries(console, options, machine, grown) ? 0 : 1;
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
      FormatOfFile(options.tileSetFile) == TileSetFormat::kTileSetFile) {
    errors << "brickweave-sim: -tiles needs -seed\nTry 'brickweave-sim --help'.\n";
    return 2;
  }
  // A growth with a huge -max-tiles, or a table with a huge -values, can
  // outgrow the machine.
  return StatusReportingFaults(console, [&] {
    return RunSimulation(console, errorsIsTerminal ? &errors : nullptr, command.options, now);
  });
}

}  // namespace brickweave
