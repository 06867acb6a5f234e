/*
 * Grows small tile sets with double tiles through Grow and compares the outcome with expected text
 * and report counts. GrowCase does the work for each test: it binds the doubles into an index,
 * grows a fresh assembly from the case's seeds and writes the occupied cells as one string. Each
 * test runs its cases under both values of DoubleBinding, since the two may end in different
 * assemblies from the same tiles.
 */
#include "grow/double_growth.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace brickweave {
namespace {

struct Glue {
  // A side written as {} keeps this label at strength 0, so it adds nothing towards the
  // temperature.
  const char* label = "-99";
  std::int32_t strength = 0;
};

// The glues come in the order north, east, south, west: in the cases a lone glue in the last place
// faces the tile's west neighbour.
Tile MakeTile(const std::string& name, Glue north, Glue east, Glue south, Glue west) {
  Tile tile(name);
  tile.SetSide(kNorth, north.label, north.strength);
  tile.SetSide(kEast, east.label, east.strength);
  tile.SetSide(kSouth, south.label, south.strength);
  tile.SetSide(kWest, west.label, west.strength);
  return tile;
}

// A tile set with double tiles grown from tile 0 at (0, 0) and the seeds
// of `more`, the tiles' places kept as ids.
struct Case {
  const char* what;
  TileList tiles;
  // Each entry holds two places in `tiles` and whether the pair is vertical. The first half is the
  // west or north one: {1, 2, true} puts tile 1 directly above tile 2.
  std::vector<DoubleTile> doubles;
  std::vector<GrowthOptions::SeedTile> more;
  std::optional<GrowthOptions::Box> box;
  // What each binding grows: "name x,y" of every cell, west to east, south
  // to north (the seeds included).
  std::string eachHalf;
  std::string bothHalves;
  std::uint32_t seed = 0;
};

struct Grown {
  std::string cells;
  GrowthReport report;
};

// The seeds and box of the case replace those in `options`; everything else there, such as
// maxTiles, stays as the caller set it. The default temperature is 2, so a glue of strength 2
// holds a tile alone, while glues of strength 1 need a second one.
Grown GrowCase(const Case& c, DoubleBinding binding, GrowthOptions options = {}) {
  TileIndex index(c.tiles, {}, true);
  index.SetDoubles(c.doubles, binding);
  options.moreSeeds = c.more;
  options.box = c.box;
  Assembly assembly;
  ResultWatch watch(Layout::kUnknown, 0, 0, 0, index);
  Grown grown;
  grown.report = Grow(index, c.seed, 0, 0, options, assembly, watch);
  // Only cells from -8 to 8 are read, so a tile beyond them would be missing from the string
  // without a failure. Rows run from the south up, which is why "s 0,-1" is listed before "s 0,0".
  for (std::int64_t y = -8; y <= 8; ++y) {
    for (std::int64_t x = -8; x <= 8; ++x) {
      const std::uint32_t cell = assembly.At(x, y);
      if (cell == Assembly::kEmpty) continue;
      if (!grown.cells.empty()) grown.cells += "; ";
      // A cell holds the tile's id plus one, hence the subtraction.
      grown.cells +=
          index.TileAt(cell - 1).name + " " + std::to_string(x) + "," + std::to_string(y);
    }
  }
  return grown;
}

// Each case as xgrow binds double tiles (either half on its own) and as
// rgrow does (both halves' outer sides together, at the first half's site).
TEST(DoubleGrowthTest, EachSimulatorsBindingGrowsAsItDoes) {
  // In the case with halves bound at 1 each, the seeds at (0, 0) and (0, -1) each offer "w" at
  // strength 1. Alone a half reaches 1, below 2; together they reach 1 + 1 = 2 and both attach. In
  // the board case maxX is 1, so the west half at x = 1 is inside and the east half at x = 2 is
  // not.
  const Case kCases[] = {
      {"a horizontal double tile east of the seed, its west half bound",
       {MakeTile("s", {}, {"a", 2}, {}, {}), MakeTile("W", {}, {}, {}, {"a", 2}),
        MakeTile("E", {}, {}, {}, {})},
       {{1, 2, false}},
       {},
       {},
       "s 0,0; W 1,0; E 2,0",
       "s 0,0; W 1,0; E 2,0"},
      {"halves bound at 1 each: rgrow adds them, xgrow asks each to hold alone",
       {MakeTile("s", {}, {"w", 1}, {}, {}), MakeTile("N", {}, {}, {}, {"w", 1}),
        MakeTile("S", {}, {}, {}, {"w", 1})},
       {{1, 2, true}},
       {{0, 0, -1}},
       {},
       "s 0,-1; s 0,0",
       "s 0,-1; S 1,-1; s 0,0; N 1,0"},
      {"a south half bound on its west side only: rgrow looks for none there",
       {MakeTile("s", {}, {"d", 2}, {}, {}), MakeTile("N", {}, {}, {}, {}),
        MakeTile("S", {}, {}, {}, {"d", 2})},
       {{1, 2, true}},
       {},
       {},
       "s 0,0; S 1,0; N 1,1",
       "s 0,0"},
      {"a vertical double on the east half of a horizontal one: rgrow weighs again only the "
       "sites around the first half",
       {MakeTile("s", {}, {"a", 2}, {}, {}), MakeTile("W", {}, {}, {}, {"a", 2}),
        MakeTile("E", {"v", 2}, {}, {}, {}), MakeTile("N", {}, {}, {}, {}),
        MakeTile("S", {}, {}, {"v", 2}, {})},
       {{1, 2, false}, {3, 4, true}},
       {},
       {},
       "s 0,0; W 1,0; E 2,0; S 2,1; N 2,2",
       "s 0,0; W 1,0; E 2,0"},
      {"the other half beyond the board: xgrow keeps it off, rgrow puts it in the border",
       {MakeTile("s", {}, {"a", 2}, {}, {}), MakeTile("W", {}, {}, {}, {"a", 2}),
        MakeTile("E", {}, {}, {}, {})},
       {{1, 2, false}},
       {},
       GrowthOptions::Box{-2, 1, -2, 2},
       "s 0,0",
       "s 0,0; W 1,0; E 2,0"},
      {"the other half's cell taken",
       {MakeTile("s", {}, {"a", 2}, {}, {}), MakeTile("W", {}, {}, {}, {"a", 2}),
        MakeTile("E", {}, {}, {}, {}), MakeTile("x", {}, {}, {}, {})},
       {{1, 2, false}},
       {{3, 2, 0}},
       {},
       "s 0,0; x 2,0",
       "s 0,0; x 2,0"},
      {"a seed that is a west half brings its east half",
       {MakeTile("W", {}, {}, {}, {}), MakeTile("E", {"n", 2}, {}, {}, {}),
        MakeTile("up", {}, {}, {"n", 2}, {})},
       {{0, 1, false}},
       {},
       {},
       "W 0,0; E 1,0; up 1,1",
       "W 0,0; E 1,0; up 1,1"},
      {"a seed that is an east half brings its west half",
       {MakeTile("E", {}, {}, {}, {}), MakeTile("W", {}, {}, {}, {})},
       {{1, 0, false}},
       {},
       {},
       "W -1,0; E 0,0",
       "W -1,0; E 0,0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Grown xgrow = GrowCase(c, DoubleBinding::kEachHalf);
    EXPECT_EQ(xgrow.cells, c.eachHalf);
    EXPECT_EQ(xgrow.report.stop, GrowthStop::kNothingAttaches);
    const Grown rgrow = GrowCase(c, DoubleBinding::kBothHalves);
    EXPECT_EQ(rgrow.cells, c.bothHalves);
    EXPECT_EQ(rgrow.report.stop, GrowthStop::kNothingAttaches);
  }
}

// Two double tiles fit east of the seed: the lower id takes the site and
// the other is told of; a half facing a neighbour's other glue is a
// mismatch, its own other half never.
TEST(DoubleGrowthTest, TellsOfCompetingTilesAndMismatches) {
  // Both W-E and V-F can bind to the seed's "a" at (1, 0). The further seed x stands at (2, 1), so
  // its south glue "o" meets the north glue "m" of E once that lands at (2, 0).
  const Case c{"",
               {MakeTile("s", {}, {"a", 2}, {}, {}), MakeTile("W", {}, {}, {}, {"a", 2}),
                MakeTile("E", {"m", 1}, {}, {}, {}), MakeTile("V", {}, {}, {}, {"a", 2}),
                MakeTile("F", {}, {}, {}, {}), MakeTile("x", {}, {}, {"o", 1}, {})},
               {{1, 2, false}, {3, 4, false}},
               {{5, 2, 1}},
               {},
               "",
               ""};
  for (const DoubleBinding binding : {DoubleBinding::kEachHalf, DoubleBinding::kBothHalves}) {
    const Grown grown = GrowCase(c, binding);
    EXPECT_EQ(grown.cells, "s 0,0; W 1,0; E 2,0; x 2,1");
    EXPECT_EQ(grown.report.competingCount, 1u);
    ASSERT_EQ(grown.report.competing.size(), 1u);
    // At (1, 0) tile 1 was placed and tile 3 also fitted, which makes 2 candidates.
    EXPECT_EQ(grown.report.competing[0], (CompetingAttachment{1, 0, 1, 3, 2}));
    EXPECT_EQ(grown.report.mismatchCount, 1u);
    ASSERT_EQ(grown.report.mismatches.size(), 1u);
    // A mismatch is kept at the tile placed second: x was there from the start, so it is E at (2,
    // 0), on its north side.
    EXPECT_EQ(grown.report.mismatches[0].x, 2);
    EXPECT_EQ(grown.report.mismatches[0].side, kNorth);
  }
}

TEST(DoubleGrowthTest, StopsAtTheTileLimit) {
  // A line of double tiles without end.
  const Case c{"",
               {MakeTile("s", {}, {"a", 2}, {}, {}), MakeTile("W", {}, {}, {}, {"a", 2}),
                MakeTile("E", {}, {"a", 2}, {}, {})},
               {{1, 2, false}},
               {},
               {},
               "",
               ""};
  GrowthOptions options;
  // Both halves count towards the limit: the seed and three double tiles make 1 + 3 * 2 = 7.
  options.maxTiles = 7;
  for (const DoubleBinding binding : {DoubleBinding::kEachHalf, DoubleBinding::kBothHalves}) {
    const Grown grown = GrowCase(c, binding, options);
    // Another W could still bind to the E at (6, 0), so the limit ends this growth and not a lack
    // of fitting tiles.
    EXPECT_EQ(grown.report.stop, GrowthStop::kTileLimit);
    EXPECT_EQ(grown.cells, "s 0,0; W 1,0; E 2,0; W 3,0; E 4,0; W 5,0; E 6,0");
  }
}

}  // namespace
}  // namespace brickweave
