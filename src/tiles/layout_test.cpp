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

// A scaled layout puts the seed at the site of its block that the offset
// names, and scales compose: the second scale's blocks are made of the
// first's sites. It still compares as its kind.
TEST(LayoutTest, ScaledSeedAndBlocks) {
  struct Case {
    const char* name;
    Layout plain;
    Layout layout;
    std::int64_t scale;
    std::int64_t seedX, seedY;
    std::int64_t blockX, blockY;  // the first site of the seed's block
  };
  const Layout rotated = Layout::kRotated;
  const Layout unrotated = Layout::kUnrotated;
  const Case cases[] = {
      {"plain", rotated, rotated, 1, -1, 0, -1, 0},
      {"rotated at 3", rotated, rotated.Scaled(3), 3, -3, 0, -3, 0},
      {"unrotated at 2, offset (1, 1)", unrotated, unrotated.Scaled(2, 1, 1), 2, 1, 3, 0, 2},
      {"at 2 then at 3", rotated, rotated.Scaled(2, 1, 0).Scaled(3, 2, 1), 6, -1, 1, -6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.layout, c.plain);
    EXPECT_EQ(c.layout.Scale(), c.scale);
    EXPECT_EQ(c.layout.SeedX(), c.seedX);
    EXPECT_EQ(c.layout.SeedY(), c.seedY);
    EXPECT_EQ(c.layout.BlockX(c.plain.SeedX()), c.blockX);
    EXPECT_EQ(c.layout.BlockY(c.plain.SeedY()), c.blockY);
    EXPECT_EQ(c.layout.SeedLine(),
              "SEED " + std::to_string(c.seedX) + " " + std::to_string(c.seedY) + "\n");
  }
}

}  // namespace
}  // namespace brickweave
