#include "formats/binding_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace brickweave {
namespace {

constexpr int kOpposite[4] = {kSouth, kWest, kNorth, kEast};

Tile MakeTile(const char* name, std::array<std::pair<const char*, int>, 4> sides,
              const char* colour = "") {
  Tile tile(name);
  for (int side = 0; side < 4; ++side) {
    tile.SetSide(static_cast<SideIndex>(side), sides[side].first, sides[side].second);
  }
  tile.colour = colour;
  return tile;
}

// What our grower gives two facing sides: the weaker strength when the
// labels are one glue, nothing for "-99" or a side of strength 0.
std::int32_t OurBond(const TileSide& a, const TileSide& b) {
  if (a.label == kNoGlue || a.label != b.label || a.strength <= 0 || b.strength <= 0) return 0;
  return std::min(a.strength, b.strength);
}

// What the kinetic simulators give: a type's own strength against itself,
// the join's strength between two joined types, else nothing.
std::int32_t BondOf(const BindingTileSet& set, std::uint32_t a, std::uint32_t b) {
  if (a == 0 || b == 0) return 0;
  if (a == b) return set.types[a].strength;
  for (const GlueJoin& join : set.joins) {
    if ((join.a == a && join.b == b) || (join.a == b && join.b == a)) return join.strength;
  }
  return 0;
}

// The tiles of the mapping cases: "_*" at strengths 1 and 2, "M" at 0 and
// 2, "-99" with a strength, and labels that xgrow's parser could not take as
// they stand.
TileList MixedTiles() {
  return {MakeTile("SEED", {{{"_*", 2}, {"M", 2}, {"-99", 0}, {"0(M0*L)", 1}}}),
          MakeTile("b", {{{"_*", 1}, {"M", 0}, {"-99", 2}, {"[q0],0", 1}}}, "RGB(255,0,0)"),
          MakeTile("", {{{"0(M0*L)", 1}, {"_*", 1}, {"M", 2}, {"_*", 2}}}, "RGB(100,100,100)")};
}

TEST(BindingTypesTest, BindingTypesBondAsOurGrowerDoes) {
  const TileList tiles = MixedTiles();
  const BindingTileSet set = ToBindingTiles(tiles);
  // _*/2, M/2, 0(M0*L)/1, _*/1, [q0],0/1.
  ASSERT_EQ(set.types.size(), 6u);
  struct TypeCase {
    std::uint32_t type;
    const char* name;
    const char* label;
    std::int32_t strength;
  };
  const TypeCase kTypes[] = {{1, "__2a_s2", "_*", 2},
                             {2, "M", "M", 2},
                             {3, "g0_28M0_2aL_29", "0(M0*L)", 1},
                             {4, "__2a_s1", "_*", 1},
                             {5, "_5bq0_5d_2c0", "[q0],0", 1}};
  for (const TypeCase& c : kTypes) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(set.types[c.type].name, c.name);
    EXPECT_EQ(set.types[c.type].label, c.label);
    EXPECT_EQ(set.types[c.type].strength, c.strength);
  }
  ASSERT_EQ(set.joins.size(), 1u);
  EXPECT_EQ(set.joins[0].a, 1u);
  EXPECT_EQ(set.joins[0].b, 4u);
  EXPECT_EQ(set.joins[0].strength, 1);
  // "-99" with strength 2 and M with strength 0 are no glue.
  EXPECT_EQ(set.tiles[1].edges, (std::array<std::uint32_t, 4>{4, 0, 0, 5}));
  EXPECT_EQ(set.tiles[2].name, "0(M0*L)|_*|M|_*");
  // Every side facing every other side, in both simulators' terms.
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    for (std::size_t j = 0; j < tiles.size(); ++j) {
      for (int side = 0; side < 4; ++side) {
        SCOPED_TRACE(testing::Message() << i << " " << j << " " << side);
        EXPECT_EQ(BondOf(set, set.tiles[i].edges[side], set.tiles[j].edges[kOpposite[side]]),
                  OurBond(tiles[i].sides[side], tiles[j].sides[kOpposite[side]]));
      }
    }
  }
  // And back: the tiles read from the binding types bond alike.
  const TileList back = FromBindingTiles(set);
  ASSERT_EQ(back.size(), tiles.size());
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    for (std::size_t j = 0; j < tiles.size(); ++j) {
      for (int side = 0; side < 4; ++side) {
        SCOPED_TRACE(testing::Message() << i << " " << j << " " << side);
        EXPECT_EQ(OurBond(back[i].sides[side], back[j].sides[kOpposite[side]]),
                  OurBond(tiles[i].sides[side], tiles[j].sides[kOpposite[side]]));
      }
    }
    EXPECT_EQ(back[i].colour, tiles[i].colour);
  }
  EXPECT_EQ(back[0].name, "SEED");
}

