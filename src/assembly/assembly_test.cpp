/*
 * Checks that the block grid reads back what was placed in it, across block borders, far from the
 * origin and over sparse shapes. The typed suite runs the grid test once per cell width, while the
 * assembly tests go through the wrapper that picks the width itself. All inputs are fixed, so a
 * failure repeats exactly.
 */
#include "assembly/assembly.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace brickweave {
namespace {

template <typename G>
class GridTest : public testing::Test {};
using GridWidths = testing::Types<Assembly::Narrow, Assembly::Wide>;
TYPED_TEST_SUITE(GridTest, GridWidths);

// A walk of placements that crosses block edges and corners, at negative
// coordinates and far out, checked against a plain map: every site reads
// what was placed there, and every site next to a tile sees its four
// neighbours through CellNear.
TYPED_TEST(GridTest, CellsAndNeighboursAcrossBlockEdges) {
  for (const auto& [startX, startY] :
       {std::pair<std::int64_t, std::int64_t>{0, 0}, {-17, -1}, {1'000'000'000, -1'000'000'000}}) {
    SCOPED_TRACE(std::to_string(startX) + "," + std::to_string(startY));
    TypeParam grid;
    std::map<std::pair<std::int64_t, std::int64_t>, std::uint32_t> placed;
    std::uint64_t state = 7;
    std::int64_t x = startX;
    std::int64_t y = startY;
    // The id counts steps, not placements, so a revisited site leaves a gap in the ids.
    for (std::uint32_t id = 0; placed.size() < 3000; ++id) {
      if (!placed.count({x, y})) {
        grid.Place(x, y, id);
        placed[{x, y}] = id + 1;
      }
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      // The top two bits pick the step: 0 north, 1 east, 2 south, 3 west. The low bits of such a
      // generator repeat in short cycles.
      const int step = static_cast<int>(state >> 62);
      x += step == 1 ? 1 : step == 3 ? -1 : 0;
      y += step == 0 ? 1 : step == 2 ? -1 : 0;
    }
    auto expected = [&](std::int64_t cx, std::int64_t cy) {
      const auto it = placed.find({cx, cy});
      return it == placed.end() ? Assembly::kEmpty : it->second;
    };
    constexpr std::int64_t stride = TypeParam::kStride;
    for (const auto& [site, cell] : placed) {
      ASSERT_EQ(grid.At(site.first, site.second), cell);
      // CellNear uses its block without a null check, so only tiles and their direct neighbours
      // may be asked for.
      for (const auto& [dx, dy] : {std::pair{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {0, 0}}) {
        const std::int64_t sx = site.first + dx;
        const std::int64_t sy = site.second + dy;
        const auto* near = grid.CellNear(sx, sy);
        ASSERT_EQ(near[0], expected(sx, sy));
        ASSERT_EQ(near[stride], expected(sx, sy + 1));
        ASSERT_EQ(near[1], expected(sx + 1, sy));
        ASSERT_EQ(near[-stride], expected(sx, sy - 1));
        ASSERT_EQ(near[-1], expected(sx - 1, sy));
      }
    }
    std::map<std::pair<std::int64_t, std::int64_t>, std::uint32_t> visited;
    grid.ForEachPlaced([&visited](std::int64_t vx, std::int64_t vy, std::uint32_t cell) {
      EXPECT_TRUE(visited.emplace(std::pair{vx, vy}, cell).second);
    });
    EXPECT_EQ(visited, placed);
    // The 3000 connected sites span at most 3000 columns; this one lies 3125 blocks east, where no
    // block was made.
    EXPECT_EQ(grid.At(startX + 100'000, startY), Assembly::kEmpty);
    EXPECT_EQ(grid.Placed(), placed.size());
  }
}

TEST(AssemblyTest, CellsWidenForTheFirstIdThatSixteenBitsCannotHold) {
  Assembly assembly;
  for (std::int64_t x = 0; x < 40; ++x) assembly.Place(x, x % 3, static_cast<std::uint32_t>(x));
  // This id is 65,535; its cell value 65,536 would wrap to 0, the empty mark, in 16 bits. Place
  // widens the grid first, and the 40 earlier tiles must survive the copy.
  const std::uint32_t wide = Assembly::Narrow::kMaxId + 1;
  assembly.Place(-5, 7, wide);
  EXPECT_EQ(assembly.Placed(), 41u);
  EXPECT_EQ(assembly.At(-5, 7), wide + 1);
  for (std::int64_t x = 0; x < 40; ++x) {
    EXPECT_EQ(assembly.At(x, x % 3), static_cast<std::uint32_t>(x + 1));
  }
  EXPECT_EQ(assembly.MinX(), -5);
  EXPECT_EQ(assembly.MaxY(), 7);
}

TEST(AssemblyTest, DiagonalLineSpanningAHugeBox) {
  // 100,000 tiles on a diagonal span 10^10 sites; a grid stored over its
  // bounding box could not hold them.
  Assembly assembly;
  constexpr std::int64_t kTiles = 100'000;
  for (std::int64_t i = 0; i < kTiles; ++i) assembly.Place(i - 50'000, 50'000 - i, 1);
  EXPECT_EQ(assembly.Placed(), static_cast<std::uint64_t>(kTiles));
  EXPECT_EQ(assembly.At(-50'000, 50'000), 2u);
  EXPECT_EQ(assembly.At(49'999, -49'999), 2u);
  // This site touches the tiles at (0, 0) and (-1, 1), so an empty cell is read from an existing
  // block.
  EXPECT_EQ(assembly.At(0, 1), Assembly::kEmpty);
  EXPECT_EQ(assembly.MinX(), -50'000);
  EXPECT_EQ(assembly.MaxY(), 50'000);
}

}  // namespace
}  // namespace brickweave
