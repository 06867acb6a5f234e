#include "assembly/tile_index.h"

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

}  // namespace
}  // namespace brickweave