TEST(BindingTypesTest, SafeGlueNames) {
  const std::pair<const char*, const char*> kCases[] = {
      {"M", "M"}, {"END_x", "END_x"},       {"END@", "END_40"}, {"a b", "a_20b"},    {"0", "g0"},
      {"", "g"},  {"~(1L)", "_7e_281L_29"}, {"{x}", "_7bx_7d"}, {"\xff%", "_ff_25"},
  };
  for (const auto& [label, name] : kCases) {
    SCOPED_TRACE(label);
    EXPECT_EQ(SafeGlueName(label), name);
  }
}

TEST(BindingTypesTest, NamesMadeAlikeStayApart) {
  // "a b" and "a_20b" are both made safe as a_20b.
  const TileList tiles = {MakeTile("t", {{{"a b", 1}, {"a_20b", 1}, {"-99", 0}, {"-99", 0}}})};
  const BindingTileSet set = ToBindingTiles(tiles);
  ASSERT_EQ(set.types.size(), 3u);
  EXPECT_EQ(set.types[1].name, "a_20b");
  EXPECT_EQ(set.types[2].name, "a_20b_2");
}

TEST(BindingTypesTest, Colours) {
  const std::pair<const char*, const char*> kCases[] = {
      {"RGB(255,0,0)", "#ff0000"},
      {"RGB(100,100,100)", "#646464"},
      {"", kUncolouredHex},
      {"#ABCDEF", "#abcdef"},
      {"#abc", "#aabbcc"},
      {"blue", "blue"},
      {"RGB(256,0,0)", kUncolouredHex},
      {"RGB(1,2)", kUncolouredHex},
      {"a(b)", kUncolouredHex},
  };
  for (const auto& [colour, hex] : kCases) {
    SCOPED_TRACE(colour);
    EXPECT_EQ(HexColour(colour), hex);
  }
}

TEST(BindingTypesTest, JoinsThatOurGrowerCannotGrowAreRefused) {
  // Types 1 and 2 at strengths 2 and 1, type 3 at 1.
  struct JoinCase {
    const char* name;
    std::vector<GlueJoin> joins;
    std::size_t where;  // 0: no error
    bool abOneGlue;     // without error: types 1 and 2 share a label
  };
  const JoinCase kCases[] = {
      {"the weaker strength", {{1, 2, 1, 7}, {2, 1, 1, 8}}, 0, true},
      {"stronger than the weaker", {{1, 2, 2, 7}}, 7, false},
      {"itself at its own strength", {{1, 1, 2, 7}}, 0, false},
      {"itself at another", {{3, 3, 2, 9}}, 9, false},
      {"a zero join between strangers", {{1, 3, 0, 7}}, 0, false},
      {"a zero join within a set", {{1, 2, 1, 7}, {1, 2, 0, 8}}, 8, false},
      {"joined through another", {{1, 2, 1, 7}, {2, 3, 1, 8}}, 23, false},
      {"all three", {{1, 2, 1, 7}, {2, 3, 1, 8}, {1, 3, 1, 9}}, 0, true},
  };
  for (const JoinCase& c : kCases) {
    SCOPED_TRACE(c.name);
    BindingTileSet set;
    set.types = {{"0", 0, kNoGlue, 0}, {"a", 2, "", 21}, {"b", 1, "", 22}, {"c", 1, "", 23}};
    set.joins = c.joins;
    BindingTile tile;
    tile.edges = {1, 2, 3, 0};
    set.tiles = {tile};
    std::size_t where = 0;
    try {
      const TileList tiles = FromBindingTiles(set);
      EXPECT_EQ(tiles[0].sides[kNorth].label == tiles[0].sides[kEast].label, c.abOneGlue);
    } catch (const BindingTileError& error) {
      where = error.where;
      EXPECT_EQ(error.message.back(), '\n');
    }
    EXPECT_EQ(where, c.where);
  }
}

