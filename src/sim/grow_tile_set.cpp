/*
 * Grows one tile set and reads off what the run reports about it. GrowTileSet moves the job's
 * tiles into an index, grows them from the seed while a ResultWatch notes the result places, and
 * copies figures and answers into the result. The assembly, its index and its marks live in a
 * GrownAssembly, which is dropped on return unless the caller asks to keep it. ExportOf turns such
 * an assembly into input for the kinetic simulation.
 */
#include "sim/grow_tile_set.h"

#include "sim/report.h"
#include "support/fatal.h"

namespace brickweave {
namespace {

constexpr const char* kWrapReached =
    "Error:  %s:%s: the assembly comes within %s cells of the edge of the periodic board, whose "
    "edges wrap around: it is grown here only while it stays clear of them\n";
constexpr const char* kDuplicates =
    "Warning:  %s: %s tiles are exact copies of earlier ones and are grown once\n";

// The job's tile set indexed, with its double tiles.
std::unique_ptr<TileIndex> IndexOf(TileSetJob& job) {
  // The job gives up its tile list here, so later steps must read tiles through the index, and a
  // job can be indexed only once.
  auto index = std::make_unique<TileIndex>(std::move(job.tiles), job.seedOnly, job.keepCopies);
  if (!job.doubles.empty()) {
    // A file's tiles keep their places (keepCopies): its places are ids.
    index->SetDoubles(job.doubles, job.binding);
  }
  return index;
}

// The warnings of reading the tile set, and the exact copies dropped.
void ShowIndexWarnings(std::ostream& warnings, const TileSetJob& job, const TileIndex& index) {
  for (const std::string& warning : job.warnings) warnings << warning;
  if (index.DroppedDuplicates() > 0) {
    warnings << Format(kDuplicates, job.name, WithThousands(index.DroppedDuplicates()));
  }
  warnings.flush();
}

// A board whose edges wrap around is grown only while the assembly stays
// clear of its edges.
void CheckClearOfWrap(const TileSetJob& job, const Assembly& a) {
  // wrapLine is both the flag, 0 meaning that no edge wraps, and the line number for the message.
  if (job.wrapLine == 0 || !job.box) return;
  const std::int64_t ring = ImportedTileSet::kWrapRing;
  // The box bounds are inclusive. With columns 0 to 9 and a ring of 2, an assembly within columns
  // 2 to 7 passes, and one touching column 1 or 8 is refused.
  if (a.MinX() < job.box->minX + ring || a.MaxX() > job.box->maxX - ring ||
      a.MinY() < job.box->minY + ring || a.MaxY() > job.box->maxY - ring) {
    throw Fatal(Format(kWrapReached, job.name, std::to_string(job.wrapLine), std::to_string(ring)));
  }
}

// The growth itself, its progress shown while it runs.
void GrowAssembly(SimEvents& events, const SimOptions& options, const TileSetJob& job,
                  std::uint32_t seedId, ResultWatch& watch, GrownAssembly& grown) {
  const TileIndex& index = *grown.index;
  GrowthOptions growth = GrowthOptionsOf(options, job, index);
  if (job.proofread != nullptr) {
    // Room for the blocks of the plain assembly and one more, so that a
    // transformed set that grows where the plain one does not stops soon.
    const auto k = static_cast<std::uint64_t>(job.proofread->set.variant.k);
    // Replaces the limit that GrowthOptionsOf set. With k = 2 and 10 plain tiles it is 4 * 11 =
    // 44.
    growth.maxTiles = k * k * (job.proofread->reference.Placed() + 1);
  }
  std::unique_ptr<ProgressLine> line = events.ProgressOf(job.name, watch.Values());
  if (line != nullptr) {
    // Capturing the local pointer by reference works because Grow runs within this function. The
    // line is destroyed on return, before GrowTileSet announces the end of the growth.
    growth.progress = [&line](std::uint64_t placed, std::uint64_t found) {
      line->Update(placed, found);
    };
  }
  grown.assembly = std::make_unique<Assembly>();
  grown.report = Grow(index, seedId, job.seed.x, job.seed.y, growth, *grown.assembly, watch);
}

// The figures of a grown assembly that outlive it.
void TakeFigures(const GrownAssembly& grown, GrownTileSet& result) {
  const Assembly& a = *grown.assembly;
  result.placed = a.Placed();
  // An empty assembly has no extent to measure, so shapeExponent keeps its default. The + 1 is
  // there because both bounds are occupied cells: columns 0 to 4 are 5 wide.
  if (result.placed > 0) {
    result.shapeExponent =
        ShapeExponent(result.placed, static_cast<std::uint64_t>(a.MaxX() - a.MinX() + 1),
                      static_cast<std::uint64_t>(a.MaxY() - a.MinY() + 1));
  }
  result.competing = grown.report.competingCount;
  result.mismatches = grown.report.mismatchCount;
  result.strengths = grown.report.strengthCount;
}

// The viewer's picture of one grown tile set.
ViewerLayout ViewerLayoutOf(const SimOptions& options, const GrownAssembly& grown,
                            const ResultWatch& watch) {
  ViewerLayout layout;
  layout.name = grown.job->name;
  // The layout borrows the assembly, the index and the report, so it must not outlive the
  // GrownAssembly they belong to.
  layout.assembly = grown.assembly.get();
  layout.index = grown.index.get();
  layout.seedX = grown.job->seed.x;
  layout.seedY = grown.job->seed.y;
  layout.temperature = options.temperature;
  layout.valuesRequested = watch.Values();
  layout.report = &grown.report;
  // A region text that does not parse leaves the layout's default region in place.
  if (ViewerRegion region; ParseViewerRegion(options.htmlRegion, region)) layout.region = region;
  layout.results = watch.FoundResults();
  return layout;
}

}  // namespace

GrownTileSet GrowTileSet(SimEvents& events, const SimOptions& options, TileSetJob& job,
                         std::unique_ptr<GrownAssembly>& kept, GrowthKeeps keep) {
  GrownTileSet result;
  result.name = job.name;
  auto grown = std::make_unique<GrownAssembly>();
  grown->job = &job;
  grown->values = options.values;
  grown->temperature = options.temperature;
  grown->index = IndexOf(job);
  const TileIndex& index = *grown->index;
  const std::uint32_t seedId = SeedIdOf(job, index);
  ShowIndexWarnings(events.Warnings(), job, index);
  result.layout = ResultLayoutOf(job);
  events.GrowthStarts(job, index, result.layout);

  // A proofread set's results are read from its blocks once it is grown.
  ResultWatch watch(job.proofread != nullptr ? Layout(Layout::kUnknown) : result.layout, job.seed.x,
                    job.seed.y, options.values, index);
  GrowAssembly(events, options, job, seedId, watch, *grown);
  // Can only be judged once the extent is known. It throws before any figure or answer is taken
  // from an assembly that came too near the edge.
  CheckClearOfWrap(job, *grown->assembly);
  TakeFigures(*grown, result);
  events.GrowthEnds(job, index, *grown->assembly, grown->report);

  // Has to precede the reading of answers, which appends each result place to these marks.
  grown->marks = PictureMarks{job.seed.x, job.seed.y, {}};
  if (job.proofread != nullptr) {
    result.answers =
        ReadBlockAnswers(result.layout, *job.proofread, *grown->assembly, grown->marks);
    result.blockCheck = CheckBlocks(job.proofread->reference, *grown->assembly, job.proofread->set);
  } else {
    result.answers = ReadAnswers(watch, index, grown->report, grown->marks);
  }
  // Built before the move below empties `grown`. The pointers in it stay valid after that move,
  // since the GrownAssembly itself keeps its address on the heap. The viewer layout outlives this
  // call only if the assembly is kept too.
  if (keep.viewer) grown->viewer = ViewerLayoutOf(options, *grown, watch);
  if (keep.assembly) kept = std::move(grown);
  return result;
}

KineticExport ExportOf(const GrownAssembly& grown) {
  const TileIndex& index = *grown.index;
  TileList tiles;
  tiles.reserve(index.Size());
  // Listing the tiles in id order lets the loop below use an id as the position in
  // exported.set.tiles.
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
  // Starts at 1 because the main seed already went into MakeKineticExport. Each further seed names
  // its tile by its place in the file's list, which IdOfListed turns into an id, and its row is
  // negated before the board converts it.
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

}  // namespace brickweave
