/*
 * Checks the parsing of sweeps and of Gmc settings, on both the values and the exact wording of
 * each refusal. The first test runs ParseSweep over a table; the second passes ParseGmc's result
 * through SweepPoints, since a tied Gmc gets its value only there.
 */
#include "kinetic/parameters.h"

#include <gtest/gtest.h>

namespace brickweave {
namespace {

TEST(KineticParameters, SweepsAndTheirFaults) {
  struct Case {
    const char* name;
    const char* text;
    bool aboveZero;
    // Left empty for a refused text, and also for a good one whose values are checked outside the
    // table.
    std::vector<double> values;
    const char* error;  // "" when it reads
  };
  const Case cases[] = {
      {"one value", "9.5", true, {9.5}, ""},
      {"last reached by rounding", "8:9:0.1", true, {}, ""},
      {"last not on a step", "8:9:0.4", true, {8, 8.4, 8.8}, ""},
      {"one point", "8:8:1", true, {8}, ""},
      {"zero allowed", "0", false, {0}, ""},
      {"zero refused", "0", true, {}, "needs a number above 0 or a sweep FIRST:LAST:STEP, not '0'"},
      {"negative",
       "-1",
       false,
       {},
       "needs a number of 0 or more or a sweep FIRST:LAST:STEP, not '-1'"},
      {"not a number",
       "ten",
       true,
       {},
       "needs a number above 0 or a sweep FIRST:LAST:STEP, not 'ten'"},
      {"trailing text",
       "10x",
       true,
       {},
       "needs a number above 0 or a sweep FIRST:LAST:STEP, not '10x'"},
      {"infinite", "inf", true, {}, "needs a number above 0 or a sweep FIRST:LAST:STEP, not 'inf'"},
      {"two parts", "8:12", true, {}, "needs a sweep FIRST:LAST:STEP of three numbers, not '8:12'"},
      {"four parts",
       "8:12:1:1",
       true,
       {},
       "needs a sweep FIRST:LAST:STEP of three numbers, not '8:12:1:1'"},
      {"backwards",
       "12:8:1",
       true,
       {},
       "needs a sweep whose LAST is not below its FIRST, not '12:8:1'"},
      {"zero step", "8:12:0", true, {}, "needs a sweep whose STEP is above 0, not '8:12:0'"},
      {"negative start",
       "-1:2:1",
       false,
       {},
       "needs a sweep that starts at a number of 0 or more, not '-1:2:1'"},
      {"too many points",
       "1:100000:1",
       true,
       {},
       "needs a sweep of at most 10,000 points, not '1:100000:1'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> values;
    EXPECT_EQ(ParseSweep(c.text, c.aboveZero, values), c.error);
    // "8:9:0.1" has no error and no listed values, so only its empty message is checked here.
    if (*c.error == '\0' && !c.values.empty()) {
      // Stops the test on a wrong count, as the loop below indexes both lists by the same number.
      ASSERT_EQ(values.size(), c.values.size());
      for (std::size_t i = 0; i < values.size(); ++i) EXPECT_DOUBLE_EQ(values[i], c.values[i]);
    }
  }
  // Eleven points, 8 to 9 with both ends, show that rounding in 1 / 0.1 does not lose LAST. The
  // last point is compared with a tolerance because it is computed as 8 + 10 * 0.1.
  std::vector<double> tenths;
  ASSERT_EQ(ParseSweep("8:9:0.1", true, tenths), "");
  EXPECT_EQ(tenths.size(), 11u);
  EXPECT_NEAR(tenths.back(), 9, 1e-9);
}

TEST(KineticParameters, GmcTiedToGseMakesEveryPoint) {
  GmcSetting gmc;
  ASSERT_EQ(ParseGmc("2gse-1", gmc), "");
  std::vector<KineticPoint> points = SweepPoints({8, 9}, gmc);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_DOUBLE_EQ(points[1].gse, 9);
  EXPECT_DOUBLE_EQ(points[1].gmc, 17);

  // D runs over 0.5 and 1, so at Gse 10 Gmc is 20 - 0.5 = 19.5 and then 20 - 1 = 19: it falls as D
  // grows.
  ASSERT_EQ(ParseGmc("2gse-0.5:1:0.5", gmc), "");
  points = SweepPoints({10}, gmc);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_DOUBLE_EQ(points[0].gmc, 19.5);
  EXPECT_DOUBLE_EQ(points[1].gmc, 19);

  ASSERT_EQ(ParseGmc("2gse+0.5", gmc), "");
  EXPECT_DOUBLE_EQ(SweepPoints({10}, gmc)[0].gmc, 20.5);
  ASSERT_EQ(ParseGmc("2gse", gmc), "");
  EXPECT_DOUBLE_EQ(SweepPoints({10}, gmc)[0].gmc, 20);

  // The same gmc was tied by the parse before, so this also shows that ParseGmc resets the
  // setting.
  ASSERT_EQ(ParseGmc("17:18:1", gmc), "");
  EXPECT_FALSE(gmc.tiedToGse);
  points = SweepPoints({8, 9}, gmc);
  // The order is (8, 17), (8, 18), (9, 17), (9, 18), so index 1 still has the first Gse.
  ASSERT_EQ(points.size(), 4u);  // Gse outer, Gmc inner
  EXPECT_DOUBLE_EQ(points[1].gse, 8);
  EXPECT_DOUBLE_EQ(points[1].gmc, 18);

  EXPECT_EQ(ParseGmc("2gse*1", gmc),
            "needs a number, a sweep FIRST:LAST:STEP, or 2gse-D, not '2gse*1'");
  // The second sign is refused before ParseSweep runs, hence a message other than the one for
  // "2gse-x", which ParseSweep turns down.
  EXPECT_EQ(ParseGmc("2gse--1", gmc),
            "needs 2gse-D or 2gse+D with D a number of 0 or more, not '2gse--1'");
  EXPECT_EQ(ParseGmc("2gse-x", gmc),
            "needs 2gse-D or 2gse+D with D a number of 0 or more or a sweep, not '2gse-x'");
}

}  // namespace
}  // namespace brickweave
