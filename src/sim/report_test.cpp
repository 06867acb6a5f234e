#include "sim/report.h"

#include <gtest/gtest.h>

#include <cmath>

namespace brickweave {
namespace {

TEST(ReportTest, TilesNeededGrowWithTheSquareOfTheRows) {
  // 1,050 tiles held 10 values and half the next: twice that, 21 values at
  // the same rows each, takes four times the tiles, or twice for a line.
  EXPECT_DOUBLE_EQ(TilesNeeded(1050, 10, 21, {}), 4200);
  EXPECT_DOUBLE_EQ(TilesNeeded(1050, 10, 21, {}, 1), 2100);
  // Later values of more rows cost more: of rows 1, 1, 2, 2, the first two
  // values and half the third hold 3 rows, all four 6: four times the tiles.
  const std::uint64_t rows[] = {1, 1, 2, 2};
  EXPECT_DOUBLE_EQ(TilesNeeded(500, 2, 4, rows), 2000);
  // Nothing found: nothing to scale from.
  EXPECT_EQ(TilesNeeded(20'000'000, 0, 64, {}), 0);
}

TEST(ReportTest, ShapeExponentFollowsHowTheTilesFillTheExtent) {
  EXPECT_DOUBLE_EQ(ShapeExponent(1000, 1000, 1), 1);     // a line
  EXPECT_DOUBLE_EQ(ShapeExponent(10'000, 100, 100), 2);  // a filled square
  EXPECT_DOUBLE_EQ(ShapeExponent(5'050, 100, 100), std::log(5'050.0) / std::log(100.0));
  EXPECT_DOUBLE_EQ(ShapeExponent(1, 1, 1), 2);  // nothing to tell from
}

}  // namespace
}  // namespace brickweave
