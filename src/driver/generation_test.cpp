#include "driver/generation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "machine/loader.h"

namespace brickweave {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A run writes its tile set as the tiles are made; the file must hold exactly
// the records of the tile set built whole in memory, for every layout.
TEST(GenerationTest, StreamedFileEqualsTheTileSetBuiltInMemory) {
  const fs::path out =
      fs::path(::testing::TempDir()) / ("generation_test_" + std::to_string(::getpid()) + ".txt");
  for (const auto& entry : fs::directory_iterator(BRICKWEAVE_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".tm") continue;
    std::ostringstream console;
    const TuringMachine machine = LoadDefinition(console, entry.path().string());
    struct Layout {
      const char* option;
      bool quadOpt;
      bool rotate;
    };
    for (const Layout& layout : {Layout{"", false, true}, Layout{"-norotate", false, false},
                                 Layout{"-quadopt", true, false}}) {
      SCOPED_TRACE(entry.path().filename().string() + " " + layout.option);
      RunOptions options;
      options.definitionFile = entry.path().string();
      options.tileSetFile = out.string();
      options.quadOpt = layout.quadOpt;
      options.rotate = layout.rotate;
      TileList tileSet = BuildTileSet(machine, layout.quadOpt, layout.rotate);
      std::string expected;
      for (Tile& tile : tileSet) {
        tile.Write(expected);
        expected += '\n';
      }
      RunGeneration(console, options);
      EXPECT_EQ(ReadFile(out), expected);
      // Pieces of a template or a few, made on several threads, are written
      // in the order of the tile set.
      for (const std::size_t templatesPerPiece : {1, 5}) {
        SCOPED_TRACE(std::to_string(templatesPerPiece) + " templates per piece");
        StreamTileSet(console, machine, options, 4, templatesPerPiece);
        EXPECT_EQ(ReadFile(out), expected);
      }
    }
  }
  fs::remove(out);
}

}  // namespace
}  // namespace brickweave
