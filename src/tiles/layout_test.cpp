#include "tiles/layout.h"

#include <gtest/gtest.h>

namespace brickweave {
namespace {

// Each layout's facts, and the ways back to it: from the generator's
// flags, from its name and from its seed position.
TEST(LayoutTest, EachLayoutAndTheWaysBackToIt) {
  struct Case {
    Layout layout;
    const char* name;
    const char* option;
    bool quadOpt;
    bool rotate;
    const char* seedLine;
  };
  const Case cases[] = {
      {Layout::kRotated, "rotated", "", false, true, "SEED -1 0\n"},
      {Layout::kUnrotated, "norotate", "-norotate", false, false, "SEED 0 1\n"},
      {Layout::kQuadrant, "quadopt", "-quadopt", true, false, "SEED 0 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(c.layout.Name(), c.name);
    EXPECT_STREQ(c.layout.Option(), c.option);
    EXPECT_EQ(c.layout.QuadOpt(), c.quadOpt);
    EXPECT_EQ(c.layout.Rotate(), c.rotate);
    EXPECT_EQ(c.layout.SeedLine(), c.seedLine);
    EXPECT_EQ(Layout::OfFlags(c.quadOpt, c.rotate), c.layout);
    EXPECT_EQ(Layout::Named(c.name), c.layout);
    EXPECT_EQ(Layout::OfSeed(c.layout.SeedX(), c.layout.SeedY()), c.layout);
    EXPECT_NE(*c.layout.ResultPlace(), '\0');
  }
  // -quadopt wins over -norotate, and is never rotated.
  EXPECT_EQ(Layout::OfFlags(true, true), Layout::kQuadrant);
  EXPECT_EQ(Layout::Named("up"), Layout::kUnknown);
  EXPECT_EQ(Layout::OfSeed(1, 0), Layout::kUnknown);
  EXPECT_STREQ(Layout(Layout::kUnknown).Name(), "unknown");
}

}  // namespace
}  // namespace brickweave
