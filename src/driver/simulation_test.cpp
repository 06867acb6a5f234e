/*
 * Grows generated tile sets from their seeds and compares the results, then checks how a bad
 * option is reported. Each example machine is built in both tile set variants, and each variant is
 * grown twice from one seed, in the default order and in a random one. The two assemblies are then
 * compared site by site.
 */
#include "driver/simulation.h"

#include <gtest/gtest.h>

#include <sstream>

#include "assembly/growth.h"
#include "assembly/tile_set_reader.h"
#include "driver/generation.h"
#include "tiles/seed_file.h"

namespace brickweave {
namespace {

const std::string kExamples = BRICKWEAVE_EXAMPLES_DIR;

// Directedness in practice: two growths of a generated tile set in different
// orders hold the same tile at every site that both filled.
TEST(SimulationTest, GrowthOrderDoesNotChangeTheAssembly) {
  std::ostringstream console;
  for (const char* example : {"odd.tm", "palindromes.tm"}) {
    const TuringMachine machine = LoadCheckedDefinition(console, kExamples + "/" + example);
    for (const bool quadOpt : {false, true}) {
      SCOPED_TRACE(std::string(example) + (quadOpt ? " quadopt" : " rotated"));
      const TileIndex index(BuildTileSet(machine, quadOpt, !quadOpt));
      // The seed line takes the same two flags as the tile set, since its tile name has to be
      // found in that index.
      std::istringstream seedText("\n" + SeedLine(quadOpt, !quadOpt));
      const SeedPlacement seed = ParseSeed("seed", seedText);
      std::uint32_t seedId = 0;
      ASSERT_TRUE(index.Find(seed.tileName, seedId));
      Assembly queue;
      Assembly random;
      for (Assembly* assembly : {&queue, &random}) {
        GrowthOptions options;
        // Only the second assembly grows in random order; the fixed seed keeps a failure
        // repeatable.
        options.randomOrder = assembly == &random;
        options.randomSeed = 7;
        ResultWatch watch(LayoutOfSeed(seed.x, seed.y), seed.x, seed.y, 12, index);
        const GrowthReport report = Grow(index, seedId, seed.x, seed.y, options, *assembly, watch);
        EXPECT_EQ(report.stop, GrowthStop::kResultsComplete);
        EXPECT_EQ(report.competingCount + report.mismatchCount + report.strengthCount, 0u);
      }
      std::uint64_t both = 0;
      // The box of one assembly is enough, as a site outside it is empty there and cannot be
      // filled in both. With 100 and 120 tiles placed, the check below needs at least 91 shared
      // sites: 910 > 900.
      for (std::int64_t y = queue.MinY(); y <= queue.MaxY(); ++y) {
        for (std::int64_t x = queue.MinX(); x <= queue.MaxX(); ++x) {
          const std::uint32_t a = queue.At(x, y);
          const std::uint32_t b = random.At(x, y);
          if (a == Assembly::kEmpty || b == Assembly::kEmpty) continue;
          ++both;
          ASSERT_EQ(a, b) << "at (" << x << ", " << y << ")";
        }
      }
      // Most of the smaller assembly lies in the other one.
      EXPECT_GT(both * 10, std::min(queue.Placed(), random.Placed()) * 9);
    }
  }
}

TEST(SimulationTest, UsageErrorsGoToTheErrorStreamWithStatusTwo) {
  std::ostringstream console;
  std::ostringstream errors;
  // The whole message is compared, so rewording it means changing this test too.
  EXPECT_EQ(SimMain({"brickweave-sim", "-values", "x"}, console, errors, false), 2);
  EXPECT_EQ(console.str(), "");
  EXPECT_EQ(errors.str(),
            "brickweave-sim: option '-values' needs a whole number from 1 to 1000000, not 'x'"
            "\nTry 'brickweave-sim --help'.\n");
}

}  // namespace
}  // namespace brickweave
