#include "grow/attachment.h"

#include <gtest/gtest.h>

namespace brickweave {
namespace {

// A site whose only neighbour lies east of it and offers glue 1 (or none) at
// `offered`, weighed for a type whose east side carries `glue` at `strength`.
TEST(AttachmentTest, OneSideBindsAMatchingGlueAtTheWeakerStrength) {
  struct Case {
    const char* what;
    std::uint32_t offeredGlue;
    std::int32_t offeredStrength;
    std::uint32_t glue;
    std::int32_t strength;
    std::int64_t bond;
  };
  const Case cases[] = {
      {"same glue, same strength", 1, 2, 1, 2, 2},
      {"same glue, weaker offer", 1, 1, 1, 2, 1},
      {"same glue, weaker side", 1, 2, 1, 1, 1},
      {"other glue", 1, 2, 2, 2, 0},
      {"offer at strength 0", 1, 0, 1, 2, 0},
      {"offer at a negative strength", 1, -1, 1, 2, 0},
      // A side of "-99" offers nothing, whatever its strength.
      {"no glue at strength 2 against no glue", kNoGlueId, 2, kNoGlueId, 2, 0},
      {"a negative side weakens the bond", 1, 2, 1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GlueSides theirs;
    theirs.glue[kWest] = c.offeredGlue;
    theirs.strength[kWest] = c.offeredStrength;
    GlueOffers offers;
    offers.Add(kEast, theirs);
    GlueSides mine;
    mine.glue[kEast] = c.glue;
    mine.strength[kEast] = c.strength;
    EXPECT_EQ(BondStrength(mine, offers), c.bond);
    EXPECT_EQ(NeighbourBond(mine, kEast, theirs), c.bond);
    EXPECT_EQ(Attaches(mine, offers, 2), c.bond >= 2);
  }
}

// Bonds on several sides add up, and only the side of a neighbour that faces
// the site counts.
TEST(AttachmentTest, BondsOfAllSidesAddUpToTheTemperature) {
  GlueSides north;  // the neighbour north of the site offers its south side
  north.glue = {3, 3, 1, 3};
  north.strength = {2, 2, 1, 2};
  GlueSides west;  // the neighbour west of the site offers its east side
  west.glue = {4, 2, 4, 4};
  west.strength = {2, 1, 2, 2};
  GlueOffers offers;
  offers.Add(kNorth, north);
  offers.Add(kWest, west);
  GlueSides cooperative;
  cooperative.glue = {1, 0, 0, 2};
  cooperative.strength = {1, 0, 0, 1};
  EXPECT_EQ(BondStrength(cooperative, offers), 2);
  EXPECT_TRUE(Attaches(cooperative, offers, 2));
  EXPECT_FALSE(Attaches(cooperative, offers, 3));
  GlueSides half = cooperative;
  half.glue[kWest] = 5;
  EXPECT_FALSE(Attaches(half, offers, 2));
}

}  // namespace
}  // namespace brickweave
