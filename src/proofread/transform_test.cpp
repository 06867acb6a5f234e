#include "proofread/transform.h"

#include <gtest/gtest.h>

#include "grow/growth.h"
#include "proofread/proofread_test_util.h"
#include "support/fatal_test_util.h"

namespace brickweave {
namespace {

using testing::Bridge;
using testing::Counter;
using testing::FatalMessageOf;
using testing::MakeTile;

ProofreadVariant Variant(const char* name) {
  ProofreadVariant variant{};
  EXPECT_TRUE(ProofreadVariantNamed(name, variant)) << name;
  return variant;
}

// The tile set grown from its first tile at (0, 0), and its blocks.
ProofreadSet Transformed(const TileList& tiles, const char* variant, std::int32_t temperature = 2) {
  // The seed attaches nowhere else.
  std::vector<bool> seedOnly(tiles.size(), false);
  seedOnly[0] = true;
  const TileIndex index(tiles, seedOnly);
  Assembly assembly;
  ResultWatch watch(Layout::kUnknown, 0, 0, 0, index);
  Grow(index, 0, 0, 0, GrowthOptions{}, assembly, watch);
  return TransformTileSet("set", index, FindInputSides(assembly, index, 0, 0, 2), {0}, temperature,
                          Variant(variant));
}

TEST(TransformTest, EachTypeGetsTheBlockOfTheSidesThatHeldIt) {
  struct Case {
    const char* name;
    BlockShape shape;
    SideMask inputs;
  };
  constexpr SideMask kS = 1 << kSouth;
  constexpr SideMask kW = 1 << kWest;
  constexpr SideMask kE = 1 << kEast;
  const Case cases[] = {
      {"r1", BlockShape::kStrong, kW},
      {"k2", BlockShape::kStrong, kS},
      {"rule10", BlockShape::kCorner, kS | kW},
      // Never placed: its south glue is one that rules read, and placed
      // types with its glue strengths are held by south and west.
      {"spare", BlockShape::kCorner, kS | kW},
      // Only a seed: its block is a seed's.
      {"seed", BlockShape::kNone, 0},
  };
  const TileIndex index(Counter());
  const ProofreadSet set = Transformed(Counter(), "2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint32_t id = 0;
    ASSERT_TRUE(index.Find(c.name, id));
    EXPECT_EQ(set.shapes[id], c.shape);
    EXPECT_EQ(set.inputs[id], c.inputs);
    EXPECT_EQ(set.blocks[id].size(), c.shape == BlockShape::kNone ? 0u : 4u);
  }
  EXPECT_EQ(set.seedBlocks[0].size(), 4u);
  EXPECT_TRUE(set.seedOnly[set.seedBlocks[0][0]]);

  const ProofreadSet bridge = Transformed(Bridge(), "3");
  EXPECT_EQ(bridge.shapes[5], BlockShape::kOppositeSides);
  EXPECT_EQ(bridge.inputs[5], kE | kW);
}

// The sides of the sub-tile of `set` at (x, y) of type `id`'s block.
const Tile& SubTileAt(const ProofreadSet& set, std::uint32_t id, int x, int y) {
  const int k = set.variant.k;
  return set.tiles[set.blocks[id][y * k + x]];
}

// A strong block locks in whatever sub-tile presents its strength-2
// sub-glue, so that sub-glue must come from the producer's sub-tile that
// touches none of its inputs: a wrong one could attach there only by the
// block's own bonds. "p" at (1, 1), held by south and west, feeds "q"
// above it by a strength-2 glue: q's block reads it at p's north-east
// sub-tile, never above the one that also touches p's west input. "p2"
// and "q2" are never placed (nothing presents p2's inputs): their blocks
// are inferred alike, and q2's frame must be chosen by the type that
// presents its glue all the same, or a wrong p2 standing on its west input
// alone would hold q2's corner.
TEST(TransformTest, AStrongBlockReadsItsStrongSubGlueFromTheProducersOutputCorner) {
  const TileList tiles = {MakeTile("seed", {"b", 2}, {"a", 2}, {}, {}),
                          MakeTile("row", {"x", 1}, {}, {}, {"a", 2}),
                          MakeTile("column", {}, {"y", 1}, {"b", 2}, {}),
                          MakeTile("p", {"z", 2}, {}, {"x", 1}, {"y", 1}),
                          MakeTile("q", {}, {}, {"z", 2}, {}),
                          MakeTile("p2", {"z2", 2}, {}, {"x2", 1}, {"y2", 1}),
                          MakeTile("q2", {}, {}, {"z2", 2}, {})};
  struct Case {
    const char* name;
    std::uint32_t producer;
    std::uint32_t consumer;
  };
  const Case cases[] = {{"placed", 3, 4}, {"never placed", 5, 6}};
  for (const char* variant : {"2", "3", "snaked"}) {
    const ProofreadSet set = Transformed(tiles, variant);
    const int k = set.variant.k;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(variant) + ", " + c.name);
      ASSERT_EQ(set.shapes[c.producer], BlockShape::kCorner);
      ASSERT_EQ(set.shapes[c.consumer], BlockShape::kStrong);
      for (int x = 0; x < k; ++x) {
        SCOPED_TRACE(x);
        const int strength = x == k - 1 ? 2 : 1;
        EXPECT_EQ(SubTileAt(set, c.producer, x, k - 1).sides[kNorth].strength, strength);
        EXPECT_EQ(SubTileAt(set, c.consumer, x, 0).sides[kSouth].strength, strength);
      }
    }
  }
}

