/*
 * Checks the input sides that are found by replaying a growth. Each test grows a small tile set
 * with Found, which hands the finished assembly to FindInputSides, and compares the masks, counts
 * and places by tile id. The counter holds each type by the same sides wherever it attaches; the
 * second set makes one type attach by two different sides.
 */
#include "proofread/input_sides.h"

#include <gtest/gtest.h>

#include "grow/growth.h"
#include "proofread/proofread_test_util.h"

namespace brickweave {
namespace {

using testing::Counter;
using testing::MakeTile;

SideMask Sides(std::initializer_list<int> sides) {
  SideMask mask = 0;
  for (const int side : sides) mask = static_cast<SideMask>(mask | 1u << side);
  return mask;
}

InputSides Found(const TileIndex& index, Assembly& assembly) {
  ResultWatch watch(Layout::kUnknown, 0, 0, 0, index);
  Grow(index, 0, 0, 0, GrowthOptions{}, assembly, watch);
  // The replay has to start at the seed's place given to Grow, and lets a tile attach once its
  // bonds to earlier tiles add up to 2.
  return FindInputSides(assembly, index, 0, 0, 2);
}

TEST(InputSidesTest, TheSidesThatHeldEachTypeWhenItAttached) {
  const TileIndex index(Counter());
  Assembly assembly;
  const InputSides found = Found(index, assembly);
  struct Case {
    const char* name;
    std::uint64_t seen;
    SideMask sides;
  };
  // rule01 attaches at (1, 1), (2, 2) and (1, 3), where the bit below is 0 and the carry from the
  // west is c1, hence its 3.
  const Case cases[] = {
      {"seed", 0, 0},  // placed, not attached
      {"r1", 1, Sides({kWest})},
      {"k3", 1, Sides({kSouth})},
      {"rule00", 1, Sides({kSouth, kWest})},
      {"rule01", 3, Sides({kSouth, kWest})},
      {"spare", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint32_t id = 0;
    ASSERT_TRUE(index.Find(c.name, id));
    EXPECT_EQ(found.seen[id], c.seen);
    EXPECT_EQ(found.sides[id], c.sides);
  }
  EXPECT_TRUE(found.disagreements.empty());
  // What stands across each side: only rule01 stands east of k1.
  std::uint32_t k1 = 0;
  std::uint32_t rule01 = 0;
  index.Find("k1", k1);
  index.Find("rule01", rule01);
  EXPECT_EQ(found.across[k1][kEast], std::vector<std::uint32_t>{rule01});
}

TEST(InputSidesTest, ATypeHeldByOtherSidesElsewhereIsNamedWithBothPlaces) {
  // The seed attaches nowhere: else it would follow t down the diagonal.
  const TileIndex index(
      {MakeTile("seed", {"a", 2}, {"a", 2}, {}, {}), MakeTile("t", {}, {}, {"a", 2}, {"a", 2})},
      {true, false});
  Assembly assembly;
  const InputSides found = Found(index, assembly);
  // t binds at (0, 1) by its south glue and at (1, 0) by its west glue, each of strength 2, so the
  // second placement contradicts the first and gives one entry.
  ASSERT_EQ(found.disagreements.size(), 1u);
  const InputSides::Disagreement& d = found.disagreements[0];
  EXPECT_EQ(d.tile, 1u);
  // North of the seed first, since growth looks north before east.
  EXPECT_EQ(d.first, Sides({kSouth}));
  EXPECT_EQ(d.firstX, 0);
  EXPECT_EQ(d.firstY, 1);
  EXPECT_EQ(d.other, Sides({kWest}));
  EXPECT_EQ(d.otherX, 1);
  EXPECT_EQ(d.otherY, 0);
}

}  // namespace
}  // namespace brickweave
