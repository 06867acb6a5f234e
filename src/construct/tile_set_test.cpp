#include "construct/tile_set.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "construct/tile_checks_test_util.h"
#include "machine/loader.h"
#include "tiles/layout.h"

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

}  // namespace
}  // namespace brickweave