// A strong block's column grows from its corner by strength-2 bonds along
// one of the sides beside its input, presenting that side's glue. "s" (east
// of the seed, held by its west glue alone) presents "a" on the south; "c"
// reads "a" on the south, above "t", which presents it. Were the column to
// run along s's south side, a sub-tile of it would attach above t by one
// bond of a sub-glue of "a", where c's block is still empty, and the
// column's strength-2 bonds would hold it and the rest of the column for
// good: one error locked in along c's whole input row. Its column runs
// along the north side, whose glue no other type reads.
TEST(TransformTest, AStrongBlocksColumnRunsAlongNoGlueThatAnotherTypeReads) {
  const TileList tiles = {MakeTile("seed", {"v", 2}, {"w", 2}, {}, {}),
                          MakeTile("s", {"p", 1}, {}, {"a", 1}, {"w", 2}),
                          MakeTile("column", {"v2", 2}, {"q", 1}, {"v", 2}, {}),
                          MakeTile("t", {"a", 1}, {}, {"p", 1}, {"q", 1}),
                          MakeTile("column2", {}, {"r", 1}, {"v2", 2}, {}),
                          MakeTile("c", {}, {}, {"a", 1}, {"r", 1})};
  constexpr std::uint32_t kStrong = 1;
  constexpr std::uint32_t kReader = 5;
  for (const char* variant : {"2", "3"}) {
    SCOPED_TRACE(variant);
    const ProofreadSet set = Transformed(tiles, variant);
    ASSERT_EQ(set.shapes[kStrong], BlockShape::kStrong);
    ASSERT_EQ(set.shapes[kReader], BlockShape::kCorner);
    ASSERT_EQ(set.inputs[kReader], (1 << kSouth) | (1 << kWest));
    const int k = set.variant.k;
    int column = 0;  // the strength-2 bonds inside the block along a row
    for (int x = 0; x + 1 < k; ++x) {
      SCOPED_TRACE(x);
      EXPECT_LT(SubTileAt(set, kStrong, x, 0).sides[kEast].strength, 2);
      column += SubTileAt(set, kStrong, x, k - 1).sides[kEast].strength == 2;
    }
    EXPECT_EQ(column, k - 1);
  }
}

