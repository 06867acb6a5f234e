#include "construct/tile_set.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "machine/loader.h"
#include "tiles/layout.h"

namespace brickweave {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A streamed tile set file must hold exactly the records of the tile set
// built whole in memory, for every layout, however the templates are cut
// into pieces: pieces of a template or a few, made on several threads, are
// written in the order of the tile set.
TEST(TileSetTest, StreamedFileEqualsTheTileSetBuiltInMemory) {
  const fs::path out =
      fs::path(::testing::TempDir()) / ("tile_set_test_" + std::to_string(::getpid()) + ".txt");
  for (const auto& entry : fs::directory_iterator(BRICKWEAVE_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".tm") continue;
    std::ostringstream console;
    const TuringMachine machine = LoadDefinition(console, entry.path().string());
    for (const Layout layout : Layout::kAll) {
      std::string expected;
      for (Tile& tile : BuildTileSet(machine, layout.QuadOpt(), layout.Rotate())) {
        tile.Write(expected);
        expected += '\n';
      }
      for (const std::size_t templatesPerPiece : {1, 5, 512}) {
        SCOPED_TRACE(entry.path().filename().string() + " " + layout.Name() + ", " +
                     std::to_string(templatesPerPiece) + " templates per piece");
        StreamTileSet(console, machine, out.string(), layout.QuadOpt(), layout.Rotate(), 4,
                      templatesPerPiece);
        EXPECT_EQ(ReadFile(out), expected);
      }
    }
  }
  fs::remove(out);
}

}  // namespace
}  // namespace brickweave
