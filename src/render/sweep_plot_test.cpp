/*
 * Checks the text of the SVG that SweepPlotSvg returns; nothing is rendered. The first test
 * compares a two-series sweep byte for byte with a golden file, so a change anywhere in that
 * drawing shows. The second runs a table of unusual inputs through the same function and looks for
 * fragments that must or must not occur, besides the frame every plot shares. Both build their
 * points mostly with At, which derives Gmc and the intervals from three numbers.
 */
#include "render/sweep_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace brickweave {
namespace {

// The search resumes one character after each hit, so overlapping occurrences count too: "aa" is
// found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// A point at Gse g, Gmc 2g - 1, 100 trials, its intervals 20 % either side.
SweepPoint At(double gse, double wrong, double rate) {
  // The values follow the order of SweepPoint's fields, nearly all doubles, so reordering those
  // would shift them unnoticed. The extra 0.01 gives a fraction of 0 the interval 0 to 0.01, a bar
  // for its hollow marker to carry.
  return {gse,  2 * gse - 1, 100,       wrong, wrong * 0.8, wrong * 1.2 + 0.01,
          rate, rate * 0.8,  rate * 1.2};
}

// The figure of a small sweep, byte for byte: two variants over three
// values of Gse, one of them with no wrong answer at one point, so that the
// axis is logarithmic and that point sits hollow on its edge.
TEST(SweepPlotTest, SmallSweepMatchesItsGoldenFile) {
  // The second series lists Gse 8, 10, 9, so the golden file also covers the sorting. Positive
  // values run from 0.004 * 0.8 = 0.0032 to 0.42 * 1.2 + 0.01 = 0.514, a factor of about 160, well
  // over the 20 that makes kAuto logarithmic.
  const std::vector<SweepSeries> series = {
      {"plain", {At(8, 0.42, 310), At(9, 0.19, 95.5), At(10, 0.11, 21)}},
      {"2\u00d72", {At(8, 0.021, 120), At(10, 0, 6.25), At(9, 0.004, 30)}},
  };
  const std::string svg = SweepPlotSvg(series, {});
  const std::string golden = BRICKWEAVE_TESTDATA_DIR "/sweep_plot_two_series.svg";
  std::ifstream in(golden, std::ios::binary);
  std::ostringstream expected;
  expected << in.rdbuf();
  // A golden file that cannot be opened reads as empty text and so fails here as well. The failure
  // names two files to compare instead of printing both documents.
  if (svg != expected.str()) {
    const std::string actual = ::testing::TempDir() + "sweep_plot_two_series.svg";
    std::ofstream(actual, std::ios::binary) << svg;
    ADD_FAILURE() << "differs from " << golden << "; this run's plot is in " << actual;
  }
}

TEST(SweepPlotTest, EdgeCasesGiveAWholeReadableFigure) {
  // Passed to At as Gse it makes Gmc NaN too, and as the rate it makes both ends of the rate's
  // interval NaN.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<SweepSeries> series;
    const char* title;
    SweepAxis axis;
    std::vector<const char*> present;
    std::vector<const char*> absent;
  };
  // The single point spans 0.2 to 0.31, so kAuto stays linear and no legend entry for hollow marks
  // may appear. The last case spells out its points because At ties Gmc to Gse and could not hold
  // it at 17.
  const Case cases[] = {
      {"a single point",
       {{"plain", {At(9, 0.25, 40)}}},
       "",
       SweepAxis::kAuto,
       {"<circle", ">plain<", "100 trials a point", ">8.6<", ">9.4<"},
       {"hollow"}},
      {"no wrong answer on a log axis",
       {{"plain", {At(8, 0, 100), At(9, 0, 50)}}},
       "",
       SweepAxis::kLog,
       {"fill=\"#ffffff\" stroke=\"#0072b2\"", ">hollow, on the lower edge: 0<", ">0.01<"},
       {}},
      {"four series",
       {{"plain", {At(8, 0.3, 100)}},
        {"2\u00d72", {At(8, 0.03, 50)}},
        {"3\u00d73", {At(8, 0.003, 20)}},
        {"snaked", {At(8, 0.001, 25)}}},
       "",
       SweepAxis::kAuto,
       {"#0072b2", "#d55e00", "#009e73", "#cc79a7", ">snaked<", ">3\u00d73<"},
       {"#e69f00"}},
      {"a linear axis",
       {{"plain", {At(8, 0.3, 100), At(9, 0.1, 10)}}},
       "Proofreading <on> & off",
       SweepAxis::kLinear,
       {">0.0<", ">0.1<", "<title>Proofreading &lt;on&gt; &amp; off</title>"},
       {">0.001<"}},
      {"names escaped, values not finite left out",
       {{"a<b&\"c\"\xff", {At(8, 0.2, 10), At(nan, 0.1, 5), At(9, 0.1, nan)}}},
       "",
       SweepAxis::kAuto,
       {">a&lt;b&amp;&quot;c&quot;?<"},
       {"nan", "inf"}},
      {"nothing to draw",
       {},
       "",
       SweepAxis::kAuto,
       {"<title>Wrong answers and growth rate against Gse</title>"},
       {"nan", "inf", "trials a point"}},
      {"Gmc the same at every point",
       {{"plain", {{8, 17, 5, 0.1, 0.05, 0.2, 10, 9, 11}, {9, 17, 6, 0.1, 0.05, 0.2, 10, 9, 11}}}},
       "",
       SweepAxis::kAuto,
       {"</tspan> = 17 \u00b7 5 to 6 trials a point"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SweepPlotOptions options;
    options.title = c.title;
    options.wrongAxis = c.axis;
    const std::string svg = SweepPlotSvg(c.series, options);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    // Seven characters are the closing tag and its newline, so nothing may follow them.
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    // Two panels, one Gse axis title.
    EXPECT_EQ(Count(svg, "fill=\"none\" stroke=\"#374151\" stroke-width=\"1\"/>"), 2u);
    EXPECT_EQ(Count(svg, ">wrong answers (fraction)<"), 1u);
    EXPECT_EQ(Count(svg, ">growth rate (tiles/s)<"), 1u);
    for (const char* part : c.present) EXPECT_NE(svg.find(part), std::string::npos) << part;
    for (const char* part : c.absent) EXPECT_EQ(svg.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace brickweave