TEST(TransformTest, SnakedBlocksCloseOnANullBondWhereUniformOnesBindTwice) {
  // Held by south and west: the corner sub-tile reads both glues. rule00
  // (id 6) shares both with other rules, so even a snaked set makes it
  // uniform; spare (id 10) alone carries its west glue, and its snake runs
  // up the west column first (by the west glue again), along the north row
  // by a strength-2 bond and down to the south input, the bond between the
  // south row's sub-tiles null.
  struct Case {
    const char* variant;
    std::uint32_t id;
    int cornerNorth;  // the bond from the corner sub-tile up the west column
    int cornerEast;   // the bond from it along the south row
    int northRow;     // the bond between the north row's sub-tiles
  };
  const Case cases[] = {{"2", 6, 1, 1, 1}, {"snaked", 6, 1, 1, 1}, {"snaked", 10, 1, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + ", type " + std::to_string(c.id));
    const ProofreadSet set = Transformed(Counter(), c.variant);
    const Tile& corner = SubTileAt(set, c.id, 0, 0);
    EXPECT_EQ(corner.sides[kNorth].strength, c.cornerNorth);
    EXPECT_EQ(corner.sides[kEast].strength, c.cornerEast);
    EXPECT_EQ(SubTileAt(set, c.id, 0, 1).sides[kEast].strength, c.northRow);
  }
  const ProofreadSet snaked = Transformed(Counter(), "snaked");
  EXPECT_EQ(SubTileAt(snaked, 10, 0, 0).sides[kSouth].label, "1~0");
  EXPECT_EQ(SubTileAt(snaked, 10, 0, 0).sides[kWest].label, "c9~0");
  EXPECT_EQ(SubTileAt(snaked, 10, 0, 1).sides[kWest].label, "c9~1");
  EXPECT_EQ(SubTileAt(snaked, 10, 1, 0).sides[kSouth].label, "1~1");
  EXPECT_EQ(SubTileAt(snaked, 10, 1, 1).sides[kEast].label, "c9~1");
  // A strength-2 glue is read by the first sub-glue alone, the rest by two
  // bonds: r1 (id 1) from the west.
  const ProofreadSet set = Transformed(Counter(), "3");
  EXPECT_EQ(SubTileAt(set, 1, 0, 0).sides[kWest].strength, 2);
  EXPECT_EQ(SubTileAt(set, 1, 0, 1).sides[kWest].strength, 1);
  EXPECT_EQ(SubTileAt(set, 1, 0, 0).sides[kEast].strength, 2);
}

TEST(TransformTest, OppositeInputsStartFromAKeyOnlyTheirProducerPresents) {
  for (const char* variant : {"2", "3"}) {
    SCOPED_TRACE(variant);
    const ProofreadSet set = Transformed(Bridge(), variant);
    const int top = set.variant.k - 1;
    // The generic corner, on the side without glue, reads the west glue at
    // strength 2, and the seed's block presents it there alone.
    const Tile& generic = SubTileAt(set, 5, 0, top);
    EXPECT_EQ(set.subTiles[set.blocks[5][top * set.variant.k]].plain, SubTile::kGeneric);
    EXPECT_EQ(generic.sides[kWest].label, "e~" + std::to_string(top) + "!");
    EXPECT_EQ(generic.sides[kWest].strength, 2);
    EXPECT_EQ(generic.sides[kSouth].strength, 0);
    const Tile& seedEdge = set.tiles[set.seedBlocks[0][top * set.variant.k + top]];
    EXPECT_EQ(seedEdge.sides[kEast].label, generic.sides[kWest].label);
    // Below it, the west glue is read again with a bond of the type's own.
    EXPECT_EQ(SubTileAt(set, 5, 0, 0).sides[kWest].label, "e~0");
    EXPECT_EQ(SubTileAt(set, 5, 0, 0).sides[kWest].strength, 1);
  }
}

