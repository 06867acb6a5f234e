// Growth on several threads makes the assembly and the report that one
// thread makes: the same tile at every site, the same conflicts in the same
// order, the same stop.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "construct/tile_set.h"
#include "grow/growth.h"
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
      const TileIndex index(BuildTileSet(machine, layout));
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

// Every placement as an observer of every site is told of it.
class PlacementLog final : public GrowthObserver {
 public:
  struct Told {
    std::int64_t x, y;
    std::uint32_t tile;
    bool operator==(const Told&) const = default;
  };
  void Placed(const Assembly& assembly, std::int64_t x, std::int64_t y,
              std::uint32_t tile) override {
    if (assembly.At(x, y) != tile + 1) ++unlike;
    told.push_back({x, y, tile});
  }
  void Removed(const Assembly&, std::int64_t, std::int64_t, std::uint32_t) override { ++removed; }
  std::vector<Told> told;
  std::uint64_t unlike = 0;  // told of a tile the assembly did not show then
  std::uint64_t removed = 0;
};

// An observer of every site is told of every tile the abstract model
// places, as the assembly shows it, in the same order on one thread and on
// several, and changes nothing of the growth.
TEST(GrowthThreadsTest, ObserversAreToldOfEveryTileInOneOrderOnAnyThreads) {
  std::ostringstream console;
  const TuringMachine machine =
      LoadCheckedDefinition(console, std::string(BRICKWEAVE_EXAMPLES_DIR) + "/odd.tm");
  for (const Layout layout : {Layout(Layout::kRotated), Layout(Layout::kQuadrant)}) {
    SCOPED_TRACE(layout.Name());
    const TileIndex index(BuildTileSet(machine, layout));
    std::uint32_t seed = 0;
    ASSERT_TRUE(index.Find("SEED", seed));
    GrowthOptions options;
    options.maxTiles = 40'000;
    const Grown plain = GrowWith(index, seed, layout.SeedX(), layout.SeedY(), 12, options, 1);
    std::vector<PlacementLog::Told> first;
    for (const auto& [threads, handBackEvery] : {std::pair{1u, 0u}, std::pair{4u, 997u}}) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      PlacementLog log;
      options.observers = {&log};
      options.handBackEvery = handBackEvery;
      const Grown watched =
          GrowWith(index, seed, layout.SeedX(), layout.SeedY(), 12, options, threads);
      ExpectSameGrowth(plain, watched);
      EXPECT_EQ(log.told.size(), watched.assembly.Placed());
      EXPECT_EQ(log.unlike, 0u);
      EXPECT_EQ(log.removed, 0u);
      if (first.empty()) {
        first = log.told;
      } else {
        EXPECT_TRUE(log.told == first);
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

// Tile sets that grow thin shapes without end: a line, a staircase, a comb
// whose every 40th tile starts a tooth north, and a spiral whose loops
// touch (cooperative glues of strength 1 at temperature 2).
TileList Shape(const std::string& shape) {
  TileList tiles;
  // Sides north, east, south, west: "glue:strength", or "" for none.
  const auto add = [&tiles](const std::string& name, std::vector<std::string> sides) {
    Tile tile(name);
    for (int side = 0; side < 4; ++side) {
      const std::string& glue = sides[static_cast<std::size_t>(side)];
      if (glue.empty()) {
        tile.SetSide(static_cast<SideIndex>(side), "-99", 0);
      } else {
        tile.SetSide(static_cast<SideIndex>(side), glue.substr(0, glue.size() - 2),
                     glue.back() - '0');
      }
    }
    tiles.push_back(tile);
  };
  if (shape == "line") {
    add("L", {"", "h:2", "", "h:2"});
  } else if (shape == "diagonal") {
    add("A", {"", "p:2", "q:2", ""});
    add("B", {"q:2", "", "", "p:2"});
  } else if (shape == "comb") {
    for (int i = 0; i < 40; ++i) {
      add("B" + std::to_string(i), {i == 0 ? "t:2" : "", "b" + std::to_string((i + 1) % 40) + ":2",
                                    "", "b" + std::to_string(i) + ":2"});
    }
    add("T", {"t:2", "", "t:2", ""});
  } else {
    // Each direction's forward, back, inner and outer sides, and the next
    // direction's name, forward and outer sides (north 0, east 1, south 2,
    // west 3). An arm binds back and in; the tile before a corner faces the
    // inner loop's corner; the corner binds strongly to it.
    const struct {
      const char* d;
      int forward, back, in, out;
      const char* next;
      int nextForward, nextOut;
    } kTurns[] = {{"e", 1, 3, 0, 2, "n", 0, 1},
                  {"n", 0, 2, 3, 1, "w", 3, 0},
                  {"w", 3, 1, 2, 0, "s", 2, 3},
                  {"s", 2, 0, 1, 3, "e", 1, 2}};
    for (const auto& t : kTurns) {
      const std::string d = t.d;
      std::vector<std::string> sides(4);
      sides[t.back] = sides[t.forward] = "a" + d + ":1";
      sides[t.in] = sides[t.out] = "i" + d + ":1";
      add("A" + d, sides);
      sides[t.in] = "p" + d + ":1";
      sides[t.forward] = "c" + d + ":2";
      add("P" + d, sides);
      sides.assign(4, "");
      sides[t.back] = "c" + d + ":2";
      sides[t.nextForward] = "a" + std::string(t.next) + ":1";
      sides[t.out] = "p" + d + ":1";
      sides[t.nextOut] = "i" + std::string(t.next) + ":1";
      add("C" + d, sides);
    }
    // The first loop, around the seed (the first tile), in strong glues.
    add("S0", {"", "s1:2", "ie:1", ""});
    add("S1", {"s2:2", "in:1", "pe:1", "s1:2"});
    add("S2", {"iw:1", "pn:1", "s2:2", "s3:2"});
    add("S3", {"iw:1", "s3:2", "", "s4:2"});
    add("S4", {"pw:1", "s4:2", "s5:2", "is:1"});
    add("S5", {"s5:2", "", "s6:2", "is:1"});
    add("S6", {"s6:2", "ae:1", "ie:1", "ps:1"});
    std::rotate(tiles.begin(), tiles.end() - 7, tiles.end());
  }
  return tiles;
}

// Blocks that no open site needs are packed away and made again when tiles
// come next to them; none of it shows in the growth. The thin shapes from a
// block corner and from inside a block, the examples and random glues, with
// the grid tidied from the first tiles on, on one thread, on several, and in
// random order (against the same order untidied).
TEST(GrowthThreadsTest, PackedBlocksDoNotChangeTheGrowth) {
  struct Case {
    std::string name;
    TileIndex index;
    std::uint32_t seed;
    std::int64_t x, y;
    std::uint64_t values;
    std::uint64_t maxTiles;
  };
  std::vector<Case> cases;
  for (const char* shape : {"line", "diagonal", "comb", "spiral"}) {
    for (const auto& [x, y] : {std::pair{64, -32}, std::pair{-37, 45}}) {
      cases.push_back({std::string(shape) + " from " + std::to_string(x) + "," + std::to_string(y),
                       TileIndex(Shape(shape)), 0, x, y, 0, 60'000});
    }
  }
  for (const char* example : {"odd.tm", "palindromes.tm"}) {
    std::ostringstream console;
    const TuringMachine machine =
        LoadCheckedDefinition(console, std::string(BRICKWEAVE_EXAMPLES_DIR "/") + example);
    for (const Layout layout : Layout::kAll) {
      TileIndex index(BuildTileSet(machine, layout));
      std::uint32_t seed = 0;
      ASSERT_TRUE(index.Find("SEED", seed));
      cases.push_back({std::string(example) + " " + layout.Name(), std::move(index), seed,
                       layout.SeedX(), layout.SeedY(), 12, 40'000});
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrowthOptions options;
    options.maxTiles = c.maxTiles;
    const Grown one = GrowWith(c.index, c.seed, c.x, c.y, c.values, options, 1);
    EXPECT_EQ(one.assembly.Placed(), c.values == 0 ? c.maxTiles : one.assembly.Placed());
    options.tidyStep = 1;
    for (const unsigned threads : {1u, 4u}) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      ExpectSameGrowth(one, GrowWith(c.index, c.seed, c.x, c.y, c.values, options, threads));
    }
    options.randomOrder = true;
    options.tidyStep = GrowthOptions{}.tidyStep;
    const Grown random = GrowWith(c.index, c.seed, c.x, c.y, c.values, options, 1);
    options.tidyStep = 1;
    SCOPED_TRACE("random order");
    ExpectSameGrowth(random, GrowWith(c.index, c.seed, c.x, c.y, c.values, options, 1));
  }
}

// A thin shape holds its tiles in a few bytes each once tidied, where its
// blocks would hold some 74 to 150 bytes a tile, and its bounding box is
// found across the packed blocks.
TEST(GrowthThreadsTest, ThinShapesArePackedSmall) {
  for (const char* shape : {"line", "diagonal", "comb", "spiral"}) {
    SCOPED_TRACE(shape);
    const TileIndex index(Shape(shape));
    GrowthOptions options;
    options.maxTiles = 200'000;
    options.tidyStep = 1;
    const Grown grown = GrowWith(index, 0, 64, -32, 0, options, 1);
    ASSERT_EQ(grown.assembly.Placed(), options.maxTiles);
    EXPECT_LT(grown.assembly.StoredBytes(), 16 * options.maxTiles);
  }
  const TileIndex line(Shape("line"));
  GrowthOptions options;
  options.maxTiles = 100'000;
  options.tidyStep = 1;
  const Grown grown = GrowWith(line, 0, -5, 7, 0, options, 1);
  // Level by level, east first: 50,000 tiles east of the seed.
  EXPECT_EQ(grown.assembly.MinX(), -5 - 49'999);
  EXPECT_EQ(grown.assembly.MaxX(), -5 + 50'000);
  EXPECT_EQ(grown.assembly.MinY(), 7);
  EXPECT_EQ(grown.assembly.MaxY(), 7);
  EXPECT_EQ(grown.assembly.At(-5 - 30'000, 7), 1u);
  EXPECT_EQ(grown.assembly.At(-5 - 30'000, 8), Assembly::kEmpty);
  EXPECT_EQ(grown.assembly.At(-5 + 50'001, 7), Assembly::kEmpty);
}

}  // namespace
}  // namespace brickweave
