#include "kinetic/summary_series.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kinetic/summary_json.h"
#include "support/fatal.h"

namespace brickweave {
namespace {

// A kinetic point at Gse g with its wrong fraction and growth rate, each
// with an interval, or none as a run of one trial writes it.
PointSummary Point(double gse, double wrong, double rate, bool intervals = true) {
  PointSummary point;
  point.gse = gse;
  point.gmc = 2 * gse - 1;
  point.trials = intervals ? 100 : 1;
  point.wrong = {wrong, wrong / 2, wrong * 2, intervals};
  if (!intervals) point.wrong.low = point.wrong.high = wrong;
  point.growthRate = {rate, rate * 0.9, rate * 1.1, intervals};
  if (!intervals) point.growthRate.low = point.growthRate.high = rate;
  return point;
}

TileSetSummary Kinetic(const std::string& name, const std::string& variant,
                       std::vector<PointSummary> points) {
  TileSetSummary set;
  set.name = name;
  set.kinetic = true;
  set.sweep = points.size() > 1;
  set.points = std::move(points);
  if (!variant.empty()) set.proofread = TileSetSummary::Proofread{variant, 10, 10};
  return set;
}

// What -json writes reads back as the plot's points: a sweep's points in
// their order, a single point, and null interval ends as the value itself.
TEST(SummarySeries, ReadsTheSweepAndTheSinglePointThatJsonWrites) {
  const std::string text = FormatSummaryJson(
      {Kinetic("rotated", "2", {Point(9, 0.25, 0.03), Point(10, 0.125, 0.0125)})});
  const std::vector<SweepSeries> series = ReadSummarySeries("a.json", text);
  ASSERT_EQ(series.size(), 1u);
  EXPECT_EQ(series[0].name, "2\u00d72");
  ASSERT_EQ(series[0].points.size(), 2u);
  const SweepPoint& second = series[0].points[1];
  EXPECT_EQ(second.gse, 10);
  EXPECT_EQ(second.gmc, 19);
  EXPECT_EQ(second.trials, 100u);
  EXPECT_EQ(second.wrong, 0.125);
  EXPECT_EQ(second.wrongLow, 0.0625);
  EXPECT_EQ(second.wrongHigh, 0.25);
  EXPECT_EQ(second.rate, 0.0125);
  EXPECT_DOUBLE_EQ(second.rateHigh, 0.0125 * 1.1);

  const std::vector<SweepSeries> one = ReadSummarySeries(
      "b.json", FormatSummaryJson({Kinetic("t.tiles", "", {Point(8, 0.5, 2, false)})}));
  ASSERT_EQ(one.size(), 1u);
  ASSERT_EQ(one[0].points.size(), 1u);
  EXPECT_EQ(one[0].points[0].gse, 8);
  EXPECT_EQ(one[0].points[0].wrongLow, 0.5);
  EXPECT_EQ(one[0].points[0].wrongHigh, 0.5);
  EXPECT_EQ(one[0].points[0].rateLow, 2);
}

// The legend: each variant by its block, the tile set's name before it only
// where one summary holds several, a name given in place of both; abstract
// tile sets make no series.
TEST(SummarySeries, NamesEachSeries) {
  struct Case {
    const char* name;
    std::vector<TileSetSummary> sets;
    std::string given;
    std::vector<std::string> expected;
  };
  TileSetSummary abstract;
  abstract.name = "rotated";
  abstract.points = {PointSummary{}};
  const std::vector<Case> cases = {
      {"plain", {Kinetic("rotated", "", {Point(9, 0.1, 1)})}, "", {"plain"}},
      {"2x2", {Kinetic("rotated", "2", {Point(9, 0.1, 1)})}, "", {"2\u00d72"}},
      {"3x3", {Kinetic("rotated", "3", {Point(9, 0.1, 1)})}, "", {"3\u00d73"}},
      {"snaked", {Kinetic("rotated", "snaked", {Point(9, 0.1, 1)})}, "", {"snaked 2\u00d72"}},
      {"given name", {Kinetic("rotated", "2", {Point(9, 0.1, 1)})}, "blocks of 2", {"blocks of 2"}},
      {"one per layout",
       {Kinetic("rotated", "", {Point(9, 0.1, 1)}), Kinetic("norotate", "3", {Point(9, 0.1, 1)})},
       "",
       {"rotated, plain", "norotate, 3\u00d73"}},
      {"abstract passed over",
       {abstract, Kinetic("rotated", "2", {Point(9, 0.1, 1)})},
       "",
       {"2\u00d72"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> names;
    for (const SweepSeries& line :
         ReadSummarySeries("s.json", FormatSummaryJson(c.sets), c.given)) {
      names.push_back(line.name);
    }
    EXPECT_EQ(names, c.expected);
  }
}

// What is no kinetic summary is refused with the file's name and why.
TEST(SummarySeries, RefusesWhatIsNoKineticSummary) {
  TileSetSummary abstract;
  abstract.name = "rotated";
  abstract.points = {PointSummary{}};
  const std::string two = FormatSummaryJson(
      {Kinetic("rotated", "", {Point(9, 0.1, 1)}), Kinetic("norotate", "", {Point(9, 0.1, 1)})});
  struct Case {
    const char* name;
    std::string text;
    std::string given;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"not JSON", "{\"format\": 1,", "",
       "Error:  'x.json' is no JSON summary of brickweave-sim: "},
      {"another format", "{\"format\": 2, \"tile_sets\": []}", "",
       "Error:  'x.json' is no JSON summary of brickweave-sim: not of format 1\n"},
      {"no tile sets", "{\"format\": 1}", "",
       "Error:  'x.json' is no JSON summary of brickweave-sim: no \"tile_sets\"\n"},
      {"a point without its wrong fraction",
       "{\"format\": 1, \"tile_sets\": [{\"name\": \"r\", \"model\": \"kinetic\", \"params\": "
       "{\"gse\": 9, \"gmc\": 17}, \"trials\": 3}]}",
       "", "Error:  'x.json' is no JSON summary of brickweave-sim: no interval \"wrong\"\n"},
      {"abstract only", FormatSummaryJson({abstract}), "",
       "Error:  'x.json' holds no kinetic run\n"},
      {"a name for two", two, "mine",
       "Error:  'x.json' holds 2 kinetic tile sets; a name given to it names one\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ReadSummarySeries("x.json", c.text, c.given);
      ADD_FAILURE() << "not refused";
    } catch (const Fatal& fatal) {
      EXPECT_EQ(fatal.Message().substr(0, c.message.size()), c.message);
      if (c.message.back() == '\n') {
        EXPECT_EQ(fatal.Message(), c.message);
      }
    }
  }
}

// Runs made one point at a time join their variant's line, in the order the
// files came; a new name starts a line of its own after the others.
TEST(SummarySeries, JoinsSeriesOfOneName) {
  std::vector<SweepSeries> series;
  JoinSeries(series, {{"plain", {{8}}}, {"2\u00d72", {{8}}}});
  JoinSeries(series, {{"plain", {{9}}}});
  JoinSeries(series, {{"3\u00d73", {{9}}}, {"2\u00d72", {{10}, {9}}}});
  ASSERT_EQ(series.size(), 3u);
  auto gses = [](const SweepSeries& line) {
    std::vector<double> gse;
    for (const SweepPoint& point : line.points) gse.push_back(point.gse);
    return gse;
  };
  EXPECT_EQ(series[0].name, "plain");
  EXPECT_EQ(gses(series[0]), (std::vector<double>{8, 9}));
  EXPECT_EQ(series[1].name, "2\u00d72");
  EXPECT_EQ(gses(series[1]), (std::vector<double>{8, 10, 9}));
  EXPECT_EQ(series[2].name, "3\u00d73");
  EXPECT_EQ(gses(series[2]), (std::vector<double>{9}));
}

}  // namespace
}  // namespace brickweave
