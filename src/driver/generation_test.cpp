#include "driver/generation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "machine/loader.h"
#include "support/memory_limit_test_util.h"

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

// Runs the generator on `definition` with 32 MiB of address space to spare;
// exits with the run's status, its console text on standard error.
[[noreturn]] void GenerateUnderAMemoryLimit(const std::string& definition,
                                            const std::string& tileSet) {
  testing::LimitAddressSpace(std::size_t{32} << 20);
  std::ostringstream console;
  const int status = BrickweaveMain({"brickweave", "-tm", definition, "-out", tileSet}, console);
  testing::ExitWithConsole(console.str(), status);
}

// A definition line longer than the memory the run may have ends the run
// with the exact message and status 1, and an earlier tile set file stays as
// it was.
TEST(GenerationDeathTest, ExhaustedMemoryEndsTheRunWithAMessage) {
  if (!testing::kCanLimitAddressSpace) GTEST_SKIP() << "no address space limit here";
  const fs::path dir =
      fs::path(::testing::TempDir()) / ("generation_memory_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string definition = (dir / "long.tm").string();
  const std::string tileSet = (dir / "tiles.txt").string();
  {
    std::ofstream out(definition, std::ios::binary);
    out << "// " << std::string(48 << 20, 'x') << "\n";
    std::ofstream(tileSet) << "earlier tile set\n";
  }
  EXPECT_EXIT(GenerateUnderAMemoryLimit(definition, tileSet), ::testing::ExitedWithCode(1),
              "Error:  Out of memory\n$");
  EXPECT_EQ(ReadFile(tileSet), "earlier tile set\n");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace brickweave
