#include "grow/tile_index.h"

#include <gtest/gtest.h>

namespace brickweave {
namespace {

Tile Named(const std::string& name, const char* north, std::int32_t strength) {
  Tile tile(name);
  tile.SetSide(kNorth, north, strength);
  return tile;
}

std::vector<std::string> NamesWith(const TileIndex& index, int side, const std::string& label) {
  std::vector<std::string> names;
  for (std::uint32_t glue = 0; glue < index.GlueCount(); ++glue) {
    if (index.GlueLabel(glue) == label) {
      for (std::uint32_t id : index.WithGlue(side, glue)) names.push_back(index.TileAt(id).name);
    }
  }
  return names;
}

TEST(TileIndexTest, ListsTheTypesOfEachGlueInTileSetOrder) {
  const TileIndex index({Named("a", "x", 1), Named("b", "y", 2), Named("c", "x", 2),
                         Named("a", "x", 1), Named("z", "x", 0), Named("c", "x", 1)});
  // The second "a" is an exact copy and is dropped; the second "c" differs.
  EXPECT_EQ(index.Size(), 5u);
  EXPECT_EQ(index.DroppedDuplicates(), 1u);
  // A strength-0 side never binds, so "z" is not listed.
  EXPECT_EQ(NamesWith(index, kNorth, "x"), (std::vector<std::string>{"a", "c", "c"}));
  EXPECT_TRUE(NamesWith(index, kSouth, "x").empty());
  EXPECT_TRUE(index.WithGlue(kEast, kNoGlueId).empty());
  std::uint32_t id = 99;
  ASSERT_TRUE(index.Find("c", id));
  EXPECT_EQ(id, 2u);
  EXPECT_FALSE(index.Find("nothing", id));
  EXPECT_EQ(index.Sides(1).strength[kNorth], 2);
  EXPECT_EQ(index.Sides(1).glue[kEast], kNoGlueId);
}

TEST(TileIndexTest, OnlyWholeCopiesAreDuplicates) {
  // Tiles built in memory all share the empty name; each variant differs from
  // the base in one field and is kept, each exact copy is dropped.
  Tile base;
  base.label = "l";
  base.SetSide(kNorth, "n", 1);
  base.SetSide(kWest, "w", 2);
  struct Case {
    const char* name;
    void (*change)(Tile&);
  };
  const Case cases[] = {
      {"name", [](Tile& t) { t.name = "x"; }},
      {"label", [](Tile& t) { t.label = "m"; }},
      {"colour", [](Tile& t) { t.colour = "RGB(255,0,0)"; }},
      {"prefix", [](Tile& t) { t.prefix = "p"; }},
      {"suffix", [](Tile& t) { t.suffix = "s"; }},
      {"glue", [](Tile& t) { t.sides[kWest].label = "v"; }},
      {"strength", [](Tile& t) { t.sides[kNorth].strength = 2; }},
      {"glue on another side", [](Tile& t) { std::swap(t.sides[kNorth], t.sides[kEast]); }},
  };
  TileList tiles = {base};
  for (const Case& c : cases) {
    Tile variant = base;
    c.change(variant);
    tiles.push_back(variant);
    tiles.push_back(variant);
    tiles.push_back(base);
  }
  const TileIndex index(tiles);
  EXPECT_EQ(index.Size(), 1u + std::size(cases));
  EXPECT_EQ(index.DroppedDuplicates(), 2u * std::size(cases));
  for (std::uint32_t id = 1; id < index.Size(); ++id) {
    SCOPED_TRACE(cases[id - 1].name);
    EXPECT_EQ(index.TileAt(id).name, tiles[3 * id - 2].name);
    EXPECT_EQ(index.TileAt(id).label, tiles[3 * id - 2].label);
  }
  std::uint32_t id = 99;
  ASSERT_TRUE(index.Find("", id));
  EXPECT_EQ(id, 0u);
}

TEST(TileIndexTest, SeedOnlyTilesAndCopiesKeepTheirPlaces) {
  const TileList tiles = {Named("a", "x", 1), Named("b", "x", 1), Named("a", "x", 1),
                          Named("b", "x", 1)};
  // "b" at place 1 only seeds: it is in no list and never a copy of another.
  const TileIndex index(tiles, {false, true, false, false});
  EXPECT_EQ(index.Size(), 3u);
  EXPECT_EQ(NamesWith(index, kNorth, "x"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(index.IdOfListed(0), 0u);
  EXPECT_EQ(index.IdOfListed(1), 1u);
  EXPECT_EQ(index.IdOfListed(2), 0u);  // a copy of place 0
  EXPECT_EQ(index.IdOfListed(3), 2u);
  // With the copies kept, ids are the places.
  const TileIndex kept(tiles, {}, true);
  EXPECT_EQ(kept.Size(), 4u);
  EXPECT_EQ(kept.DroppedDuplicates(), 0u);
  for (std::size_t place = 0; place < tiles.size(); ++place)
    EXPECT_EQ(kept.IdOfListed(place), place);
}

}  // namespace
}  // namespace brickweave