// Whether one wrong type at `id`'s block can stand as far as an output. It
// shares with the block's own type the glue on `shared` (and so the generic
// sub-tiles' key where `sharesKey`) and attaches somewhere by one bond of
// it. Whatever it can then hold by two bonds (its own inner bonds, the
// shared glue's sub-glues, and the generic sub-tiles where it shares their
// key) must stop short of every sub-tile that presents an output, beyond the
// first one: there a block downstream would lock it in with no second error.
// Worked out from the sub-tiles as built: the wrong type's block is alike
// but for its own inner labels.
bool OneWrongTypeReachesAnOutput(const ProofreadSet& set, std::uint32_t id, int shared,
                                 bool sharesKey) {
  const int k = set.variant.k;
  const auto generic = [&](int x, int y) {
    return set.subTiles[set.blocks[id][y * k + x]].plain == SubTile::kGeneric;
  };
  const auto inside = [&](int x, int y) { return x >= 0 && x < k && y >= 0 && y < k; };
  // The strength that holds a wrong sub-tile at (x, y) beside `wrong`.
  const auto held = [&](int x, int y, const std::vector<bool>& wrong) {
    int strength = 0;
    for (int side = 0; side < 4; ++side) {
      const TileSide& glue = SubTileAt(set, id, x, y).sides[side];
      if (glue.strength == 0) continue;
      const int nx = x + static_cast<int>(kStepX[side]);
      const int ny = y + static_cast<int>(kStepY[side]);
      if (!inside(nx, ny)) {
        if (side == shared) strength += glue.strength;
      } else if (generic(nx, ny) ? sharesKey : wrong[ny * k + nx]) {
        strength += glue.strength;
      }
    }
    return strength;
  };
  // Whether the sub-tile at (x, y) presents a glue on a side that is no input.
  const auto output = [&](int x, int y) {
    for (int side = 0; side < 4; ++side) {
      const bool outer =
          !inside(x + static_cast<int>(kStepX[side]), y + static_cast<int>(kStepY[side]));
      if (outer && (set.inputs[id] >> side & 1) == 0 &&
          SubTileAt(set, id, x, y).sides[side].strength > 0) {
        return true;
      }
    }
    return false;
  };
  for (int origin = 0; origin < k * k; ++origin) {
    if (generic(origin % k, origin / k)) continue;
    std::vector<bool> wrong(k * k, false);
    if (held(origin % k, origin / k, wrong) == 0) continue;
    wrong[origin] = true;
    for (bool grew = true; grew;) {
      grew = false;
      for (int cell = 0; cell < k * k; ++cell) {
        if (wrong[cell] || generic(cell % k, cell / k) || held(cell % k, cell / k, wrong) < 2) {
          continue;
        }
        wrong[cell] = grew = true;
      }
    }
    for (int cell = 0; cell < k * k; ++cell) {
      if (cell != origin && wrong[cell] && output(cell % k, cell / k)) return true;
    }
  }
  return false;
}

// A wrong type at a block from opposite inputs shares one input glue with
// the right one (REJECT with ACCEPT's END@, or ACCEPT's END with its END@).
// A 2 x 2 block cannot stop a type that shares the glue it does not key: its
// east column reads that glue twice and presents the output under it.
TEST(TransformTest, OneWrongTypeAtABlockFromOppositeInputsStandsShortOfItsOutputs) {
  struct Case {
    const char* variant;
    bool sharesKey;  // else it shares the other input's glue
    bool reachesOutput;
  };
  const Case cases[] = {{"2", true, false},      {"2", false, true}, {"snaked", true, false},
                        {"snaked", false, true}, {"3", true, false}, {"3", false, false}};
  constexpr std::uint32_t kMiddle = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variant) +
                 (c.sharesKey ? ", shares the key" : ", shares the other"));
    const ProofreadSet set = Transformed(Bridge(), c.variant);
    ASSERT_EQ(set.shapes[kMiddle], BlockShape::kOppositeSides);
    const int k = set.variant.k;
    // The key side: where a generic sub-tile reads its strength-2 label.
    int keySide = -1;
    for (int y = 0; y < k; ++y) {
      for (int x = 0; x < k; ++x) {
        if (set.subTiles[set.blocks[kMiddle][y * k + x]].plain != SubTile::kGeneric) continue;
        for (int side = 0; side < 4; ++side) {
          const TileSide& glue = SubTileAt(set, kMiddle, x, y).sides[side];
          if (glue.strength == 2 && glue.label.ends_with("!")) keySide = side;
        }
      }
    }
    ASSERT_NE(keySide, -1);
    EXPECT_EQ(OneWrongTypeReachesAnOutput(set, kMiddle, c.sharesKey ? keySide : kOpposite[keySide],
                                          c.sharesKey),
              c.reachesOutput);
  }
}

