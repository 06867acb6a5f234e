#include "construct/tile_set.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "construct/tile_checks_test_util.h"
#include "machine/loader.h"
#include "tiles/layout.h"
#include "tiles/rotation.h"

namespace brickweave {
namespace {

namespace fs = std::filesystem;

// A streamed tile set file must hold exactly the records of the tile set
// built whole in memory, for every layout, however the templates are cut
// into pieces: pieces of a template or a few, made on several threads, are
// written in the order of the tile set.
TEST(TileSetTest, StreamedFileEqualsTheTileSetBuiltInMemory) {
  const fs::path out =
      fs::path(::testing::TempDir()) / ("tile_set_test_" + std::to_string(::getpid()) + ".txt");
  for (const std::string& example : testing::DefinitionFilesIn(BRICKWEAVE_EXAMPLES_DIR)) {
    std::ostringstream console;
    const TuringMachine machine = LoadDefinition(console, example);
    for (const Layout layout : Layout::kAll) {
      const std::string expected = testing::BuiltRecords(machine, layout);
      for (const std::size_t templatesPerPiece : {1, 5, 512}) {
        SCOPED_TRACE(fs::path(example).filename().string() + " " + layout.Name() + ", " +
                     std::to_string(templatesPerPiece) + " templates per piece");
        StreamTileSet(console, machine, out.string(), layout, 4, templatesPerPiece);
        EXPECT_EQ(testing::ReadWholeFile(out), expected);
      }
    }
  }
  fs::remove(out);
}

// Makes every tile two, renamed and the copy's west glue changed, as a
// transform into blocks makes several of one.
class Split final : public TilePass {
 public:
  void Apply(const Tile& tile, TileList& out) const override {
    out.push_back(tile);
    Tile& copy = out.emplace_back(tile);
    copy.FillDefaultName();
    copy.name += "'";
    copy.sides[kWest].label += "'";
  }
  Layout After(Layout before) const override { return before.Scaled(2); }
};

// A chain with a pass that needs tiles is streamed through tiles, in the
// records and order of the same chain in memory, the phases' own turn kept
// ahead of the pass; the layouts it leads to are the phases' then the
// chain's.
TEST(TileSetTest, StreamedChainEqualsTheChainInMemory) {
  const fs::path out = fs::path(::testing::TempDir()) /
                       ("tile_set_chain_test_" + std::to_string(::getpid()) + ".txt");
  std::ostringstream console;
  const TuringMachine machine =
      LoadDefinition(console, std::string(BRICKWEAVE_EXAMPLES_DIR) + "/odd.tm");
  for (const Layout layout : Layout::kAll) {
    TilePasses passes = PassesOf(layout);
    EXPECT_EQ(passes.After(PhasesLayoutOf(layout)), layout);
    passes.Then(std::make_shared<Split>());
    const Layout after = passes.After(PhasesLayoutOf(layout));
    EXPECT_EQ(after, layout);
    EXPECT_EQ(after.Scale(), 2);
    std::string expected;
    for (Tile& tile : BuildTileSet(machine, layout, passes)) {
      tile.Write(expected);
      expected += '\n';
    }
    EXPECT_GT(expected.size(), 2 * testing::BuiltRecords(machine, layout).size());
    for (const std::size_t templatesPerPiece : {1, 512}) {
      SCOPED_TRACE(std::string(layout.Name()) + ", " + std::to_string(templatesPerPiece) +
                   " templates per piece");
      StreamTileSet(console, machine, out.string(), layout, passes, 2, templatesPerPiece);
      EXPECT_EQ(testing::ReadWholeFile(out), expected);
    }
  }
  fs::remove(out);
}

}  // namespace
}  // namespace brickweave
