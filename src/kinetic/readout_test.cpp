#include "kinetic/readout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

namespace brickweave {
namespace {

// A flake of a few tiles at chosen times.
class FixedView : public KineticView {
 public:
  std::map<std::pair<std::int64_t, std::int64_t>, std::pair<std::uint32_t, double>> cells;
  double now = 0;

  std::uint32_t Cell(std::int64_t row, std::int64_t column) const override {
    const auto found = cells.find({row, column});
    return found == cells.end() ? 0 : found->second.first;
  }
  double PlacedAt(std::int64_t row, std::int64_t column) const override {
    const auto found = cells.find({row, column});
    return found == cells.end() ? 0 : found->second.second;
  }
  double Time() const override { return now; }
  std::uint64_t Tiles() const override { return cells.size(); }
  std::uint64_t Events() const override { return 0; }
};

TEST(KineticReadout, HoldTimeIsTenLifetimesOfATileHeldByTwo) {
  KineticSystem system;
  system.gse = 10;
  system.k = 1e6;
  EXPECT_NEAR(ReadHoldTime(system), 10 * std::exp(20.0) / 1e6, 1e-6);
}

// A result is read only once its tile has stayed the hold time; the trial
// stops when every known site is read, and never on sites all unknown.
TEST(KineticReadout, ResultsAreReadOnceTheyHaveStayed) {
  FixedView view;
  const std::vector<ResultSite> sites = {{true, 5, 6}, {true, 5, 7}, {false, 0, 0}};
  std::vector<ValueReading> readings;
  view.cells[{5, 6}] = {3, 0.0};
  view.cells[{5, 7}] = {4, 50.0};
  view.now = 100;
  EXPECT_FALSE(LookAtResults(view, {sites[0], sites[1]}, 60, readings));
  EXPECT_TRUE(readings[0].read);
  EXPECT_FALSE(readings[1].read);
  EXPECT_EQ(readings[1].tile, 4u);
  view.now = 110;
  EXPECT_TRUE(LookAtResults(view, {sites[0], sites[1]}, 60, readings));
  // A value without a site is never read, so it keeps the trial going.
  EXPECT_FALSE(LookAtResults(view, sites, 60, readings));
  EXPECT_FALSE(readings[2].read);
  EXPECT_FALSE(LookAtResults(view, {sites[2]}, 60, readings));
  // A tile that left is read no more.
  view.cells.erase({5, 7});
  EXPECT_FALSE(LookAtResults(view, {sites[0], sites[1]}, 60, readings));
  EXPECT_EQ(readings[1].tile, 0u);
}

TEST(KineticReadout, OutcomeOfAReading) {
  const std::vector<TileAnswer> answerOfTile = {TileAnswer::kNone, TileAnswer::kAccept,
                                                TileAnswer::kReject, TileAnswer::kOtherColour};
  struct Case {
    const char* name;
    ValueReading reading;
    TileAnswer expected;
    ValueOutcome outcome;
  };
  const Case cases[] = {
      {"right accept", {1, true}, TileAnswer::kAccept, ValueOutcome::kRight},
      {"wrong answer", {2, true}, TileAnswer::kAccept, ValueOutcome::kWrong},
      {"tile of no answer", {3, true}, TileAnswer::kReject, ValueOutcome::kWrong},
      {"not yet stayed", {1, false}, TileAnswer::kAccept, ValueOutcome::kNotReached},
      {"no answer expected", {1, true}, TileAnswer::kNone, ValueOutcome::kNotReached},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OutcomeOf(c.reading, c.expected, answerOfTile), c.outcome);
  }
}

}  // namespace
}  // namespace brickweave