// rule00 of the counter (id 6), held by south and west, and a wrong type
// that shares its south glue (rule01) or its west one (rule10); spare (id
// 10) as if another type shared one of its glues. A uniform block's input
// row reads the shared glue all along and ends at an output, so the wrong
// type reaches one at any size. A snaked block exposes one input: a type
// sharing the glue it guards stops at the null bond, one sharing the other
// holds the far corner by the strength-2 bond from the sub-tile that read
// that glue again. So a snaked set exposes only a glue that no other type
// carries on that side (spare's west one) and makes rule00, whose glues
// are both shared, uniform.
TEST(TransformTest, OneWrongTypeAtACornerBlockReachesAnOutputAlongTheGlueItShares) {
  struct Case {
    const char* variant;
    std::uint32_t id;
    int shared;
    bool reachesOutput;
  };
  const Case cases[] = {{"2", 6, kSouth, true},        {"2", 6, kWest, true},
                        {"snaked", 6, kSouth, true},   {"snaked", 6, kWest, true},
                        {"snaked", 10, kSouth, false}, {"snaked", 10, kWest, true},
                        {"3", 6, kSouth, true},        {"3", 6, kWest, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + ", type " + std::to_string(c.id) + ", shares the " +
                 kSideNames[c.shared] + " glue");
    const ProofreadSet set = Transformed(Counter(), c.variant);
    ASSERT_EQ(set.shapes[c.id], BlockShape::kCorner);
    EXPECT_EQ(OneWrongTypeReachesAnOutput(set, c.id, c.shared, false), c.reachesOutput);
  }
}

// What one wrong type `wrong` can build at the block of `right` from one
// sub-tile attached by one bond: its sub-tiles as built bond to each other
// by their own inner glues and to the block's neighbours by what those
// present there (the sub-glues that `right` reads on its input sides), and
// every sub-tile that two bonds then hold stands. The most that stand
// beyond the first, over every first place, and whether those present an
// output (a glue on a side that is no input of `right`).
struct Intrusion {
  int standing = 0;
  bool output = false;
};
Intrusion OneWrongAttachment(const ProofreadSet& set, std::uint32_t right, std::uint32_t wrong) {
  const int k = set.variant.k;
  const auto inside = [&](int x, int y) { return x >= 0 && x < k && y >= 0 && y < k; };
  const auto bond = [](const TileSide& a, const TileSide& b) {
    return a.strength > 0 && b.strength > 0 && a.label == b.label ? a.strength : 0;
  };
  const auto held = [&](int x, int y, const std::vector<bool>& placed) {
    int strength = 0;
    const Tile& tile = SubTileAt(set, wrong, x, y);
    for (int side = 0; side < 4; ++side) {
      const int nx = x + static_cast<int>(kStepX[side]);
      const int ny = y + static_cast<int>(kStepY[side]);
      if (inside(nx, ny)) {
        if (placed[ny * k + nx]) {
          strength += bond(tile.sides[side], SubTileAt(set, wrong, nx, ny).sides[kOpposite[side]]);
        }
      } else if (set.inputs[right] >> side & 1) {
        strength += bond(tile.sides[side], SubTileAt(set, right, x, y).sides[side]);
      }
    }
    return strength;
  };
  Intrusion most;
  for (int origin = 0; origin < k * k; ++origin) {
    std::vector<bool> placed(k * k, false);
    if (held(origin % k, origin / k, placed) == 0) continue;
    placed[origin] = true;
    Intrusion intrusion;
    for (bool grew = true; grew;) {
      grew = false;
      for (int cell = 0; cell < k * k; ++cell) {
        if (placed[cell] || held(cell % k, cell / k, placed) < 2) continue;
        placed[cell] = grew = true;
        ++intrusion.standing;
      }
    }
    for (int cell = 0; cell < k * k && intrusion.standing > 0; ++cell) {
      for (int side = 0; side < 4 && placed[cell]; ++side) {
        const int x = cell % k;
        const int y = cell / k;
        intrusion.output =
            intrusion.output ||
            (!inside(x + static_cast<int>(kStepX[side]), y + static_cast<int>(kStepY[side])) &&
             (set.inputs[right] >> side & 1) == 0 &&
             SubTileAt(set, wrong, x, y).sides[side].strength > 0);
      }
    }
    if (intrusion.standing > most.standing) most = intrusion;
    most.output = most.output || intrusion.output;
  }
  return most;
}

