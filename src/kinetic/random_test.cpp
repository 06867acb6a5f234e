#include "kinetic/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace brickweave {
namespace {

// The ziggurat's waits follow e^-x: the share of draws above x, at points
// in the strips' rectangles, in their wedges, at the tail's start and in the
// tail, is e^-x within five standard errors, and the mean is 1. A layer
// table off by one strip, or a wedge or tail drawn wrongly, moves one of
// these by many errors.
TEST(KineticRandom, ExponentialWaitsFollowTheExponentialLaw) {
  const ExponentialLayers& layers = ExponentialLayers::Get();
  EXPECT_EQ(layers.x[256], 0);
  EXPECT_GT(layers.x[0], layers.x[1]);
  Random random(2026);
  constexpr int kDraws = 4'000'000;
  const std::vector<double> points = {0.001, 0.05, 0.3, 1, 2.5, 5, layers.x[1], 9, 13};
  std::vector<int> above(points.size(), 0);
  double sum = 0;
  for (int i = 0; i < kDraws; ++i) {
    const double x = random.Exponential(layers);
    ASSERT_GE(x, 0);
    sum += x;
    for (std::size_t j = 0; j < points.size(); ++j) above[j] += x > points[j];
  }
  for (std::size_t j = 0; j < points.size(); ++j) {
    SCOPED_TRACE(points[j]);
    const double expected = std::exp(-points[j]);
    const double error = std::sqrt(expected * (1 - expected) / kDraws);
    EXPECT_NEAR(static_cast<double>(above[j]) / kDraws, expected, 5 * error + 1e-9);
  }
  EXPECT_NEAR(sum / kDraws, 1.0, 5 / std::sqrt(double{kDraws}));
}

}  // namespace
}  // namespace brickweave
