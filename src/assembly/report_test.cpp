#include "assembly/report.h"

#include <gtest/gtest.h>

#include <cmath>

namespace brickweave {
namespace {

TEST(ReportTest, TablePadsColumnsAndAlignsNumbers) {
  const Table table{{"n", "answer", "steps"},
                    {true, false, true},
                    {{"0", "reject", "3"}, {"10", "moves left off the tape at step 3", "12"}}};
  EXPECT_EQ(FormatTable(table),
            " n  answer                             steps\n"
            " 0  reject                                 3\n"
            "10  moves left off the tape at step 3     12\n");
}

TEST(ReportTest, CsvQuotesOnlyWhatNeedsIt) {
  const Table table{{"n", "machine"}, {}, {{"1", "stuck in q,1 on '\"'"}, {"2", "accept"}}};
  EXPECT_EQ(FormatCsv(table), "n,machine\n1,\"stuck in q,1 on '\"\"'\"\n2,accept\n");
}

TEST(ReportTest, Thousands) {
  EXPECT_EQ(WithThousands(0), "0");
  EXPECT_EQ(WithThousands(999), "999");
  EXPECT_EQ(WithThousands(1000), "1,000");
  EXPECT_EQ(WithThousands(18342), "18,342");
  EXPECT_EQ(WithThousands(20000000), "20,000,000");
}

TEST(ReportTest, RoughCountKeepsTwoDigitsAndNamesLargeOnes) {
  struct Case {
    double n;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {47, "47"},
      {918'372, "920,000"},
      {999'999, "1 million"},
      {1.04e7, "10 million"},
      {1.398'697'790e9, "1.4 billion"},
      {2.5e13, "25 trillion"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RoughCount(c.n), c.text);
  }
}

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
