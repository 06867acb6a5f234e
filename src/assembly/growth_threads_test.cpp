// Growth on several threads makes the assembly and the report that one
// thread makes: the same tile at every site, the same conflicts in the same
// order, the same stop.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "assembly/growth.h"
#include "construct/tile_set.h"
#include "machine/checks.h"

namespace brickweave {
namespace {

struct Grown {
  Assembly assembly;
  GrowthReport report;
  std::vector<std::uint32_t> results;  // the result tile of each value
};

Grown GrowWith(const TileIndex& index, std::uint32_t seed, std::int64_t x, std::int64_t y,
               std::uint64_t values, GrowthOptions options, unsigned threads) {
  options.threads = threads;
  // Threads from the first level on, however small the growth and its levels.
  options.threadsFrom = 0;
  options.soloBelow = 0;
  Grown grown;
  ResultWatch watch(Layout::OfSeed(x, y), x, y, values, index);
  grown.report = Grow(index, seed, x, y, options, grown.assembly, watch);
  for (std::uint64_t n = 0; n < values; ++n) grown.results.push_back(watch.ResultTile(n));
  return grown;
}

void ExpectSameGrowth(const Grown& one, const Grown& many) {
  EXPECT_EQ(many.report.stop, one.report.stop);
  EXPECT_EQ(many.assembly.Placed(), one.assembly.Placed());
  std::uint64_t differ = 0;
  one.assembly.ForEachPlaced([&](std::int64_t x, std::int64_t y, std::uint32_t cell) {
    if (many.assembly.At(x, y) != cell && ++differ <= 5) {
      ADD_FAILURE() << "(" << x << ", " << y << "): " << many.assembly.At(x, y) << " for " << cell;
    }
  });
  EXPECT_EQ(differ, 0u);
  EXPECT_EQ(many.results, one.results);
  const GrowthReport& a = one.report;
  const GrowthReport& b = many.report;
  EXPECT_EQ(b.competingCount, a.competingCount);
  EXPECT_EQ(b.mismatchCount, a.mismatchCount);
  EXPECT_EQ(b.strengthCount, a.strengthCount);
  // In the same order, each the same.
  EXPECT_TRUE(b.competing == a.competing);
  EXPECT_TRUE(b.mismatches == a.mismatches);
}

// Every bundled example in every layout, until its results are in and at a
// tile limit that falls inside a level.
TEST(GrowthThreadsTest, ExamplesGrowAlikeOnOneAndOnManyThreads) {
  std::vector<std::filesystem::path> examples;
  for (const auto& entry : std::filesystem::directory_iterator(BRICKWEAVE_EXAMPLES_DIR)) {
    if (entry.path().extension() == ".tm") examples.push_back(entry.path());
  }
  ASSERT_GE(examples.size(), 5u);
  for (const auto& example : examples) {
    std::ostringstream console;
    const TuringMachine machine = LoadCheckedDefinition(console, example.string());
    for (const Layout layout : Layout::kAll) {
      const TileIndex index(BuildTileSet(machine, layout.QuadOpt(), layout.Rotate()));
      std::uint32_t seed = 0;
      ASSERT_TRUE(index.Find("SEED", seed));
      for (const std::uint64_t maxTiles : {std::uint64_t{40'000}, std::uint64_t{7'777}}) {
        SCOPED_TRACE(example.filename().string() + " " + layout.Name() + " at most " +
                     std::to_string(maxTiles));
        GrowthOptions options;
        options.maxTiles = maxTiles;
        const Grown one = GrowWith(index, seed, layout.SeedX(), layout.SeedY(), 12, options, 1);
        // Threads to the end, and threads that hand back to one thread every
        // so often and take over again at the next level.
        for (const auto& [threads, handBackEvery] :
             {std::pair{2u, 0u}, std::pair{8u, 0u}, std::pair{4u, 997u}}) {
          SCOPED_TRACE(std::to_string(threads) + " threads, back every " +
                       std::to_string(handBackEvery));
          options.handBackEvery = handBackEvery;
          ExpectSameGrowth(
              one, GrowWith(index, seed, layout.SeedX(), layout.SeedY(), 12, options, threads));
        }
      }
    }
  }
}

// Tile sets of random glues compete and disagree at many sites: the report
// lists the same conflicts in the same order with 1 and with 8 threads.
TEST(GrowthThreadsTest, PlantedConflictsAreReportedAlike) {
  std::uint64_t state = 12345;
  const auto next = [&state](std::uint64_t below) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (state >> 33) % below;
  };
  std::uint64_t conflicts = 0;
  for (int set = 0; set < 7; ++set) {
    SCOPED_TRACE(set);
    TileList tiles;
    for (int t = 0; t < 24; ++t) {
      Tile tile("t" + std::to_string(t));
      for (int side = 0; side < 4; ++side) {
        // A few labels, mostly weak: many sites are reached by more than one
        // tile type, and neighbours often disagree.
        const std::uint64_t glue = next(3);
        tile.SetSide(static_cast<SideIndex>(side), std::string(1, static_cast<char>('a' + glue)),
                     static_cast<std::int32_t>(1 + (next(2) == 0)));
      }
      tiles.push_back(tile);
    }
    if (set == 6) {
      // Tile types that never attach, so many that cells take 32 bits.
      for (int t = 0; t < 70'000; ++t) {
        Tile unused("u" + std::to_string(t));
        unused.SetSide(kNorth, "u" + std::to_string(t), 2);
        tiles.push_back(unused);
      }
    }
    const TileIndex index(std::move(tiles));
    GrowthOptions options;
    options.maxTiles = 10'000;
    const Grown one = GrowWith(index, 0, 5, 5, 0, options, 1);
    EXPECT_GT(one.assembly.Placed(), 1'000u);
    conflicts += one.report.competingCount + one.report.mismatchCount + one.report.strengthCount;
    ExpectSameGrowth(one, GrowWith(index, 0, 5, 5, 0, options, 8));
    options.handBackEvery = 313;
    ExpectSameGrowth(one, GrowWith(index, 0, 5, 5, 0, options, 8));
  }
  EXPECT_GT(conflicts, 10'000u);
}

}  // namespace
}  // namespace brickweave
