#include "grow/growth.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace brickweave {
namespace {

struct Glue {
  const char* label = "-99";
  std::int32_t strength = 0;
};

Tile MakeTile(const std::string& name, Glue north, Glue east, Glue south, Glue west,
              const std::string& colour = "") {
  Tile tile(name);
  tile.label = name;
  tile.colour = colour;
  tile.SetSide(kNorth, north.label, north.strength);
  tile.SetSide(kEast, east.label, east.strength);
  tile.SetSide(kSouth, south.label, south.strength);
  tile.SetSide(kWest, west.label, west.strength);
  return tile;
}

// A grown assembly with everything needed to look at it.
struct Grown {
  TileIndex index;
  Assembly assembly;
  GrowthReport report;

  // The name of the tile at (x, y), or "" for an empty site.
  std::string NameAt(std::int64_t x, std::int64_t y) const {
    const std::uint32_t cell = assembly.At(x, y);
    return cell == Assembly::kEmpty ? "" : index.TileAt(cell - 1).name;
  }
};

// Grows from the first tile of the set, placed at (0, 0), with no results to
// wait for.
Grown GrowSet(TileList tiles, GrowthOptions options = {}) {
  Grown grown{TileIndex(std::move(tiles)), {}, {}};
  ResultWatch watch(Layout::kUnknown, 0, 0, 0, grown.index);
  grown.report = Grow(grown.index, 0, 0, 0, options, grown.assembly, watch);
  return grown;
}

// The bounded L-shaped binary counter: a row of `width` zero tiles east of
// the seed and a column of `height` tiles north of it that feed a carry of 1
// into every row. A rule tile binds cooperatively to the bit below and the
// carry from the west, so row y holds y in binary, lowest bit at x = 1.
TileList Counter(int width, int height, bool withCarryOutOfOne = true) {
  TileList tiles;
  tiles.push_back(MakeTile("seed", {"k1", 2}, {"r1", 2}, {}, {}));
  for (int x = 1; x <= width; ++x) {
    const std::string west = "r" + std::to_string(x);
    const std::string east = x < width ? "r" + std::to_string(x + 1) : "-99";
    tiles.push_back(
        MakeTile(west, {"0", 1}, {east.c_str(), x < width ? 2 : 0}, {}, {west.c_str(), 2}));
  }
  for (int y = 1; y <= height; ++y) {
    const std::string south = "k" + std::to_string(y);
    const std::string north = y < height ? "k" + std::to_string(y + 1) : "-99";
    tiles.push_back(
        MakeTile(south, {north.c_str(), y < height ? 2 : 0}, {"c1", 1}, {south.c_str(), 2}, {}));
  }
  for (int bit = 0; bit < 2; ++bit) {
    for (int carry = 0; carry < 2; ++carry) {
      if (bit == 1 && carry == 1 && !withCarryOutOfOne) continue;
      const std::string sum = std::to_string(bit ^ carry);
      const std::string carryOut = "c" + std::to_string(bit & carry);
      const std::string carryIn = "c" + std::to_string(carry);
      tiles.push_back(MakeTile("rule" + std::to_string(bit) + std::to_string(carry),
                               {sum.c_str(), 1}, {carryOut.c_str(), 1}, {bit ? "1" : "0", 1},
                               {carryIn.c_str(), 1}));
    }
  }
  return tiles;
}

TEST(GrowthTest, FiniteLineEndsWhereItsGluesEnd) {
  const Grown grown =
      GrowSet({MakeTile("s", {}, {"a", 2}, {}, {}), MakeTile("A", {}, {"b", 2}, {}, {"a", 2}),
               MakeTile("B", {}, {}, {}, {"b", 2})});
  EXPECT_EQ(grown.report.stop, GrowthStop::kNothingAttaches);
  EXPECT_EQ(grown.assembly.Placed(), 3u);
  EXPECT_EQ(grown.NameAt(0, 0), "s");
  EXPECT_EQ(grown.NameAt(1, 0), "A");
  EXPECT_EQ(grown.NameAt(2, 0), "B");
  EXPECT_EQ(grown.report.competingCount + grown.report.mismatchCount, 0u);
}

TEST(GrowthTest, TemperatureDecidesBetweenOneStrongAndOneWeakGlue) {
  // A strength-1 glue alone holds at temperature 1, not at 2.
  const TileList line = {MakeTile("s", {}, {"a", 1}, {}, {}), MakeTile("A", {}, {}, {}, {"a", 1})};
  GrowthOptions options;
  EXPECT_EQ(GrowSet(line, options).assembly.Placed(), 1u);
  options.temperature = 1;
  EXPECT_EQ(GrowSet(line, options).assembly.Placed(), 2u);
}

TEST(GrowthTest, StopsAtTheTileLimit) {
  GrowthOptions options;
  options.maxTiles = 1000;
  const Grown grown = GrowSet(
      {MakeTile("s", {}, {"a", 2}, {}, {}), MakeTile("A", {}, {"a", 2}, {}, {"a", 2})}, options);
  EXPECT_EQ(grown.report.stop, GrowthStop::kTileLimit);
  EXPECT_EQ(grown.assembly.Placed(), 1000u);
  EXPECT_EQ(grown.NameAt(999, 0), "A");
}

TEST(GrowthTest, LineStopsAtTheEdgeOfTheGrid) {
  // Sites are 32-bit: the line ends at the last one instead of wrapping round.
  const std::int64_t x = std::numeric_limits<std::int32_t>::max() - 5;
  TileIndex index({MakeTile("s", {}, {"a", 2}, {}, {}), MakeTile("A", {}, {"a", 2}, {}, {"a", 2})});
  Assembly assembly;
  ResultWatch watch(Layout::kUnknown, x, 0, 0, index);
  const GrowthReport report = Grow(index, 0, x, 0, GrowthOptions{}, assembly, watch);
  EXPECT_EQ(report.stop, GrowthStop::kNothingAttaches);
  EXPECT_EQ(assembly.Placed(), 6u);
  EXPECT_EQ(assembly.MaxX(), std::numeric_limits<std::int32_t>::max());
}

TEST(GrowthTest, NoTileIsPlacedOutsideTheBox) {
  // A square of tiles that would fill the plane stops at the board's edge on
  // every side, the seed off the box's middle.
  const TileList plane = {MakeTile("s", {"v", 2}, {"h", 2}, {"v", 2}, {"h", 2})};
  GrowthOptions options;
  options.box = GrowthOptions::Box{-2, 5, -3, 1};
  const Grown grown = GrowSet(plane, options);
  EXPECT_EQ(grown.report.stop, GrowthStop::kNothingAttaches);
  EXPECT_EQ(grown.assembly.Placed(), 8u * 5u);
  EXPECT_EQ(grown.assembly.MinX(), -2);
  EXPECT_EQ(grown.assembly.MaxX(), 5);
  EXPECT_EQ(grown.assembly.MinY(), -3);
  EXPECT_EQ(grown.assembly.MaxY(), 1);
  // A box of one cell holds the seed alone.
  options.box = GrowthOptions::Box{0, 0, 0, 0};
  EXPECT_EQ(GrowSet(plane, options).assembly.Placed(), 1u);
}

TEST(GrowthTest, GrowsFromEverySeedTogether) {
  // Two lines, one from each seed; a seed on a filled cell is left out, and
  // one outside the box too.
  const TileList tiles = {MakeTile("s", {}, {"a", 2}, {}, {}),
                          MakeTile("A", {}, {"b", 2}, {}, {"a", 2}),
                          MakeTile("t", {}, {"c", 2}, {}, {}), MakeTile("C", {}, {}, {}, {"c", 2})};
  GrowthOptions options;
  options.moreSeeds = {{2, 0, 5}, {3, 0, 0}, {2, 0, 99}};
  options.box = GrowthOptions::Box{-10, 10, -10, 10};
  const Grown grown = GrowSet(tiles, options);
  EXPECT_EQ(grown.assembly.Placed(), 4u);
  EXPECT_EQ(grown.NameAt(0, 0), "s");
  EXPECT_EQ(grown.NameAt(1, 0), "A");
  EXPECT_EQ(grown.NameAt(0, 5), "t");
  EXPECT_EQ(grown.NameAt(1, 5), "C");
}

TEST(GrowthTest, SeedBeyondTheGrid) {
  // Only a seed may stand beyond 32 bits; a line from there grows only once
  // it is back inside.
  constexpr std::int64_t kOutEast = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 2;
  constexpr std::int64_t kOutWest = std::int64_t{std::numeric_limits<std::int32_t>::min()} - 1;
  struct Case {
    const char* name;
    std::int64_t seedX;
    bool growsEast;
    std::uint64_t placed;
  };
  const Case cases[] = {
      {"east of the grid, growing further east", kOutEast, true, 1},
      {"east of the grid, next site also beyond", kOutEast, false, 1},
      {"west of the grid, growing into it", kOutWest, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Glue a{"a", 2};
    TileIndex index({MakeTile("s", {}, c.growsEast ? a : Glue{}, {}, c.growsEast ? Glue{} : a),
                     MakeTile("A", {}, a, {}, a)});
    Assembly assembly;
    ResultWatch watch(Layout::kUnknown, c.seedX, 0, 0, index);
    GrowthOptions options;
    options.maxTiles = 5;
    Grow(index, 0, c.seedX, 0, options, assembly, watch);
    EXPECT_EQ(assembly.Placed(), c.placed);
    EXPECT_EQ(assembly.MinX(), c.seedX);
  }
}

TEST(GrowthTest, LineOfMoreTileTypesThanSixteenBitsHold) {
  // Each type binds only to the next, so the line holds every type once and
  // the last ones need 32-bit cells.
  constexpr int kTypes = 66'000;
  TileList tiles;
  for (int i = 0; i < kTypes; ++i) {
    const std::string west = "g" + std::to_string(i);
    const std::string east = i + 1 < kTypes ? "g" + std::to_string(i + 1) : "-99";
    tiles.push_back(MakeTile("t" + std::to_string(i), {}, {east.c_str(), i + 1 < kTypes ? 2 : 0},
                             {}, {i > 0 ? west.c_str() : "-99", i > 0 ? 2 : 0}));
  }
  const Grown grown = GrowSet(std::move(tiles));
  EXPECT_EQ(grown.report.stop, GrowthStop::kNothingAttaches);
  EXPECT_EQ(grown.assembly.Placed(), static_cast<std::uint64_t>(kTypes));
  EXPECT_EQ(grown.NameAt(1, 0), "t1");
  EXPECT_EQ(grown.NameAt(kTypes - 1, 0), "t" + std::to_string(kTypes - 1));
}

TEST(GrowthTest, StopsWhenEveryResultIsPresent) {
  // The rotated layout reads the result for n at (n, 0), east of the seed at
  // (-1, 0).
  TileIndex index({MakeTile("SEED", {}, {"a", 2}, {}, {}),
                   MakeTile("R", {}, {"a", 2}, {}, {"a", 2}, "RGB(255,0,0)")});
  Assembly assembly;
  ResultWatch watch(Layout::kRotated, -1, 0, 5, index);
  const GrowthReport report = Grow(index, 0, -1, 0, GrowthOptions{}, assembly, watch);
  EXPECT_EQ(report.stop, GrowthStop::kResultsComplete);
  EXPECT_EQ(assembly.Placed(), 6u);
  EXPECT_EQ(watch.Found(), 5u);
  EXPECT_EQ(watch.ResultX(4), 4);
}

TEST(GrowthTest, LShapedBinaryCounterCounts) {
  const int width = 4;
  const int height = 20;
  const Grown grown = GrowSet(Counter(width, height));
  EXPECT_EQ(grown.report.stop, GrowthStop::kNothingAttaches);
  EXPECT_EQ(grown.assembly.Placed(),
            static_cast<std::uint64_t>(1 + width + height + width * height));
  EXPECT_EQ(grown.report.competingCount, 0u);
  EXPECT_EQ(grown.report.mismatchCount, 0u);
  for (int y = 1; y <= height; ++y) {
    for (int x = 1; x <= width; ++x) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      const std::uint32_t cell = grown.assembly.At(x, y);
      ASSERT_NE(cell, Assembly::kEmpty);
      EXPECT_EQ(grown.index.TileAt(cell - 1).sides[kNorth].label,
                std::to_string((y >> (x - 1)) & 1));
    }
  }
}

TEST(GrowthTest, CounterWithoutATileStalls) {
  // Without the rule for a carry into a 1, row 2 (1 + 1) cannot start.
  const Grown grown = GrowSet(Counter(4, 20, false));
  EXPECT_EQ(grown.report.stop, GrowthStop::kNothingAttaches);
  EXPECT_EQ(grown.NameAt(1, 1), "rule01");
  EXPECT_EQ(grown.NameAt(1, 2), "");
  EXPECT_EQ(grown.assembly.Placed(), 1u + 4 + 20 + 4);
}

TEST(GrowthTest, CompetingAttachmentIsReported) {
  const Grown grown =
      GrowSet({MakeTile("s", {}, {"a", 2}, {}, {}), MakeTile("first", {}, {}, {}, {"a", 2}),
               MakeTile("second", {"x", 1}, {}, {}, {"a", 2})});
  ASSERT_EQ(grown.report.competingCount, 1u);
  const CompetingAttachment& c = grown.report.competing[0];
  EXPECT_EQ(c.x, 1);
  EXPECT_EQ(c.y, 0);
  EXPECT_EQ(grown.index.TileAt(c.placed).name, "first");
  EXPECT_EQ(grown.index.TileAt(c.other).name, "second");
  EXPECT_EQ(c.candidates, 2u);
  EXPECT_EQ(grown.NameAt(1, 0), "first");
}

TEST(GrowthTest, MismatchesAreReported) {
  // C attaches above A by its strong south glue; its west side then faces
  // B's east side.
  struct Case {
    const char* name;
    Glue cWest;
    std::uint64_t mismatches;
    std::uint64_t strengths;
  };
  const Case cases[] = {
      {"different glues", {"z", 1}, 1, 0},
      {"same glue, other strength", {"y", 2}, 0, 1},
      {"glue against no glue", {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Grown grown = GrowSet(
        {MakeTile("s", {"b", 2}, {"a", 2}, {}, {}), MakeTile("A", {"x", 2}, {}, {}, {"a", 2}),
         MakeTile("B", {}, {"y", 1}, {"b", 2}, {}), MakeTile("C", {}, {}, {"x", 2}, c.cWest)});
    EXPECT_EQ(grown.NameAt(1, 1), "C");
    EXPECT_EQ(grown.report.mismatchCount, c.mismatches);
    EXPECT_EQ(grown.report.strengthCount, c.strengths);
    ASSERT_EQ(grown.report.mismatches.size(), c.mismatches + c.strengths);
    if (!grown.report.mismatches.empty()) {
      // Reported by whichever of the two came second.
      const Mismatch& m = grown.report.mismatches[0];
      const std::string placed = grown.index.TileAt(m.placed).name;
      EXPECT_EQ(placed + grown.index.TileAt(m.neighbour).name, placed == "C" ? "CB" : "BC");
      EXPECT_EQ(m.x, placed == "C" ? 1 : 0);
      EXPECT_EQ(m.y, 1);
      EXPECT_EQ(m.side, placed == "C" ? kWest : kEast);
    }
  }
}

TEST(GrowthTest, RandomOrderGrowsTheSameTiles) {
  const Grown queue = GrowSet(Counter(6, 40));
  for (std::uint64_t seed : {1u, 2u, 99u}) {
    SCOPED_TRACE(seed);
    GrowthOptions options;
    options.randomOrder = true;
    options.randomSeed = seed;
    const Grown random = GrowSet(Counter(6, 40), options);
    EXPECT_EQ(random.assembly.Placed(), queue.assembly.Placed());
    for (std::int64_t y = 0; y <= 40; ++y) {
      for (std::int64_t x = 0; x <= 6; ++x) EXPECT_EQ(random.NameAt(x, y), queue.NameAt(x, y));
    }
  }
}

TEST(GrowthTest, WideCellsGrowTheSameTiles) {
  // Tile types that never attach push the ids past what 16-bit cells hold.
  TileList tiles = Counter(6, 40);
  for (int i = 0; i < 70'000; ++i) {
    tiles.push_back(MakeTile("unused" + std::to_string(i), {}, {}, {"nowhere", 2}, {}));
  }
  const Grown narrow = GrowSet(Counter(6, 40));
  const Grown wide = GrowSet(tiles);
  EXPECT_EQ(wide.assembly.Placed(), narrow.assembly.Placed());
  for (std::int64_t y = 0; y <= 40; ++y) {
    for (std::int64_t x = 0; x <= 6; ++x) EXPECT_EQ(wide.NameAt(x, y), narrow.NameAt(x, y));
  }
}

TEST(GrowthTest, ProgressComesEveryStepOfPlacementsUpToTheTileLimit) {
  // The counter grows 7 tiles a row, far past every limit here.
  struct Case {
    std::uint64_t maxTiles;
    std::vector<std::uint64_t> reported;
  };
  const Case cases[] = {
      {100'000, {65'536}},
      {131'072, {65'536, 131'072}},  // the last tile placed is also a step
      {131'073, {65'536, 131'072}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxTiles);
    std::vector<std::uint64_t> reported;
    GrowthOptions options;
    options.maxTiles = c.maxTiles;
    options.progress = [&reported](std::uint64_t placed, std::uint64_t) {
      reported.push_back(placed);
    };
    const Grown grown = GrowSet(Counter(6, 40'000), options);
    EXPECT_EQ(grown.report.stop, GrowthStop::kTileLimit);
    EXPECT_EQ(grown.assembly.Placed(), c.maxTiles);
    EXPECT_EQ(reported, c.reported);
  }
}

}  // namespace
}  // namespace brickweave
