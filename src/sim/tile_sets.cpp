#include "sim/tile_sets.h"

#include "construct/tile_set.h"
#include "formats/tile_set_formats.h"
#include "proofread/transform.h"
#include "support/fatal.h"
#include "support/in_order.h"

namespace brickweave {
namespace {

// Follows "Error:  <seed file>:2: ", the place of the seed line.
constexpr const char* kNoSeedTile = "the seed tile '%s' is not in the tile set '%s'\n";
constexpr const char* kNoSeed =
    "Error:  %s: the file names no seed (seed=ROW,COL,TILE); give one with -seed\n";
constexpr const char* kNoTiles = "Error:  %s holds no tiles (a tile record begins with TILENAME)\n";
constexpr const char* kRecordsNeedSeed =
    "Error:  %s: a tile set file of records names no seed; give its seed file with -seed\n";

// The seed of a file that names its own (an xgrow or rgrow file), with its
// further seeds, the tiles that never attach and its board.
void TakeOwnSeed(const SimOptions& options, ImportedTileSet& read, TileSetJob& job) {
  // The board's rows count down from the north edge: y up is row down.
  job.seed.tileName = read.seedName;
  job.seed.x = read.seedColumn;
  job.seed.y = -read.seedRow;
  job.seedSource = options.tileSetFile;
  job.ownSeed = true;
  job.seeds = std::move(read.seeds);
  job.seedOnly = std::move(read.seedOnly);
  if (read.hasBoard) {
    job.box = GrowthOptions::Box{read.firstColumn, read.lastColumn, -read.lastRow, -read.firstRow};
    job.wrapLine = read.wrapLine;
  }
}

// The tile set file of -tiles, with the seed of -seed or its own.
TileSetJob TileSetFromFile(std::ostream& warnings, const SimOptions& options) {
  TileSetJob job;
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
    warnings << SeedNamesOtherTileSet(job.seed, options.seedFile, options.tileSetFile);
  } else if (read.hasSeed) {
    TakeOwnSeed(options, read, job);
  } else {
    throw Fatal(Format(format == TileSetFormat::kTileSetFile ? kRecordsNeedSeed : kNoSeed,
                       options.tileSetFile));
  }
  return job;
}

// The machine's tile set built in one layout.
TileSetJob TileSetInLayout(const MachineRuns& machine, Layout layout) {
  TileSetJob job;
  job.name = layout.Name();
  // The seed where the generator's seed file puts it, so that both always
  // place the seed alike.
  job.seed = {"", "SEED", layout.SeedX(), layout.SeedY()};
  job.tiles = BuildTileSet(machine.machine, layout);
  // The names the tile set file would give them, for the conflicts.
  for (Tile& tile : job.tiles) tile.FillDefaultName();
  job.seedSource = std::string("built for ") + layout.Name();
  return job;
}

}  // namespace

std::vector<TileSetJob> TileSetsToGrow(std::ostream& warnings, const SimOptions& options,
                                       const MachineRuns& machine) {
  std::vector<TileSetJob> jobs;
  for (const PlannedTileSet& planned : PlanTileSets(options)) {
    jobs.push_back(planned.FromFile() ? TileSetFromFile(warnings, options)
                                      : TileSetInLayout(machine, planned.layout));
  }
  return jobs;
}

std::uint32_t SeedIdOf(const TileSetJob& job, const TileIndex& index) {
  std::uint32_t seedId = 0;
  if (!job.seeds.empty()) {
    seedId = index.IdOfListed(job.seeds.front().tile);
  } else if (!index.Find(job.seed.tileName, seedId)) {
    throw Fatal("Error:  " + job.seedSource + ": " +
                Format(kNoSeedTile, EscapedInput(job.seed.tileName), job.name));
  }
  return seedId;
}

Layout ResultLayoutOf(const TileSetJob& job) {
  if (job.proofread != nullptr) return job.proofread->layout;
  return job.ownSeed || !job.readResults ? Layout(Layout::kUnknown)
                                         : Layout::OfSeed(job.seed.x, job.seed.y);
}

GrowthOptions GrowthOptionsOf(const SimOptions& options, const TileSetJob& job,
                              const TileIndex& index) {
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

void ProofreadJob(const SimOptions& options, TileSetJob& job) {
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

std::string SeedPositions() {
  std::string positions;
  for (const Layout layout : Layout::kAll) {
    if (!positions.empty()) positions += ", ";
    positions += std::to_string(layout.SeedX()) + " " + std::to_string(layout.SeedY());
  }
  return positions;
}

}  // namespace brickweave