// A glue and its complement, types of strength 0 that bond only with each
// other, are one label at the strength of their bond, where no two sides
// meet that the label would bond otherwise than the file does.
TEST(BindingTypesTest, ComplementsThatNeverMeetOtherwiseAreOneGlue) {
  struct ComplementCase {
    const char* name;
    std::vector<std::array<std::uint32_t, 4>> tiles;
    std::vector<GlueJoin> joins;
    std::size_t where;  // 0: no error
  };
  // Types: 1 a, 2 a*, 3 b, 4 b*, all of strength 0.
  const ComplementCase kCases[] = {
      {"a north, a* south", {{1, 0, 2, 0}}, {{1, 2, 1, 7}}, 0},
      {"a on both sides that meet", {{1, 0, 1, 0}, {0, 0, 2, 0}}, {{1, 2, 1, 7}}, 7},
      {"a with a*, a* with b, a and b never meeting",
       {{1, 3, 2, 4}},
       {{1, 2, 1, 7}, {2, 3, 1, 8}},
       0},
      {"a facing b, which bonds with nothing it faces",
       {{1, 3, 2, 1}},
       {{1, 2, 1, 7}, {2, 3, 1, 8}},
       0},
      {"a facing b, which bonds with a* it faces too",
       {{1, 3, 2, 1}, {0, 0, 0, 2}},
       {{1, 2, 1, 7}, {2, 3, 1, 8}},
       7},
  };
  for (const ComplementCase& c : kCases) {
    SCOPED_TRACE(c.name);
    BindingTileSet set;
    set.types = {{"0", 0, kNoGlue, 0},
                 {"a", 0, "", 21},
                 {"a*", 0, "", 22},
                 {"b", 0, "", 23},
                 {"b*", 0, "", 24}};
    set.joins = c.joins;
    for (const auto& edges : c.tiles) {
      BindingTile tile;
      tile.edges = edges;
      set.tiles.push_back(tile);
    }
    std::size_t where = 0;
    try {
      const TileList tiles = FromBindingTiles(set);
      EXPECT_EQ(tiles[0].sides[kNorth].label, tiles[0].sides[kSouth].label);
      EXPECT_EQ(tiles[0].sides[kNorth].strength, 1);
      EXPECT_EQ(tiles[0].sides[kSouth].strength, 1);
    } catch (const BindingTileError& error) {
      where = error.where;
    }
    EXPECT_EQ(where, c.where);
  }
}

TEST(BindingTypesTest, UnjoinedTypesOfOneNameStayApart) {
  BindingTileSet set;
  set.types = {{"0", 0, kNoGlue, 0}, {"a", 1, "", 0}, {"a", 2, "", 0}, {"-99", 1, "", 0}};
  BindingTile tile;
  tile.edges = {1, 2, 3, 0};
  tile.colour = "#e8e8e8";
  set.tiles = {tile};
  const Tile back = FromBindingTiles(set)[0];
  EXPECT_EQ(back.sides[kNorth].label, "a");
  EXPECT_EQ(back.sides[kEast].label, "a#2");
  EXPECT_EQ(back.sides[kSouth].label, "-99#3");
  EXPECT_EQ(back.sides[kWest].label, kNoGlue);
  EXPECT_EQ(back.colour, "");
  EXPECT_EQ(back.name, "a|a#2|-99#3|-99");
}

TEST(BindingTypesTest, TheBoardHoldsTheBoxWithItsMargin) {
  struct BoardCase {
    std::int64_t minX, maxX, minY, maxY;
    std::int64_t rows, columns, size;
  };
  // xgrow's square is never below 32 cells; rgrow's board is the box and margin.
  const BoardCase kCases[] = {{0, 0, 0, 0, 9, 9, 32},
                              {-1, 6, 0, 0, 9, 16, 32},
                              {-20, 3, -2, 5, 16, 32, 32},
                              {-20, 4, -2, 5, 16, 33, 64},
                              {0, 55, -100, 0, 109, 64, 128}};
  for (const BoardCase& c : kCases) {
    SCOPED_TRACE(c.columns);
    const BoardPlacement board = PlaceOnBoard(c.minX, c.maxX, c.minY, c.maxY);
    EXPECT_EQ(board.size, c.size);
    EXPECT_EQ(board.rows, c.rows);
    EXPECT_EQ(board.columns, c.columns);
    constexpr std::int64_t m = BoardPlacement::kBoardMargin;
    // North-west corner at (m, m); south-east corner inside both boards with
    // its margin.
    EXPECT_EQ(board.Row(c.maxY), m);
    EXPECT_EQ(board.Column(c.minX), m);
    EXPECT_EQ(board.Row(c.minY) + m, board.rows - 1);
    EXPECT_EQ(board.Column(c.maxX) + m, board.columns - 1);
    // y up is row down.
    EXPECT_EQ(board.Row(c.minY) - board.Row(c.maxY), c.maxY - c.minY);
  }
}

}  // namespace
}  // namespace brickweave
