// Every bundled example, in every layout, exported to xgrow's and rgrow's
// files and read back, grows the same assembly as the tile set it came
// from: the same tile at every site. The seed comes back from the file's
// own seed, placed through the board's origin.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "construct/tile_set.h"
#include "formats/rgrow_file.h"
#include "formats/xgrow_file.h"
#include "grow/growth.h"
#include "machine/loader.h"

namespace brickweave {
namespace {

namespace fs = std::filesystem;

// Few values keep the test fast; the machine that never halts grows to the
// tile limit.
constexpr std::uint64_t kValues = 3;
constexpr std::uint64_t kMaxTiles = 200'000;

struct Grown {
  std::unique_ptr<Assembly> assembly = std::make_unique<Assembly>();
  GrowthStop stop = GrowthStop::kNothingAttaches;
};

Grown GrowFrom(const TileIndex& index, std::uint32_t seed, std::int64_t x, std::int64_t y) {
  Grown grown;
  ResultWatch watch(Layout::OfSeed(x, y), x, y, kValues, index);
  GrowthOptions options;
  options.maxTiles = kMaxTiles;
  grown.stop = Grow(index, seed, x, y, options, *grown.assembly, watch).stop;
  return grown;
}

void ExpectSameAssembly(const TileIndex& original, const Grown& a, const TileIndex& imported,
                        const Grown& b) {
  EXPECT_EQ(a.stop, b.stop);
  ASSERT_EQ(a.assembly->Placed(), b.assembly->Placed());
  std::size_t differences = 0;
  a.assembly->ForEachPlaced([&](std::int64_t x, std::int64_t y, std::uint32_t cell) {
    const std::uint32_t other = b.assembly->At(x, y);
    Tile tile = original.TileAt(cell - 1);
    tile.FillDefaultName();
    if (other != cell || imported.TileAt(other - 1).name != tile.name) {
      if (differences++ < 3) ADD_FAILURE() << "at (" << x << ", " << y << "): " << tile.name;
    }
  });
  EXPECT_EQ(differences, 0u);
}

TEST(KineticRoundTripTest, EveryExampleGrowsAlikeInEveryLayout) {
  std::vector<fs::path> machines;
  for (const auto& entry : fs::directory_iterator(BRICKWEAVE_EXAMPLES_DIR)) {
    if (entry.path().extension() == ".tm") machines.push_back(entry.path());
  }
  ASSERT_FALSE(machines.empty());
  std::sort(machines.begin(), machines.end());
  for (const fs::path& path : machines) {
    std::ostringstream console;
    const TuringMachine machine = LoadDefinition(console, path.string());
    for (const Layout layout : Layout::kAll) {
      SCOPED_TRACE(path.filename().string() + " " + layout.Name());
      const TileIndex original(BuildTileSet(machine, layout));
      std::uint32_t seed = 0;
      ASSERT_TRUE(original.Find("SEED", seed));
      const Grown grown = GrowFrom(original, seed, layout.SeedX(), layout.SeedY());
      TileList tiles;
      for (std::uint32_t id = 0; id < original.Size(); ++id) tiles.push_back(original.TileAt(id));
      const Assembly& assembly = *grown.assembly;
      KineticExport exported =
          MakeKineticExport(tiles, seed, layout.SeedX(), layout.SeedY(), assembly.MinX(),
                            assembly.MaxX(), assembly.MinY(), assembly.MaxY());
      exported.source = layout.Name();
      std::istringstream xgrow(FormatXgrowTiles(exported));
      const ImportedTileSet fromXgrow = ParseXgrowTiles("x.tiles", xgrow, 2);
      std::vector<const ImportedTileSet*> reads = {&fromXgrow};
      ImportedTileSet fromRgrow;
      if (BRICKWEAVE_RGROW) {
        fromRgrow = ParseRgrowTileSet("r.json", FormatRgrowTileSet(exported), 2);
        reads.push_back(&fromRgrow);
      }
      for (const ImportedTileSet* read : reads) {
        SCOPED_TRACE(read == &fromXgrow ? "xgrow" : "rgrow");
        EXPECT_TRUE(read->warnings.empty());
        ASSERT_TRUE(read->hasSeed);
        const std::int64_t x = read->seedColumn - exported.board.originColumn;
        const std::int64_t y = exported.board.originRow - read->seedRow;
        EXPECT_EQ(x, layout.SeedX());
        EXPECT_EQ(y, layout.SeedY());
        const TileIndex imported(read->tiles);
        std::uint32_t importedSeed = 0;
        ASSERT_TRUE(imported.Find(read->seedName, importedSeed));
        ExpectSameAssembly(original, grown, imported, GrowFrom(imported, importedSeed, x, y));
      }
    }
  }
}

// Where each layout's seed lands on the board, y up being row down: the
// quadrant layout's seed at the south-west corner of the box, the unrotated
// one's result column running `values` rows down from it, the rotated one's
// result row running `values` columns east of it.
TEST(KineticRoundTripTest, TheSeedsRowAndColumnInEachLayout) {
  std::ostringstream console;
  const TuringMachine machine = LoadDefinition(console, BRICKWEAVE_EXAMPLES_DIR "/odd.tm");
  constexpr std::int64_t kMargin = BoardPlacement::kBoardMargin;
  for (const Layout layout : Layout::kAll) {
    SCOPED_TRACE(layout.Name());
    const TileIndex index(BuildTileSet(machine, layout));
    std::uint32_t seed = 0;
    ASSERT_TRUE(index.Find("SEED", seed));
    const Grown grown = GrowFrom(index, seed, layout.SeedX(), layout.SeedY());
    ASSERT_EQ(grown.stop, GrowthStop::kResultsComplete);
    const Assembly& a = *grown.assembly;
    const KineticExport exported = MakeKineticExport({}, seed, layout.SeedX(), layout.SeedY(),
                                                     a.MinX(), a.MaxX(), a.MinY(), a.MaxY());
    const BoardPlacement& board = exported.board;
    switch (layout) {
      case Layout::kQuadrant:
        EXPECT_EQ(exported.seedColumn, kMargin);
        EXPECT_EQ(exported.seedRow, board.Row(a.MinY()));
        break;
      case Layout::kUnrotated:
        EXPECT_EQ(board.Row(a.MinY()) - exported.seedRow, static_cast<std::int64_t>(kValues));
        EXPECT_EQ(exported.seedColumn, board.Column(0));
        break;
      default:
        EXPECT_EQ(board.Column(a.MaxX()) - exported.seedColumn, static_cast<std::int64_t>(kValues));
        EXPECT_EQ(exported.seedRow, board.Row(0));
    }
    EXPECT_EQ(board.Row(a.MaxY()), kMargin);
    EXPECT_EQ(board.Column(a.MinX()), kMargin);
    EXPECT_LT(board.Row(a.MinY()), board.size - kMargin);
    EXPECT_LT(board.Column(a.MaxX()), board.size - kMargin);
  }
}

}  // namespace
}  // namespace brickweave
