#include "kinetic/trials.h"

#include <gtest/gtest.h>

namespace brickweave {
namespace {

// A trial's result is fixed by the run's seed and the trial's number, so
// that one thread and many give the same figures, and trials differ.
TEST(KineticTrials, ResultsDoNotDependOnTheThreads) {
  KineticSystem system;
  system.strengths = {0, 1};
  system.tiles = {{{1, 1, 1, 1}, 0}, {{1, 1, 1, 1}, 1}};
  system.size = 32;
  system.seedRow = 16;
  system.seedColumn = 16;
  system.k = 1;
  system.gmc = 0;
  system.gse = 0.5;
  KineticOptions options;
  options.untilEvents = 3000;
  options.rngSeed = 42;
  std::vector<KineticResult> one = RunKineticTrials(system, options, 12, 1, true);
  std::vector<KineticResult> many = RunKineticTrials(system, options, 12, 5, true);
  ASSERT_EQ(one.size(), 12u);
  ASSERT_EQ(many.size(), 12u);
  for (std::size_t i = 0; i < one.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(one[i].time, many[i].time);
    EXPECT_EQ(one[i].tiles, many[i].tiles);
    EXPECT_EQ(one[i].board, many[i].board);
  }
  EXPECT_NE(one[0].time, one[1].time);
  EXPECT_NE(TrialSeed(42, 0), TrialSeed(43, 0));
  std::vector<KineticResult> lean = RunKineticTrials(system, options, 2, 2, false);
  EXPECT_TRUE(lean[0].board.empty());
  EXPECT_EQ(lean[1].time, one[1].time);
}

}  // namespace
}  // namespace brickweave
