#include "driver/generation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "construct/tile_checks_test_util.h"
#include "machine/loader.h"
#include "support/memory_limit_test_util.h"

namespace brickweave {
namespace {

namespace fs = std::filesystem;

// A run writes the tile set that BuildTileSet makes in memory, in every
// layout.
TEST(GenerationTest, RunWritesTheTileSetBuiltInMemory) {
  const fs::path out =
      fs::path(::testing::TempDir()) / ("generation_test_" + std::to_string(::getpid()) + ".txt");
  for (const std::string& example : testing::DefinitionFilesIn(BRICKWEAVE_EXAMPLES_DIR)) {
    std::ostringstream console;
    const TuringMachine machine = LoadDefinition(console, example);
    for (const Layout layout : Layout::kAll) {
      SCOPED_TRACE(fs::path(example).filename().string() + " " + layout.Name());
      RunGeneration(console, {example, out.string(), "", layout});
      EXPECT_EQ(testing::ReadWholeFile(out), testing::BuiltRecords(machine, layout));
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
  EXPECT_EQ(testing::ReadWholeFile(tileSet), "earlier tile set\n");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace brickweave
