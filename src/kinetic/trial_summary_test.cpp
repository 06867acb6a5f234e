#include "kinetic/trial_summary.h"

#include <gtest/gtest.h>

#include <cmath>

namespace brickweave {
namespace {

TEST(KineticTrialSummary, WilsonIntervals) {
  struct Case {
    std::uint64_t hits;
    std::uint64_t total;
    double low;
    double high;
  };
  // Wilson's interval at z = 1.96, as tables give it.
  const Case cases[] = {
      {0, 10, 0, 0.2775}, {5, 10, 0.2366, 0.7634}, {10, 10, 0.7225, 1}, {1, 100, 0.0018, 0.0545}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hits) + " of " + std::to_string(c.total));
    const Interval interval = WilsonInterval(c.hits, c.total);
    EXPECT_TRUE(interval.interval);
    EXPECT_DOUBLE_EQ(interval.value, static_cast<double>(c.hits) / static_cast<double>(c.total));
    EXPECT_NEAR(interval.low, c.low, 1e-4);
    EXPECT_NEAR(interval.high, c.high, 1e-4);
  }
  EXPECT_FALSE(WilsonInterval(0, 0).interval);
}

// Readings from trials: as wide as the trials' spread shows, between the
// readings taken as independent and each trial taken as one reading.
TEST(KineticTrialSummary, TrialsWilsonIntervalsFollowTheSpreadOfTheTrials) {
  struct Case {
    const char* name;
    std::vector<std::uint64_t> hits;  // of 4 readings a trial
    Interval expected;
  };
  const Case cases[] = {
      // Every trial alike: nothing clusters, all 40 readings count.
      {"alike", std::vector<std::uint64_t>(10, 2), WilsonInterval(20, 40)},
      // Each trial all or nothing: 10 readings' worth.
      {"all or nothing", {4, 4, 4, 4, 4, 0, 0, 0, 0, 0}, WilsonInterval(5, 10)},
      {"none at all", std::vector<std::uint64_t>(10, 0), WilsonInterval(0, 40)},
      // One flake alone is one reading.
      {"one trial", {4}, WilsonInterval(1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Interval interval = TrialsWilsonInterval(c.hits, 4);
    EXPECT_TRUE(interval.interval);
    if (c.hits.size() > 1) {
      EXPECT_DOUBLE_EQ(interval.value, c.expected.value);
    }
    EXPECT_NEAR(interval.low, c.expected.low, 1e-12);
    EXPECT_NEAR(interval.high, c.expected.high, 1e-12);
  }
  // Trials that spread more than binomially widen the interval, no further
  // than all or nothing.
  const Interval some = TrialsWilsonInterval({4, 3, 0, 1, 0, 4, 2, 0, 0, 1}, 4);
  EXPECT_GT(some.high - some.low, (WilsonInterval(15, 40).high - WilsonInterval(15, 40).low));
  EXPECT_LT(some.high - some.low, 0.5);
  EXPECT_FALSE(TrialsWilsonInterval({}, 4).interval);
}

TEST(KineticTrialSummary, MeanIntervalsUseStudentsT) {
  const Interval three = MeanInterval({1, 2, 3});  // s = 1, t(2) = 4.303
  EXPECT_DOUBLE_EQ(three.value, 2);
  EXPECT_NEAR(three.high - three.value, 4.303 / std::sqrt(3.0), 1e-9);
  std::vector<double> many(100);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<double>(i % 2);
  const Interval hundred = MeanInterval(many);  // s = 0.5025, t(99) = 1.9842
  EXPECT_NEAR(hundred.high - hundred.value, 1.9842 * 0.50252 / 10, 1e-4);
  const Interval one = MeanInterval({7});
  EXPECT_FALSE(one.interval);
  EXPECT_EQ(one.low, 7);
}

// A chain grows east from its seed, each tile held by one bond at Gmc below
// Gse: its first two sites are read once they have stayed the hold time.
KineticSystem Chain() {
  KineticSystem system;
  system.strengths = {0, 1};
  system.tiles = {{{0, 1, 0, 0}, 1}, {{0, 1, 0, 1}, 1}};
  system.size = 32;
  system.seedRow = 4;
  system.seedColumn = 2;
  system.k = 1;
  system.gse = 2;
  system.gmc = 1;
  return system;
}

TEST(KineticTrialSummary, TrialsReadTheirResultsAlikeOnAnyThreads) {
  const KineticSystem system = Chain();
  KineticWatch watch;
  watch.sites = {{true, 4, 3}, {true, 4, 4}, {false, 0, 0}};
  watch.expected = {TileAnswer::kAccept, TileAnswer::kReject, TileAnswer::kAccept};
  watch.answerOfTile = {TileAnswer::kNone, TileAnswer::kNone, TileAnswer::kAccept};
  KineticLimits limits;
  limits.untilEvents = 50'000;
  const PointSummary one = RunKineticPoint(system, watch, limits, 6, 1, 9);
  const PointSummary three = RunKineticPoint(system, watch, limits, 6, 3, 9);
  ASSERT_EQ(one.perTrial.size(), 6u);
  for (std::size_t t = 0; t < one.perTrial.size(); ++t) {
    SCOPED_TRACE(t);
    const TrialFigures& trial = one.perTrial[t];
    EXPECT_EQ(trial.events, three.perTrial[t].events);
    EXPECT_EQ(trial.simTime, three.perTrial[t].simTime);
    // The unknown site never reads, so the event limit ends every trial.
    EXPECT_EQ(trial.stop, KineticStop::kEvents);
    EXPECT_EQ(trial.values, (std::vector<ValueOutcome>{ValueOutcome::kRight, ValueOutcome::kWrong,
                                                       ValueOutcome::kNotReached}));
    EXPECT_DOUBLE_EQ(trial.growthRate, static_cast<double>(trial.tiles - 1) / trial.simTime);
  }
  EXPECT_EQ(one.trials, 6u);
  EXPECT_DOUBLE_EQ(one.right.value, 1.0 / 3);
  EXPECT_DOUBLE_EQ(one.wrong.value, 1.0 / 3);
  ASSERT_EQ(one.values.size(), 3u);
  EXPECT_EQ(one.values[0].right, 6u);
  EXPECT_EQ(one.values[1].wrong, 6u);
  EXPECT_EQ(one.values[2].notReached, 6u);
  EXPECT_DOUBLE_EQ(one.holdTime, ReadHoldTime(system));

  // With known sites alone a trial ends once both are read, after the hold.
  watch.sites.pop_back();
  const PointSummary read = RunKineticPoint(system, watch, limits, 2, 2, 9);
  for (const TrialFigures& trial : read.perTrial) {
    EXPECT_EQ(trial.stop, KineticStop::kCallback);
    EXPECT_GE(trial.simTime, ReadHoldTime(system));
  }

  // Trial 0 grown once more for the pictures is the table's trial 0, board
  // and all; and a rate's interval stays at 0 or above however few trials.
  KineticResult first;
  const PointSummary drawn = RunKineticPoint(system, watch, limits, 2, 2, 9, &first);
  EXPECT_EQ(first.events, drawn.perTrial[0].events);
  EXPECT_EQ(first.time, drawn.perTrial[0].simTime);
  EXPECT_EQ(first.board.size(), static_cast<std::size_t>(first.size * first.size));
  EXPECT_GE(drawn.growthRate.low, 0);
}

}  // namespace
}  // namespace brickweave
