#include "tiles/tile_pass.h"

#include <gtest/gtest.h>

#include "tiles/rotation.h"

namespace brickweave {
namespace {

Tile Named(const std::string& name) {
  Tile tile(name);
  tile.SetSide(kNorth, "n", 2);
  tile.SetSide(kEast, "e", 1);
  return tile;
}

// Makes every tile two, "<name>a" and "<name>b", as a block transform makes
// several; the layout's scale doubles.
class Split final : public TilePass {
 public:
  void Apply(const Tile& tile, TileList& out) const override {
    for (const char* part : {"a", "b"}) out.emplace_back(tile).name += part;
  }
  Layout After(Layout before) const override { return before.Scaled(2); }
};

// The quarter turn moves the unrotated layout's seed and results to the
// rotated layout's, (x, y) to (-y, x); it keeps one tile for one, the same
// in place as through Apply.
TEST(TilePassTest, QuarterTurnMakesTheRotatedLayout) {
  const QuarterTurn turn;
  const Layout before = Layout::kUnrotated;
  const Layout after = turn.After(before);
  EXPECT_EQ(after, Layout::kRotated);
  EXPECT_EQ(after.SeedX(), -before.SeedY());
  EXPECT_EQ(after.SeedY(), before.SeedX());
  EXPECT_EQ(turn.After(Layout::kQuadrant), Layout::kUnknown);
  EXPECT_EQ(turn.After(Layout::kRotated), Layout::kUnknown);
  EXPECT_EQ(turn.After(Layout(Layout::kUnrotated).Scaled(3)).Scale(), 3);

  TileList inPlace = {Named("one"), Named("two")};
  TileList through;
  for (const Tile& tile : inPlace) turn.Apply(tile, through);
  turn.ApplyAll(inPlace);
  ASSERT_EQ(through.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(inPlace[i].name, through[i].name);
    EXPECT_EQ(inPlace[i].sides[kNorth].label, "e");
    EXPECT_EQ(through[i].sides[kNorth].label, "e");
    EXPECT_EQ(through[i].sides[kWest].label, "n");
  }
  EXPECT_TRUE(IsQuarterTurn(*QuarterTurnPass()));
  EXPECT_FALSE(IsQuarterTurn(Split()));
}

// A chain runs its passes in order, each over every tile the one before
// made, and its layout is each pass's change in turn.
TEST(TilePassTest, ChainAppliesItsPassesInOrder) {
  TilePasses none;
  TileList tiles = {Named("x")};
  none.Apply(tiles);
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(tiles[0].sides[kNorth].label, "n");
  EXPECT_EQ(none.After(Layout::kQuadrant), Layout::kQuadrant);

  TilePasses chain;
  chain.Then(QuarterTurnPass()).Then(std::make_shared<Split>());
  tiles = {Named("x"), Named("y")};
  chain.Apply(tiles);
  ASSERT_EQ(tiles.size(), 4u);
  const char* names[] = {"xa", "xb", "ya", "yb"};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(tiles[i].name, names[i]);
    EXPECT_EQ(tiles[i].sides[kNorth].label, "e");  // turned once, before the split
  }
  const Layout after = chain.After(Layout::kUnrotated);
  EXPECT_EQ(after, Layout::kRotated);
  EXPECT_EQ(after.Scale(), 2);
  EXPECT_EQ(after.SeedX(), -2);
}

}  // namespace
}  // namespace brickweave
