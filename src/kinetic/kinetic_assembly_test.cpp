#include "kinetic/kinetic_assembly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "tiles/tile.h"

namespace brickweave {
namespace {

// Four tiles all of one binding type each (the last without glue); types 1
// and 2 are joined at 1, so they bond, 1 and 3 at 0.5, below a bond.
KineticSystem FourTypes() {
  KineticSystem system;
  system.strengths = {0, 1, 1, 1};
  system.joins = {{1, 2, 1}, {1, 3, 0.5}};
  for (std::uint32_t type : {1u, 2u, 3u, 0u}) system.tiles.push_back({{type, type, type, type}, 1});
  system.size = 3;
  system.seedRow = 1;
  system.seedColumn = 1;
  system.seedTile = 1;
  return system;
}

KineticResult Board(std::int64_t size, std::vector<std::uint32_t> cells) {
  KineticResult result;
  result.size = size;
  result.board = std::move(cells);
  return result;
}

// Rows from the north: 1 2 . / 3 1 4 / . 1 . with (0, 0) on the board's
// centre. Only 1 against 3 is a mismatch: 1 against 2 is joined at 1, a tile
// against its own type bonds, and a side without glue mismatches nothing.
TEST(KineticBoardAssembly, PlacesTheTilesAndListsBothSidesOfEachMismatch) {
  const KineticSystem system = FourTypes();
  const KineticResult result = Board(3, {1, 2, 0, 3, 1, 4, 0, 1, 0});
  BoardPlacement board;
  board.originRow = 1;
  board.originColumn = 1;
  const KineticAssembly plain = KineticBoardAssembly(system, result, board);
  EXPECT_EQ(plain.assembly.Placed(), 6u);
  EXPECT_EQ(plain.assembly.At(-1, 1), 1u);  // tile 1, id 0
  EXPECT_EQ(plain.assembly.At(0, 1), 2u);
  EXPECT_EQ(plain.assembly.At(-1, 0), 3u);
  EXPECT_EQ(plain.assembly.At(1, 0), 4u);
  EXPECT_EQ(plain.assembly.At(0, -1), 1u);
  EXPECT_EQ(plain.assembly.At(1, 1), Assembly::kEmpty);
  EXPECT_EQ(plain.seedX, 0);
  EXPECT_EQ(plain.seedY, 0);
  const std::vector<MismatchedSide> expected = {
      {-1, 1, kSouth}, {-1, 0, kNorth}, {-1, 0, kEast}, {0, 0, kWest}};
  EXPECT_EQ(plain.mismatches, expected);

  // Mapped to other ids, and the board placed elsewhere.
  const std::vector<std::uint32_t> ids = {10, 11, 12, 13};
  board.originRow = 0;
  board.originColumn = 0;
  const KineticAssembly mapped = KineticBoardAssembly(system, result, board, ids);
  EXPECT_EQ(mapped.assembly.At(0, 0), 11u);
  EXPECT_EQ(mapped.assembly.At(1, 0), 12u);
  EXPECT_EQ(mapped.assembly.At(2, -1), 14u);
  EXPECT_EQ(mapped.seedX, 1);
  EXPECT_EQ(mapped.seedY, -1);
  ASSERT_EQ(mapped.mismatches.size(), 4u);
  EXPECT_EQ(mapped.mismatches[0], (MismatchedSide{0, 0, kSouth}));
}

TEST(KineticBoardAssembly, RefusesABoardItCannotPlace) {
  struct Case {
    const char* name;
    KineticResult result;
    std::vector<std::uint32_t> ids;
    const char* message;
  };
  const Case cases[] = {
      {"short board", Board(3, {1, 2, 3}), {}, "the board is not size by size cells"},
      {"tile beyond the set",
       Board(2, {1, 5, 0, 0}),
       {},
       "the board holds a tile that is not in the tile set"},
      {"tile beyond the ids",
       Board(2, {1, 3, 0, 0}),
       {7, 8},
       "the board holds a tile that is not in the tile set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      KineticBoardAssembly(FourTypes(), c.result, BoardPlacement{}, c.ids);
      ADD_FAILURE() << "not refused";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  KineticSystem unknown = FourTypes();
  unknown.tiles[1].edges[kWest] = 9;
  EXPECT_THROW(KineticBoardAssembly(unknown, Board(2, {1, 2, 0, 0}), BoardPlacement{}),
               std::invalid_argument);
}

// A flake that grows mismatches: tiles of type 1 all round, of type 2 all
// round, and one with 1 north and south and 2 east and west, types 1 and 2
// not joined. The sides listed are the engine's count twice over, each with
// its partner across the edge.
TEST(KineticBoardAssembly, AgreesWithTheEnginesCountOfMismatches) {
  KineticSystem system;
  system.strengths = {0, 1, 1};
  system.tiles = {{{1, 1, 1, 1}, 1}, {{2, 2, 2, 2}, 1}, {{1, 2, 1, 2}, 1}};
  system.size = 32;
  system.seedRow = 16;
  system.seedColumn = 16;
  system.seedTile = 3;
  system.gse = 3;
  system.gmc = 5;
  KineticOptions options;
  options.untilEvents = 20000;
  options.rngSeed = 3;
  const KineticResult result = GrowKinetic(system, options);
  BoardPlacement board;
  board.originRow = 16;
  board.originColumn = 16;
  const KineticAssembly grown = KineticBoardAssembly(system, result, board);
  ASSERT_GT(result.mismatches, 0u);
  EXPECT_EQ(grown.mismatches.size(), 2 * result.mismatches);
  EXPECT_EQ(grown.assembly.Placed(), result.tiles);
  for (const MismatchedSide& m : grown.mismatches) {
    const MismatchedSide partner{m.x + kStepX[m.side], m.y + kStepY[m.side], kOpposite[m.side]};
    EXPECT_NE(std::find(grown.mismatches.begin(), grown.mismatches.end(), partner),
              grown.mismatches.end());
  }
}

}  // namespace
}  // namespace brickweave
