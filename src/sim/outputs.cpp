/*
 * Writes the output files of a run by walking one table, kOutputs, which ties an option's field to
 * a scope, a stage and a writer for each model. WriteOutputs cuts the table into run-wide rows and
 * stretches of per-tile-set rows, WriteRows picks the writer and finds the opened file, and
 * WriteOrReport calls it and turns a failure into a message and a false result. The files are open
 * before a writer starts. In an abstract run a call covers only the rows of its stage; a kinetic
 * run ignores the stage, so one call writes everything.
 */
#include "sim/outputs.h"

#include <algorithm>

#include "formats/board_file.h"
#include "formats/rgrow_file.h"
#include "formats/xgrow_file.h"
#include "render/html_viewer.h"
#include "render/svg_picture.h"
#include "render/sweep_plot.h"
#include "support/fatal.h"
#include "tiles/seed_file.h"

namespace brickweave {
namespace {

constexpr const char* kCsvWriteError = "Error:  Failed to write the CSV file '%s'\n";
constexpr const char* kKineticWriteError = "Error:  Failed to write the %s file '%s'\n";
constexpr const char* kSeedOfSeveral =
    "Error:  %s: the tile set grows from %s seed tiles, and a seed file holds one\n";
constexpr const char* kHeavyPicture =
    "Warning:  %s: the picture holds %s tiles, more than a browser draws in good time; -html "
    "FILE writes a viewer of the assembly that opens at once\n";
constexpr const char* kViewerWriteError = "Error:  Failed to write the viewer file '%s'\n";
constexpr const char* kJsonWriteError = "Error:  Failed to write the JSON file '%s'\n";
constexpr const char* kOutputOutOfMemory =
    "Error:  Out of memory while writing the %s file '%s'; the table and summaries are whole\n";

// An SVG picture of more tiles than this takes a browser tens of seconds.
constexpr std::uint64_t kHeavyPictureTiles = 2'000'000;
// -write-tiles hands its records to the file a mebibyte at a time.
constexpr std::size_t kRecordsPiece = std::size_t{1} << 20;

// Success is judged once, by Close(). `error` is a format with a single %s, which takes the path.
void WriteAndClose(const char* error, OpenedOutput& output, const std::string& text) {
  output.file.Write(text);
  if (!output.file.Close()) throw Fatal(Format(error, output.path));
}

// `kind` fills the first %s of the message and the path the second. The callers are writers of the
// abstract column, for files that a kinetic simulator or a later run can take up.
void WriteKineticFile(const char* kind, OpenedOutput& output, const std::string& text) {
  output.file.Write(text);
  if (!output.file.Close()) throw Fatal(Format(kKineticWriteError, kind, output.path));
}

// What the viewer and the plot are titled by: the tile set file, else the
// definition.
const std::string& RunFile(const SimOptions& options) {
  return options.tileSetFile.empty() ? options.definitionFile : options.tileSetFile;
}

// Reads data.table, which a kinetic run leaves null; the row has no kinetic writer, so WriteRows
// never calls this for one.
void WriteCsv(OpenedOutput& output, const OutputData& data) {
  WriteAndClose(kCsvWriteError, output, FormatCsv(*data.table));
}

// The summaries are worked out here from the tile sets grown, whereas a kinetic run brings its own
// ready made.
void WriteAbstractJson(OpenedOutput& output, const OutputData& data) {
  const AbstractRun& run = *data.abstract;
  WriteAndClose(kJsonWriteError, output,
                FormatSummaryJson(AbstractSummaries(data.options, data.machine, run.grown)));
}

void WriteKineticJson(OpenedOutput& output, const OutputData& data) {
  WriteAndClose(kJsonWriteError, output, FormatSummaryJson(data.kinetic->summaries));
}

void WriteSvg(OpenedOutput& output, const OutputData& data) {
  const GrownAssembly& grown = *data.grown;
  const std::uint64_t placed = grown.assembly->Placed();
  // The limit itself passes: 2,000,000 tiles give no warning and 2,000,001 do. The picture is
  // written either way.
  if (placed > kHeavyPictureTiles) {
    data.warnings << Format(kHeavyPicture, output.path, WithThousands(placed));
  }
  WriteSvgPicture(output.file, output.path, *grown.assembly, *grown.index, grown.marks);
}

// Trial 0's final board, its mismatched sides marked.
void WriteKineticSvg(OpenedOutput& output, const OutputData& data) {
  const KineticPicture& picture = *data.picture;
  // The braced marks, the seed's site and the results, stand where an abstract run passes the
  // marks kept with its assembly.
  WriteSvgPicture(output.file, output.path, picture.grown.assembly, *picture.index,
                  {picture.grown.seedX, picture.grown.seedY, picture.results},
                  picture.grown.mismatches);
}

void WriteXgrow(OpenedOutput& output, const OutputData& data) {
  const KineticExport exported = ExportOf(*data.grown);
  // The check comes before the formatting, and nothing is taken from it, so it can stop this
  // writer only by throwing, with the file still unfilled.
  CheckXgrowBoard(exported, output.path);
  WriteKineticFile("xgrow", output, FormatXgrowTiles(exported));
}

void WriteRgrow(OpenedOutput& output, const OutputData& data) {
  const KineticExport exported = ExportOf(*data.grown);
  CheckRgrowBoard(exported.board, output.path);
  WriteKineticFile("rgrow", output, FormatRgrowTileSet(exported));
}

void WriteTiles(OpenedOutput& output, const OutputData& data) {
  const TileIndex& index = *data.grown->index;
  // Exact copies were dropped when the set was indexed, as they grow once.
  std::string& out = output.file.Buffer();
  // Records are appended straight to the file's own buffer, so a large tile set is never held as
  // one text.
  for (std::uint32_t id = 0; id < index.Size(); ++id) {
    Tile tile = index.TileAt(id);
    tile.Write(out);
    out += '\n';
    // Tested after a whole record, so the buffer passes a mebibyte by less than one record before
    // it is drained.
    if (out.size() >= kRecordsPiece) output.file.Drain();
  }
  // The records have gone through the buffer already; the empty text adds nothing, and the call is
  // made for its Close() and its error message.
  WriteKineticFile("tile set", output, "");
}

// The seed file's first line names the file that -write-tiles writes the
// tile set to, else the tile set itself.
void WriteSeed(OpenedOutput& output, const OutputData& data) {
  const TileSetJob& job = *data.grown->job;
  // Refused before anything is written, since the text below has room for job.seed alone.
  if (job.seeds.size() > 1) {
    throw Fatal(Format(kSeedOfSeveral, output.path, WithThousands(job.seeds.size())));
  }
  // Finds the file of this tile set or the one file of the whole run; null means that -write-tiles
  // was not given.
  const OpenedOutput* tiles = data.outputs.Find(&SimOptions::writeTilesFile, job.name);
  const std::string& tileSetFile = tiles != nullptr ? tiles->path : job.name;
  // Two lines: the tile set's name, then the seed tile's name, x and y. A tile "S" at (3, -1)
  // gives "S 3 -1" as the second.
  WriteKineticFile("seed", output,
                   SeedTileSetName(tileSetFile) + "\n" + job.seed.tileName + " " +
                       std::to_string(job.seed.x) + " " + std::to_string(job.seed.y) + "\n");
}

void WriteBoard(OpenedOutput& output, const OutputData& data) {
  WriteBoardFile(output.file, output.path, *data.grown->assembly);
  // A board on standard output has no file name to put the names beside.
  if (output.path != kStandardOutputPath) {
    // `besideFile` is set in this writer's row and null in the others, so another row that shares
    // this writer must set it too.
    WriteBoardNames(output.row->besideFile(output.path), *data.grown->index);
  }
}

// The viewer holds every tile set grown, in one file, and ends with the
// table.
void WriteHtml(OpenedOutput& output, const OutputData& data) {
  HtmlViewerWriter viewer(output.file, RunFile(data.options));
  for (const std::unique_ptr<GrownAssembly>& assembly : data.abstract->kept) {
    // An entry of `kept` can be null, and such a tile set is left out of the viewer.
    if (assembly != nullptr) viewer.AddLayout(assembly->viewer);
  }
  const std::string& note = *data.note;
  // An empty note becomes an empty list, not a list of one empty paragraph. Finish has to come
  // before Close(), as it still writes to the file.
  viewer.Finish(*data.table, note.empty() ? std::vector<std::string>{} : std::vector{note});
  if (!output.file.Close()) throw Fatal(Format(kViewerWriteError, output.path));
}

// The viewer's picture of trial 0's final board.
ViewerLayout KineticViewerLayout(const SimOptions& options, const KineticPicture& picture) {
  ViewerLayout layout;
  layout.name = picture.name;
  // The layout points at the picture's board and does not own it, so the picture must outlive the
  // layout. The caller's pictures belong to data.kinetic, which outlasts the viewer.
  layout.assembly = &picture.grown.assembly;
  layout.index = picture.index;
  layout.seedX = picture.grown.seedX;
  layout.seedY = picture.grown.seedY;
  layout.temperature = options.temperature;
  layout.valuesRequested = options.values;
  layout.results = picture.results;
  layout.mismatchedSides = picture.grown.mismatches;
  // The region is set only when the option's text parses; otherwise the layout keeps its default.
  if (ViewerRegion region; ParseViewerRegion(options.htmlRegion, region)) layout.region = region;
  return layout;
}

void WriteKineticHtml(OpenedOutput& output, const OutputData& data) {
  HtmlViewerWriter viewer(output.file, RunFile(data.options) + " grown in the kinetic model");
  for (const KineticPicture& picture : data.kinetic->pictures) {
    viewer.AddLayout(KineticViewerLayout(data.options, picture));
  }
  // A kinetic run has no table to end the page with, so an empty one and no notes are passed.
  viewer.Finish(Table{}, {});
  if (!output.file.Close()) throw Fatal(Format(kViewerWriteError, output.path));
}

// Every tile set's points against Gse.
void WritePlot(OpenedOutput& output, const OutputData& data) {
  std::vector<SweepSeries> series;
  for (const TileSetSummary& summary : data.kinetic->summaries) {
    SweepSeries line{summary.name, {}};
    for (const PointSummary& point : summary.points) {
      // The values are matched by position: Gse, Gmc and trials, then the wrong share and the
      // growth rate, each as value, low, high. Swapping two of the same type would still compile
      // and plot the wrong curve.
      line.points.push_back({point.gse, point.gmc, point.trials, point.wrong.value, point.wrong.low,
                             point.wrong.high, point.growthRate.value, point.growthRate.low,
                             point.growthRate.high});
    }
    series.push_back(std::move(line));
  }
  WriteSweepPlot(output.file, output.path, series,
                 {RunFile(data.options) + " in the kinetic model"});
}

using Scope = OutputScope;
using Stage = OutputStage;

// One row serves both models, so it lists what either needs. OutputsNeed tests a single bit, and
// each run asks about its own.
constexpr unsigned kPicture = kNeedsAssembly | kNeedsKineticBoard;
constexpr unsigned kViewer = kNeedsAssembly | kNeedsViewerLayout | kNeedsKineticBoard;

// The order of the rows matters. Neighbouring kTileSet rows form one stretch, written tile set by
// tile set; a kRun row put between them would split it, and the tile sets would be gone through
// twice. A null writer makes WriteRows skip the row in that model.
const OutputRow kOutputs[] = {
    {&SimOptions::csvFile, Scope::kRun, Stage::kWithTable, kNeedsNothing, WriteCsv, nullptr},
    {&SimOptions::jsonFile, Scope::kRun, Stage::kAfterSummaries, kNeedsNothing, WriteAbstractJson,
     WriteKineticJson},
    {&SimOptions::svgFile, Scope::kTileSet, Stage::kAfterSummaries, kPicture, WriteSvg,
     WriteKineticSvg},
    {&SimOptions::xgrowFile, Scope::kTileSet, Stage::kAfterSummaries, kNeedsAssembly, WriteXgrow,
     nullptr},
    {&SimOptions::rgrowFile, Scope::kTileSet, Stage::kAfterSummaries, kNeedsAssembly, WriteRgrow,
     nullptr},
    {&SimOptions::writeTilesFile, Scope::kTileSet, Stage::kAfterSummaries, kNeedsAssembly,
     WriteTiles, nullptr},
    {&SimOptions::writeSeedFile, Scope::kTileSet, Stage::kAfterSummaries, kNeedsAssembly, WriteSeed,
     nullptr},
    {&SimOptions::boardFile, Scope::kTileSet, Stage::kAfterSummaries, kNeedsAssembly, WriteBoard,
     nullptr, BoardNamesFile},
    {&SimOptions::htmlFile, Scope::kRun, Stage::kAfterSummaries, kViewer, WriteHtml,
     WriteKineticHtml},
    {&SimOptions::plotFile, Scope::kRun, Stage::kAfterSummaries, kNeedsNothing, nullptr, WritePlot},
};

// Runs the writer of one output; one that fails is reported.
bool WriteOrReport(const OutputConsole& console, OpenedOutput& output, const OutputData& data,
                   void (*write)(OpenedOutput&, const OutputData&)) {
  // Ahead of the file, which may go to the console itself.
  console.summary.flush();
  console.errors.flush();
  // Only these two failures are turned into a message; another exception passes through and ends
  // the writing of the remaining outputs.
  try {
    write(output, data);
    return true;
  } catch (const Fatal& fatal) {
    console.errors << fatal.Message();
  } catch (const std::bad_alloc&) {
    // The writer's own strings are already released by the unwinding here, which leaves room to
    // build the message.
    console.errors << Format(kOutputOutOfMemory, output.option, output.path);
  }
  return false;
}

// The rows' outputs for one tile set (`tileSet`; empty for the run's).
bool WriteRows(const OutputConsole& console, const OutputData& data, OutputStage stage,
               std::span<const OutputRow> rows, const std::string& tileSet) {
  bool written = true;
  for (const OutputRow& row : rows) {
    // data.kinetic alone decides the model, and with it which column of the table is used.
    const auto write = data.kinetic != nullptr ? row.writeKinetic : row.writeAbstract;
    if (write == nullptr || (data.kinetic == nullptr && row.stage != stage)) continue;
    OpenedOutput* output = data.outputs.Find(row.file, tileSet);
    // An output that was not asked for is no failure. The &= does not short-circuit, so a later
    // output is written even after one has failed.
    if (output != nullptr) written &= WriteOrReport(console, *output, data, write);
  }
  return written;
}

// The outputs of each tile set grown, tile set after tile set.
bool WriteEachTileSet(const OutputConsole& console, const OutputData& data, OutputStage stage,
                      std::span<const OutputRow> rows) {
  bool written = true;
  // The copy shares the streams and the opened outputs through its references; only its `grown` or
  // `picture` pointer changes from one tile set to the next.
  OutputData one = data;
  if (data.kinetic != nullptr) {
    for (const KineticPicture& picture : data.kinetic->pictures) {
      one.picture = &picture;
      written &= WriteRows(console, one, stage, rows, picture.name);
    }
    return written;
  }
  for (const std::unique_ptr<GrownAssembly>& grown : data.abstract->kept) {
    if (grown == nullptr) continue;
    one.grown = grown.get();
    // The job's name is the key that Find compares, so it has to equal the name the output was
    // opened under.
    written &= WriteRows(console, one, stage, rows, grown->job->name);
  }
  return written;
}

}  // namespace

OpenedOutput* OpenedOutputs::Find(std::string SimOptions::*field, const std::string& tileSet) {
  for (const std::unique_ptr<OpenedOutput>& opened : opened_) {
    // An output opened without a tile set name answers for any name. One opened with a name is
    // found by that name only, so a search with "" finds just the run's own files.
    if (opened->row->file == field && (opened->tileSet.empty() || opened->tileSet == tileSet)) {
      return opened.get();
    }
  }
  return nullptr;
}

std::span<const OutputRow> OutputRegistry() { return kOutputs; }

const OutputRow* OutputRowOf(std::string SimOptions::*field) {
  for (const OutputRow& row : kOutputs) {
    // The pointer goes into the static table, so it stays valid for the whole program.
    if (row.file == field) return &row;
  }
  return nullptr;
}

bool OutputsNeed(const SimOptions& options, OutputNeeds need) {
  return std::any_of(std::begin(kOutputs), std::end(kOutputs), [&](const OutputRow& row) {
    // A non-empty field counts as asked for. With -svg alone the row's needs are 1 | 4 = 5:
    // kNeedsKineticBoard (4) gives true, kNeedsViewerLayout (2) gives false.
    return (row.needs & need) != 0 && !(options.*row.file).empty();
  });
}

bool WriteOutputs(const OutputConsole& console, const OutputData& data, OutputStage stage) {
  const std::span<const OutputRow> rows = kOutputs;
  bool written = true;
  // The step is made at the bottom, by i = end. As the table stands, rows 0 and 1 go alone, rows 2
  // to 7 (-svg to the board) go as one stretch, and rows 8 and 9 go alone.
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t end = i + 1;
    if (rows[i].scope == OutputScope::kRun) {
      written &= WriteRows(console, data, stage, rows.subspan(i, 1), "");
    } else {
      while (end < rows.size() && rows[end].scope == OutputScope::kTileSet) ++end;
      written &= WriteEachTileSet(console, data, stage, rows.subspan(i, end - i));
    }
    i = end;
  }
  return written;
}

}  // namespace brickweave
