#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "formats/binding_types.h"
#include "grow/growth.h"
#include "grow/tile_index.h"
#include "proofread/proofreading.h"
#include "sim/machine_runs.h"
#include "sim/options.h"
#include "sim/plan.h"
#include "tiles/tile.h"
#include "tiles/tile_set_reader.h"

namespace brickweave {

// One tile set to grow: a planned tile set made, with its seed.
struct TileSetJob {
  std::string name;  // the layout, or the tile set file
  TileList tiles;
  SeedPlacement seed;
  std::string seedSource;             // where the seed line came from, for messages
  std::vector<std::string> warnings;  // from reading the tile set, shown before growth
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

// The tile sets of the plan made: read from the files (ReadAnyTileSet,
// ReadSeedFile; a seed file naming another tile set is said on `warnings`),
// or built for each layout with the seed where that layout puts it. Throws
// Fatal for an empty file or a missing seed.
std::vector<TileSetJob> TileSetsToGrow(std::ostream& warnings, const SimOptions& options,
                                       const MachineRuns& machine);

// With -proofread: the plain tile set grown and made blocks (Fatal with the
// reason when it cannot be), and the job turned into the transformed set's:
// grown from its seed's corner sub-tile at the seed's place at scale k,
// within the plain growth's box at that scale.
void ProofreadJob(const SimOptions& options, TileSetJob& job);

// The id of a job's seed tile in its index. Throws Fatal when the tile set
// holds no tile of the seed's name.
std::uint32_t SeedIdOf(const TileSetJob& job, const TileIndex& index);

// The layout whose result places a job's results are read from, or
// kUnknown when none are read.
Layout ResultLayoutOf(const TileSetJob& job);

// How a job's tile set grows, as the options say.
GrowthOptions GrowthOptionsOf(const SimOptions& options, const TileSetJob& job,
                              const TileIndex& index);

// The seed positions of the generator's layouts: "-1 0, 0 1, 0 0".
std::string SeedPositions();

}  // namespace brickweave