// The counter's corner types, each intruding by one bond of a glue it
// shares at another one's block. "spare" alone carries its carry glue (c9):
// its snake exposes that glue, which brings no other type, and guards the
// bit glue it shares, so it stands nowhere. Every other rule shares both
// glues; a snake would stand whole on the one it exposes (three sub-tiles,
// both outputs), so in snaked sets it is uniform and stands a pair that
// presents one output sub-glue, as in 2 x 2 sets.
TEST(TransformTest, OneWrongAttachmentOfASnakedTypeStandsNowhere) {
  struct Case {
    const char* variant;
    const char* wrong;
    const char* right;
    Intrusion expected;
  };
  const Case cases[] = {
      {"snaked", "spare", "rule10", {0, false}}, {"snaked", "spare", "rule11", {0, false}},
      {"snaked", "rule10", "spare", {1, true}},  {"snaked", "rule01", "rule00", {1, true}},
      {"snaked", "rule10", "rule00", {1, true}}, {"2", "spare", "rule10", {1, true}},
      {"2", "rule01", "rule00", {1, true}},
  };
  const TileIndex index(Counter());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + ": " + c.wrong + " at " + c.right);
    const ProofreadSet set = Transformed(Counter(), c.variant);
    std::uint32_t wrong = 0;
    std::uint32_t right = 0;
    ASSERT_TRUE(index.Find(c.wrong, wrong));
    ASSERT_TRUE(index.Find(c.right, right));
    ASSERT_EQ(set.shapes[right], BlockShape::kCorner);
    const Intrusion intrusion = OneWrongAttachment(set, right, wrong);
    EXPECT_EQ(intrusion.standing, c.expected.standing);
    EXPECT_EQ(intrusion.output, c.expected.output);
  }
}

TEST(TransformTest, ASetThatCannotBeMadeBlocksIsRefusedWithItsTiles) {
  struct Case {
    const char* name;
    TileList tiles;
    std::int32_t temperature;
    std::string message;
  };
  const std::string refused = "Error:  set: the tile set cannot be proofread: ";
  const Case cases[] = {
      {"another temperature", Counter(), 3,
       refused + "its blocks are built for temperature 2, and this growth is at temperature 3\n"},
      {"held by other sides elsewhere",
       {MakeTile("seed", {"a", 2}, {"a", 2}, {}, {}), MakeTile("t", {}, {}, {"a", 2}, {"a", 2})},
       2,
       refused + "a type must attach by the same sides wherever it attaches, and these do not\n"
                 "  't' attaches by south at (0, 1) and by west at (1, 0)\n"},
      {"opposite inputs with glue all round", Bridge({"p", 1}), 2,
       refused +
           "these types attach by two opposite sides, and neither of their other sides is free "
           "of glue, where a block from one input alone would start\n"
           "  'middle'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FatalMessageOf([&] { Transformed(c.tiles, "2", c.temperature); }), c.message);
  }
}

TEST(TransformTest, VariantsByName) {
  ProofreadVariant variant{};
  ASSERT_TRUE(ProofreadVariantNamed("snaked", variant));
  EXPECT_EQ(variant.k, 2);
  EXPECT_TRUE(variant.snaked);
  ASSERT_TRUE(ProofreadVariantNamed("3", variant));
  EXPECT_EQ(variant.k, 3);
  EXPECT_FALSE(variant.snaked);
  EXPECT_FALSE(ProofreadVariantNamed("4", variant));
}

}  // namespace
}  // namespace brickweave
