/*
 * Pins the exact text the label helpers produce, and how the bit of a counter mark is found or
 * refused.
 */
#include "tiles/labels.h"

#include <gtest/gtest.h>

#include "support/fatal.h"

namespace brickweave {
namespace {

TEST(LabelsTest, WrapsAndPrints) {
  EXPECT_EQ(WrapLabel("M0*L"), "(M0*L)");
  EXPECT_EQ(WrapLabel(""), "()");
  EXPECT_EQ(TildeWrapLabel("1L"), "~(1L)");
  EXPECT_EQ(IntToString(0), "0");
  EXPECT_EQ(IntToString(270), "270");
  EXPECT_EQ(IntToString(-90), "-90");
}

TEST(LabelsTest, CounterBitIsTheFirstDigit) {
  struct Case {
    const char* mark;
    int bit;
  };
  // "x10" holds both digits and expects 1, which shows that the first one decides, not the last or
  // the smaller.
  const Case cases[] = {{"M0*L", 0}, {"M1*L", 1}, {"M1", 1}, {"M1*", 1}, {"0*L", 0},
                        {"1L", 1},   {"0", 0},    {"0*", 0}, {"1", 1},   {"x10", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mark);
    EXPECT_EQ(GetCounterBit(c.mark), c.bit);
  }
}

TEST(LabelsTest, CounterBitOfAMarkWithoutDigitIsFatal) {
  for (const char* mark : {"_", "", "_*"}) {
    SCOPED_TRACE(mark);
    try {
      GetCounterBit(mark);
      // Reached only when nothing was thrown; without it, a call that returned a bit would pass
      // unnoticed.
      FAIL() << "no error";
    } catch (const Fatal& fatal) {
      EXPECT_EQ(fatal.Message(),
                std::string("ERROR: Illegal value '") + mark + " in GetCounterBit");
    }
  }
}

}  // namespace
}  // namespace brickweave
