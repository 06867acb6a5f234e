#include "grow/results.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

namespace brickweave {
namespace {

Tile Coloured(const std::string& name, const std::string& colour) {
  Tile tile(name);
  tile.colour = colour;
  return tile;
}

TEST(ResultsTest, LayoutFromTheSeedLine) {
  EXPECT_EQ(Layout::OfSeed(-1, 0), Layout::kRotated);
  EXPECT_EQ(Layout::OfSeed(0, 1), Layout::kUnrotated);
  EXPECT_EQ(Layout::OfSeed(0, 0), Layout::kQuadrant);
  EXPECT_EQ(Layout::OfSeed(1, 0), Layout::kUnknown);
}

TEST(ResultsTest, AnswerByColour) {
  EXPECT_EQ(AnswerOfTile(Coloured("a", "RGB(255,0,0)")), TileAnswer::kAccept);
  EXPECT_EQ(AnswerOfTile(Coloured("r", "RGB(100,100,100)")), TileAnswer::kReject);
  EXPECT_EQ(AnswerOfTile(Coloured("o", "RGB(0,0,255)")), TileAnswer::kOtherColour);
  EXPECT_EQ(AnswerOfTile(Coloured("none", "")), TileAnswer::kOtherColour);
}

TEST(ResultsTest, PositionsPerLayout) {
  const TileIndex index({Coloured("seed", ""), Coloured("r", "RGB(255,0,0)")});
  struct Case {
    const char* name;
    Layout layout;
    std::int64_t seedX, seedY;
    std::int64_t x, y;  // where the result for 2 stands
  };
  const Case cases[] = {
      {"unrotated: (0, -n)", Layout::kUnrotated, 0, 1, 0, -2},
      {"rotated: (n, 0)", Layout::kRotated, -1, 0, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Assembly assembly;
    ResultWatch watch(c.layout, c.seedX, c.seedY, 3, index);
    assembly.Place(c.seedX, c.seedY, 0);
    watch.Placed(assembly, c.seedX, c.seedY, 0);
    assembly.Place(c.x, c.y, 1);
    watch.Placed(assembly, c.x, c.y, 1);
    EXPECT_EQ(watch.Found(), 1u);
    EXPECT_EQ(watch.ResultTile(2), 2u);
    EXPECT_EQ(watch.ResultTile(0), Assembly::kEmpty);
    // A tile beyond the values asked for is not a result.
    const bool rotated = c.layout == Layout::kRotated;
    const std::int64_t beyondX = rotated ? c.x + 5 : c.x;
    const std::int64_t beyondY = rotated ? c.y : c.y - 5;
    assembly.Place(beyondX, beyondY, 1);
    watch.Placed(assembly, beyondX, beyondY, 1);
    EXPECT_EQ(watch.Found(), 1u);
  }
}

// In a layout scaled by k the results stand one site in k along the result
// line from the seed; the sites between are not results.
TEST(ResultsTest, ScaledLayoutReadsOneSiteInK) {
  const TileIndex index({Coloured("seed", ""), Coloured("r", "RGB(255,0,0)")});
  struct Case {
    const char* name;
    Layout layout;
    std::int64_t stepX, stepY;  // one site along the result line
  };
  const Case cases[] = {
      {"rotated at 2", Layout(Layout::kRotated).Scaled(2), 1, 0},
      {"unrotated at 3, offset (1, 2)", Layout(Layout::kUnrotated).Scaled(3, 1, 2), 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int64_t k = c.layout.Scale();
    Assembly assembly;
    ResultWatch watch(c.layout, c.layout.SeedX(), c.layout.SeedY(), 3, index);
    const auto place = [&](std::int64_t steps, std::uint32_t id) {
      const std::int64_t x = c.layout.SeedX() + steps * c.stepX;
      const std::int64_t y = c.layout.SeedY() + steps * c.stepY;
      assembly.Place(x, y, id);
      watch.Placed(assembly, x, y, id);
    };
    place(0, 0);
    for (std::int64_t steps = 1; steps < 3 * k; ++steps) place(steps, steps % k == 0 ? 1 : 0);
    EXPECT_EQ(watch.Found(), 2u);
    EXPECT_EQ(watch.ResultTile(0), 2u);
    EXPECT_EQ(watch.ResultTile(1), 2u);
    EXPECT_EQ(watch.ResultX(1), c.layout.SeedX() + 2 * k * c.stepX);
    EXPECT_EQ(watch.ResultY(1), c.layout.SeedY() + 2 * k * c.stepY);
    place(3 * k, 1);
    EXPECT_TRUE(watch.Done());
  }
  // The quadrant's seed row, read one site in k east of SEED and SEEDE.
  const Layout quadrant = Layout(Layout::kQuadrant).Scaled(2);
  Assembly assembly;
  ResultWatch watch(quadrant, 0, 0, 2, index);
  for (std::int64_t x = 0; x < 8; ++x) {
    const std::uint32_t id = x == 2 || x == 4 || x == 5 || x == 6 ? 1 : 0;
    assembly.Place(x, 0, id);
    watch.Placed(assembly, x, 0, id);
  }
  EXPECT_TRUE(watch.Done());
  EXPECT_EQ(watch.ResultX(0), 4);
  EXPECT_EQ(watch.ResultX(1), 6);
}

TEST(ResultsTest, QuadrantResultsAreTheColouredTilesInOrder) {
  // SEED (0, 0) and SEEDE (1, 0), then from x = 2: DROP, red, DROP, DROP,
  // grey, red. The red at x = 7 arrives before the gap at x = 4 closes.
  const TileIndex index({Coloured("SEED", ""), Coloured("DROP", ""),
                         Coloured("red", "RGB(255,0,0)"), Coloured("grey", "RGB(100,100,100)")});
  const std::uint32_t row[] = {0, 0, 1, 2, 1, 1, 3, 2};
  Assembly assembly;
  ResultWatch watch(Layout::kQuadrant, 0, 0, 3, index);
  for (std::int64_t x : {0, 1, 2, 3, 5, 6, 7}) {
    assembly.Place(x, 0, row[x]);
    watch.Placed(assembly, x, 0, row[x]);
  }
  EXPECT_EQ(watch.Found(), 1u);
  // The row is read up to the gap: only the red at x = 3 is a result yet.
  EXPECT_EQ(watch.FoundResults(), (std::vector<FoundResult>{{0, 3, 0}}));
  assembly.Place(4, 0, row[4]);
  watch.Placed(assembly, 4, 0, row[4]);
  EXPECT_TRUE(watch.Done());
  EXPECT_EQ(watch.FoundResults(), (std::vector<FoundResult>{{0, 3, 0}, {1, 6, 0}, {2, 7, 0}}));
  EXPECT_EQ(watch.ResultX(0), 3);
  EXPECT_EQ(watch.ResultX(1), 6);
  EXPECT_EQ(watch.ResultX(2), 7);
  EXPECT_EQ(watch.ResultTile(1), 4u);
}

// A result whose tile is removed is withdrawn, and found again, with the
// tile that now stands there, when a tile returns; a tile removed elsewhere
// (the seed, a site between results in a scaled layout, beyond the values
// asked for) withdraws nothing.
TEST(ResultsTest, RemovedResultTilesWithdrawTheirResults) {
  const TileIndex index({Coloured("seed", ""), Coloured("red", "RGB(255,0,0)"),
                         Coloured("grey", "RGB(100,100,100)")});
  struct Case {
    const char* name;
    Layout layout;
    std::int64_t stepX, stepY;  // one site along the result line
  };
  const Case cases[] = {
      {"unrotated", Layout(Layout::kUnrotated), 0, -1},
      {"rotated", Layout(Layout::kRotated), 1, 0},
      {"rotated at 2", Layout(Layout::kRotated).Scaled(2), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int64_t k = c.layout.Scale();
    const std::int64_t seedX = c.layout.SeedX();
    const std::int64_t seedY = c.layout.SeedY();
    Assembly assembly;
    ResultWatch watch(c.layout, seedX, seedY, 2, index);
    const auto site = [&](std::int64_t steps) {
      return std::pair{seedX + steps * c.stepX, seedY + steps * c.stepY};
    };
    const auto place = [&](std::int64_t steps, std::uint32_t id) {
      const auto [x, y] = site(steps);
      assembly.Place(x, y, id);
      watch.Placed(assembly, x, y, id);
    };
    const auto remove = [&](std::int64_t steps) {
      const auto [x, y] = site(steps);
      watch.Removed(assembly, x, y, assembly.Remove(x, y));
    };
    place(0, 0);
    for (std::int64_t steps = 1; steps <= 3 * k; ++steps) place(steps, steps % k == 0 ? 1 : 0);
    ASSERT_TRUE(watch.Done());
    // Not results: the seed, a site between two, the result of a value
    // not asked for.
    remove(0);
    if (k > 1) remove(1);
    remove(3 * k);
    EXPECT_EQ(watch.Found(), 2u);
    remove(k);
    EXPECT_EQ(watch.Found(), 1u);
    EXPECT_FALSE(watch.Done());
    EXPECT_EQ(watch.ResultTile(0), Assembly::kEmpty);
    EXPECT_EQ(watch.FoundResults(),
              (std::vector<FoundResult>{{1, site(2 * k).first, site(2 * k).second}}));
    // Removed twice over is withdrawn once.
    watch.Removed(assembly, site(k).first, site(k).second, 1);
    EXPECT_EQ(watch.Found(), 1u);
    place(k, 2);
    EXPECT_TRUE(watch.Done());
    EXPECT_EQ(watch.ResultTile(0), 3u);
    EXPECT_EQ(watch.ResultX(0), site(k).first);
    EXPECT_EQ(watch.ResultY(0), site(k).second);
  }
}

// The quadrant's results are the coloured tiles of the seed row read from
// the west: a tile removed from the row read so far, coloured or not,
// withdraws the results from there eastward, which are read again, as
// before, once the row closes; a tile removed beyond the row read so far
// withdraws nothing.
TEST(ResultsTest, QuadrantRowRemovedFromIsReadAgainFromTheGap) {
  // SEED, SEEDE, then DROP, red, DROP, grey, red, DROP, red.
  const TileIndex index({Coloured("SEED", ""), Coloured("DROP", ""),
                         Coloured("red", "RGB(255,0,0)"), Coloured("grey", "RGB(100,100,100)")});
  const std::uint32_t row[] = {0, 0, 1, 2, 1, 3, 2, 1, 2};
  Assembly assembly;
  ResultWatch watch(Layout::kQuadrant, 0, 0, 4, index);
  const auto place = [&](std::int64_t x, std::uint32_t id) {
    assembly.Place(x, 0, id);
    watch.Placed(assembly, x, 0, id);
  };
  const auto remove = [&](std::int64_t x) { watch.Removed(assembly, x, 0, assembly.Remove(x, 0)); };
  for (std::int64_t x = 0; x < 9; ++x) place(x, row[x]);
  ASSERT_TRUE(watch.Done());
  const std::vector<FoundResult> all{{0, 3, 0}, {1, 5, 0}, {2, 6, 0}, {3, 8, 0}};
  ASSERT_EQ(watch.FoundResults(), all);
  // The grey result at 5: the results from there on go.
  remove(5);
  EXPECT_EQ(watch.FoundResults(), (std::vector<FoundResult>{{0, 3, 0}}));
  EXPECT_FALSE(watch.Done());
  // A tile east of the gap, beyond the row read so far: nothing changes.
  remove(7);
  EXPECT_EQ(watch.Found(), 1u);
  place(7, row[7]);
  place(5, row[5]);
  EXPECT_EQ(watch.FoundResults(), all);
  // An uncoloured tile west of every result but the first.
  remove(4);
  EXPECT_EQ(watch.Found(), 1u);
  place(4, row[4]);
  EXPECT_EQ(watch.FoundResults(), all);
  // SEEDE is not in the row that is read.
  remove(1);
  EXPECT_EQ(watch.FoundResults(), all);
  EXPECT_TRUE(watch.Done());
}

TEST(ResultsTest, FarMoreValuesThanAGrowthReaches) {
  // -values may be any 64-bit number; only the results found take memory.
  const TileIndex index({Coloured("SEED", ""), Coloured("r", "RGB(255,0,0)")});
  const std::uint64_t values = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    Layout layout;
    std::int64_t seedX, seedY;
    std::int64_t x, y;  // where the result for 0 stands
  };
  for (const Case& c : {Case{Layout::kUnrotated, 0, 1, 0, 0}, Case{Layout::kRotated, -1, 0, 0, 0},
                        Case{Layout::kQuadrant, 0, 0, 2, 0}}) {
    SCOPED_TRACE(c.layout.Name());
    Assembly assembly;
    ResultWatch watch(c.layout, c.seedX, c.seedY, values, index);
    const auto place = [&](std::int64_t x, std::int64_t y, std::uint32_t id) {
      assembly.Place(x, y, id);
      watch.Placed(assembly, x, y, id);
    };
    place(c.seedX, c.seedY, 0);
    if (c.layout == Layout::kQuadrant) place(c.seedX + 1, c.seedY, 0);  // SEEDE
    place(c.x, c.y, 1);
    EXPECT_EQ(watch.Found(), 1u);
    EXPECT_EQ(watch.ResultTile(0), 2u);
    EXPECT_EQ(watch.ResultTile(values - 1), Assembly::kEmpty);
    EXPECT_FALSE(watch.Done());
  }
}

TEST(ResultsTest, UnknownLayoutWatchesNothing) {
  const TileIndex index({Coloured("seed", "")});
  const ResultWatch watch(Layout::kUnknown, 3, 3, 64, index);
  EXPECT_EQ(watch.Values(), 0u);
  EXPECT_FALSE(watch.Done());
}

}  // namespace
}  // namespace brickweave
