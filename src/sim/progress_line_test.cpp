/*
 * Drives ProgressLine with a clock moved by hand and compares the exact bytes it writes, so both
 * time limits are tested to the millisecond without waiting.
 */
#include "sim/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace brickweave {
namespace {

// A clock that the test moves by hand.
struct HandClock {
  // Starts well past the clock's epoch, which is where last_ begins, so the interval does not hold
  // back the first line.
  ProgressTime time{std::chrono::hours(1)};
  ProgressClock Reader() {
    // The reader points back at this clock, which must therefore outlive the line that uses it.
    return [this] { return time; };
  }
};

TEST(ProgressLineTest, AppearsAfterASecondAtMostEveryQuarterSecondAndIsErased) {
  using std::chrono::milliseconds;
  HandClock clock;
  std::ostringstream out;
  {
    ProgressLine line(&out, "rotated", 64, clock.Reader());
    clock.time += milliseconds(999);
    line.Update(65'536, 3);
    EXPECT_EQ(out.str(), "");
    // Exactly 1000 ms: the delay is over when it is reached, not passed.
    clock.time += milliseconds(1);
    line.Update(1'234'567, 5);
    EXPECT_EQ(out.str(),
              "\rrotated: 1,234,567 tiles placed, 5 of 64 values, 1,234,567 tiles/s, 1 s\x1b[K");
    out.str("");
    clock.time += milliseconds(249);
    line.Update(1'300'000, 6);
    EXPECT_EQ(out.str(), "");
    clock.time += milliseconds(1);
    // 1,310,720 tiles in 1250 ms make 1,048,576 a second, and the seconds are cut to 1.
    line.Update(1'310'720, 7);
    EXPECT_EQ(out.str(),
              "\rrotated: 1,310,720 tiles placed, 7 of 64 values, 1,048,576 tiles/s, 1 s\x1b[K");
    out.str("");
  }
  // The line's scope has ended, so this is the destructor's erasure alone.
  EXPECT_EQ(out.str(), "\r\x1b[K");
}

TEST(ProgressLineTest, WithoutValuesOnlyTilesAndAShortGrowthLeavesNothing) {
  HandClock clock;
  std::ostringstream out;
  {
    // A tile set whose seed is in no known layout has no values to count.
    ProgressLine line(&out, "tiles.txt", 0, clock.Reader());
    clock.time += std::chrono::seconds(2);
    line.Update(131'072, 0);
    EXPECT_EQ(out.str(), "\rtiles.txt: 131,072 tiles placed, 65,536 tiles/s, 2 s\x1b[K");
  }
  out.str("");
  { ProgressLine line(&out, "quadopt", 8, clock.Reader()); }
  // Never updated, so nothing was shown and nothing is erased.
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace brickweave
