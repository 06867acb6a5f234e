/*
 * Covers the tile itself: its defaults, its default name, copying and rotation, then the helpers
 * that work on whole lists and the parser of colour numbers. Most rotation tests start from
 * FourSided and follow its labels from side to side. Refused angles are expected as a Fatal that
 * leaves the tile as it was.
 */
#include "tiles/tile.h"

#include <gtest/gtest.h>

#include "support/fatal.h"
#include "tiles/rotation.h"

namespace brickweave {
namespace {

// South stays without glue, so the sides read a, b, -99, d. All four differ, which makes a turn in
// the wrong direction show.
Tile FourSided() {
  Tile tile;
  tile.SetSide(kNorth, "a", 2);
  tile.SetSide(kEast, "b", 1);
  tile.SetSide(kWest, "d", 1);
  return tile;
}

TEST(TileTest, RgbNumbersOfAColour) {
  int rgb[3] = {};
  EXPECT_TRUE(ParseRgbNumbers("255,0,100", rgb));
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[1], 0);
  EXPECT_EQ(rgb[2], 100);
  // Refused are too few or too many numbers, values outside 0 to 255, a blank, an empty part and
  // letters.
  for (const char* text : {"", "1,2", "1,2,3,4", "256,0,0", "-1,0,0", "1, 2,3", "1,,3", "a,b,c"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseRgbNumbers(text, rgb));
  }
}

TEST(TileTest, DefaultTileHasFourUngluedSides) {
  Tile tile;
  for (const TileSide& side : tile.sides) {
    EXPECT_EQ(side.label, "-99");
    EXPECT_EQ(side.strength, 0);
    EXPECT_TRUE(side.prefixed);
  }
  tile.FillDefaultName();
  EXPECT_EQ(tile.name, "-99|-99|-99|-99");
}

TEST(TileTest, SetNameIsKept) {
  Tile tile("RIGHT1");
  tile.SetSide(kNorth, "x", 1);
  // Fills only an empty name, so the name given at construction wins over the glue.
  tile.FillDefaultName();
  EXPECT_EQ(tile.name, "RIGHT1");
}

TEST(TileTest, CopyIsDeep) {
  const Tile source = FourSided();
  Tile copy = source;
  copy.SetSide(kNorth, "changed", 1);
  copy.label = "changed";
  EXPECT_EQ(source.sides[kNorth].label, "a");
  EXPECT_EQ(source.label, "");
}

TEST(TileTest, Rotate270MovesEastToNorth) {
  Tile tile = FourSided();
  tile.sides[kEast].prefixed = false;
  // Each side takes over its clockwise neighbour: a, b, -99, d becomes b, -99, d, a.
  tile.Rotate(270);
  EXPECT_EQ(tile.sides[kNorth].label, "b");
  EXPECT_EQ(tile.sides[kNorth].strength, 1);
  EXPECT_FALSE(tile.sides[kNorth].prefixed);  // the flag moves with its side
  EXPECT_EQ(tile.sides[kEast].label, "-99");
  EXPECT_EQ(tile.sides[kSouth].label, "d");
  EXPECT_EQ(tile.sides[kWest].label, "a");
  EXPECT_EQ(tile.sides[kWest].strength, 2);
  tile.FillDefaultName();
  EXPECT_EQ(tile.name, "b|-99|d|a");
}

TEST(TileTest, RotateZeroAndFourQuarterTurnsChangeNothing) {
  const Tile start = FourSided();
  Tile tile = start;
  tile.Rotate(0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tile.sides[i].label, start.sides[i].label);
  // Four turns of 270 degrees make 1080, three full circles.
  for (int turn = 0; turn < 4; ++turn) tile.Rotate(270);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(tile.sides[i].label, start.sides[i].label);
    EXPECT_EQ(tile.sides[i].strength, start.sides[i].strength);
  }
}

TEST(TileTest, RotateRefusesOtherAngles) {
  // Even 360, which would change nothing, is refused.
  for (int angle : {90, -90, 180, 360}) {
    SCOPED_TRACE(angle);
    Tile tile = FourSided();
    try {
      tile.Rotate(angle);
      FAIL() << "no error";
    } catch (const Fatal& fatal) {
      EXPECT_EQ(fatal.Message(),
                "Error:  Invalid input to Tile::Rotate - " + std::to_string(angle) + "\n");
    }
    // The angle must be refused before any side has moved.
    EXPECT_EQ(tile.sides[kNorth].label, "a");
  }
}

TEST(TileTest, RotateTileSetOnlyWhenAsked) {
  TileList tiles = {FourSided(), FourSided()};
  RotateTileSet(tiles, false);
  EXPECT_EQ(tiles[1].sides[kNorth].label, "a");
  RotateTileSet(tiles, true);
  EXPECT_EQ(tiles[0].sides[kNorth].label, "b");
  EXPECT_EQ(tiles[1].sides[kNorth].label, "b");
}

TEST(TileTest, AppendTilesCopiesInOrder) {
  TileList source = {Tile("one"), Tile("two")};
  TileList destination = {Tile("zero")};
  // Appending an empty list must leave the destination as it is.
  AppendTiles(destination, TileList{});
  ASSERT_EQ(destination.size(), 1u);
  AppendTiles(destination, source);
  ASSERT_EQ(destination.size(), 3u);
  EXPECT_EQ(destination[1].name, "one");
  EXPECT_EQ(destination[2].name, "two");
  // The appended tiles are copies, so a change here must not reach the source.
  destination[1].name = "changed";
  EXPECT_EQ(source[0].name, "one");
}

}  // namespace
}  // namespace brickweave
