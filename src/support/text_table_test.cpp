/*
 * Compares the table and count functions with the exact text they should give, padding, quoting
 * and line ends included.
 */
#include "support/text_table.h"

#include <gtest/gtest.h>

namespace brickweave {
namespace {

TEST(TextTableTest, TablePadsColumnsAndAlignsNumbers) {
  // The first column takes its width from the cell "10", the last from its heading, so both
  // sources of a width are covered.
  const Table table{{"n", "answer", "steps"},
                    {true, false, true},
                    {{"0", "reject", "3"}, {"10", "moves left off the tape at step 3", "12"}}};
  EXPECT_EQ(FormatTable(table),
            " n  answer                             steps\n"
            " 0  reject                                 3\n"
            "10  moves left off the tape at step 3     12\n");
}

TEST(TextTableTest, CsvQuotesOnlyWhatNeedsIt) {
  // The alignment list may stay empty, as CSV does not use it.
  const Table table{{"n", "machine"}, {}, {{"1", "stuck in q,1 on '\"'"}, {"2", "accept"}}};
  EXPECT_EQ(FormatCsv(table), "n,machine\n1,\"stuck in q,1 on '\"\"'\"\n2,accept\n");
}

TEST(TextTableTest, Thousands) {
  EXPECT_EQ(WithThousands(0), "0");
  EXPECT_EQ(WithThousands(999), "999");
  EXPECT_EQ(WithThousands(1000), "1,000");
  EXPECT_EQ(WithThousands(18342), "18,342");
  EXPECT_EQ(WithThousands(20000000), "20,000,000");
}

TEST(TextTableTest, RoughCountKeepsTwoDigitsAndNamesLargeOnes) {
  struct Case {
    double n;
    const char* text;
  };
  // 999,999 reaches a million only by rounding, and 1.04e7 loses its decimal because scaled values
  // of ten or more are written without one.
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

}  // namespace
}  // namespace brickweave
