#include "grow/assembly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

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
    for (std::uint32_t id = 0; placed.size() < 3000; ++id) {
      if (!placed.count({x, y})) {
        grid.Place(x, y, id);
        placed[{x, y}] = id + 1;
      }
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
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
    EXPECT_EQ(grid.At(startX + 100'000, startY), Assembly::kEmpty);
    EXPECT_EQ(grid.Placed(), placed.size());
  }
}

// A walk placed, every block packed away (none in use), then the same walk
// one site over: every site reads what was placed there, and each site of
// the second walk sees its neighbours, those in packed blocks too, through
// CellNear (a block made again takes its tiles back and fills its
// rim from the packed blocks beside it).
TYPED_TEST(GridTest, PackedBlocksReadAndComeBackWhole) {
  TypeParam grid;
  std::map<std::pair<std::int64_t, std::int64_t>, std::uint32_t> placed;
  std::uint64_t state = 3;
  const auto walk = [&](std::int64_t x, std::int64_t y, int steps) {
    std::vector<std::pair<std::int64_t, std::int64_t>> sites;
    for (std::uint32_t id = 0; steps > 0; --steps, ++id) {
      if (!placed.count({x, y})) {
        grid.Place(x, y, id % 500);
        placed[{x, y}] = id % 500 + 1;
        sites.emplace_back(x, y);
      }
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      const int step = static_cast<int>(state >> 62);
      // Long straight runs, so that the walk leaves its blocks thinly filled.
      for (int run = 0; run < 47; ++run) {
        x += step == 1 ? 1 : step == 3 ? -1 : 0;
        y += step == 0 ? 1 : step == 2 ? -1 : 0;
        if (!placed.count({x, y})) {
          grid.Place(x, y, id % 500);
          placed[{x, y}] = id % 500 + 1;
          sites.emplace_back(x, y);
        }
      }
    }
    return sites;
  };
  const auto expected = [&](std::int64_t cx, std::int64_t cy) {
    const auto it = placed.find({cx, cy});
    return it == placed.end() ? Assembly::kEmpty : it->second;
  };
  walk(-40, 25, 300);
  grid.Tidy([](auto&&) {});
  for (const auto& [site, cell] : placed) ASSERT_EQ(grid.At(site.first, site.second), cell);
  EXPECT_EQ(grid.At(-40 + 100'000, 25), Assembly::kEmpty);
  std::int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (bool first = true; const auto& [site, cell] : placed) {
    minX = first ? site.first : std::min(minX, site.first);
    maxX = first ? site.first : std::max(maxX, site.first);
    minY = first ? site.second : std::min(minY, site.second);
    maxY = first ? site.second : std::max(maxY, site.second);
    first = false;
  }
  EXPECT_EQ(grid.MinX(), minX);
  EXPECT_EQ(grid.MaxX(), maxX);
  EXPECT_EQ(grid.MinY(), minY);
  EXPECT_EQ(grid.MaxY(), maxY);
  // The same walk one site north-east: beside the first all along, across
  // block edges where the first runs along one.
  state = 3;
  const auto second = walk(-39, 26, 300);
  ASSERT_GT(second.size(), 1000u);
  constexpr std::int64_t stride = TypeParam::kStride;
  for (const auto& [x, y] : second) {
    const auto* near = grid.CellNear(x, y);
    ASSERT_EQ(near[0], expected(x, y));
    ASSERT_EQ(near[stride], expected(x, y + 1));
    ASSERT_EQ(near[1], expected(x + 1, y));
    ASSERT_EQ(near[-stride], expected(x, y - 1));
    ASSERT_EQ(near[-1], expected(x - 1, y));
  }
  std::map<std::pair<std::int64_t, std::int64_t>, std::uint32_t> visited;
  grid.ForEachPlaced([&visited](std::int64_t vx, std::int64_t vy, std::uint32_t cell) {
    EXPECT_TRUE(visited.emplace(std::pair{vx, vy}, cell).second);
  });
  EXPECT_EQ(visited, placed);
  EXPECT_EQ(grid.Placed(), placed.size());
}

// A grid checked against a plain map of what it should hold: every tile and
// its four neighbours read through At and, where the block is made, through
// CellNear and its rim; the count, the bounding box and the tiles visited.
template <typename G>
void ExpectHolds(const G& grid,
                 const std::map<std::pair<std::int64_t, std::int64_t>, std::uint32_t>& placed,
                 const std::vector<std::pair<std::int64_t, std::int64_t>>& alsoLookAt) {
  const auto expected = [&](std::int64_t x, std::int64_t y) {
    const auto it = placed.find({x, y});
    return it == placed.end() ? Assembly::kEmpty : it->second;
  };
  std::vector<std::pair<std::int64_t, std::int64_t>> sites = alsoLookAt;
  for (const auto& [site, cell] : placed) sites.push_back(site);
  constexpr std::int64_t stride = G::kStride;
  for (const auto& [x, y] : sites) {
    ASSERT_EQ(grid.At(x, y), expected(x, y)) << x << "," << y;
    const auto* near = grid.CellNear(x, y);
    if (near == nullptr) continue;
    ASSERT_EQ(near[0], expected(x, y)) << x << "," << y;
    ASSERT_EQ(near[stride], expected(x, y + 1)) << x << "," << y;
    ASSERT_EQ(near[1], expected(x + 1, y)) << x << "," << y;
    ASSERT_EQ(near[-stride], expected(x, y - 1)) << x << "," << y;
    ASSERT_EQ(near[-1], expected(x - 1, y)) << x << "," << y;
  }
  EXPECT_EQ(grid.Placed(), placed.size());
  std::map<std::pair<std::int64_t, std::int64_t>, std::uint32_t> visited;
  grid.ForEachPlaced([&visited](std::int64_t vx, std::int64_t vy, std::uint32_t cell) {
    EXPECT_TRUE(visited.emplace(std::pair{vx, vy}, cell).second);
  });
  EXPECT_EQ(visited, placed);
  if (placed.empty()) return;
  std::int64_t minX = placed.begin()->first.first, maxX = minX;
  std::int64_t minY = placed.begin()->first.second, maxY = minY;
  for (const auto& [site, cell] : placed) {
    minX = std::min(minX, site.first);
    maxX = std::max(maxX, site.first);
    minY = std::min(minY, site.second);
    maxY = std::max(maxY, site.second);
  }
  EXPECT_EQ(grid.MinX(), minX);
  EXPECT_EQ(grid.MaxX(), maxX);
  EXPECT_EQ(grid.MinY(), minY);
  EXPECT_EQ(grid.MaxY(), maxY);
}

// Tiles placed, removed and placed again: a removed site reads empty in its
// block and in the rims beside it, the count and the bounding box forget it
// (the outermost tiles are among those removed, so the box shrinks past
// blocks left empty), and a tile placed there later reads as itself. Then
// the same in blocks that a Tidy packed away, which Remove makes again.
TYPED_TEST(GridTest, RemovedTilesLeaveNothingBehindAndSitesTakeTilesAgain) {
  TypeParam grid;
  std::map<std::pair<std::int64_t, std::int64_t>, std::uint32_t> placed;
  std::vector<std::pair<std::int64_t, std::int64_t>> removed;
  const auto place = [&](std::int64_t x, std::int64_t y, std::uint32_t id) {
    grid.Place(x, y, id);
    placed[{x, y}] = id + 1;
  };
  const auto remove = [&](std::int64_t x, std::int64_t y) {
    EXPECT_EQ(grid.Remove(x, y) + 1, placed.at({x, y}));
    placed.erase({x, y});
    removed.emplace_back(x, y);
  };
  // A cross of two lines through the corner of four blocks, and a far arm
  // westward that is removed whole.
  for (std::int64_t i = -70; i <= 70; ++i) place(i, -1, static_cast<std::uint32_t>(i + 70));
  for (std::int64_t i = -70; i <= 70; ++i) {
    if (i != -1) place(-1, i, static_cast<std::uint32_t>(i + 300));
  }
  for (std::int64_t x = -200; x < -70; ++x) place(x, -1, 7);
  ExpectHolds(grid, placed, {});
  // Every third tile of the cross (on block edges and corners among them),
  // and the far arm, whose blocks are left empty.
  std::vector<std::pair<std::int64_t, std::int64_t>> third;
  for (const auto& [site, cell] : placed) {
    if (site.first < -70 || (site.first + 3 * site.second) % 3 == 0) third.push_back(site);
  }
  for (const auto& [x, y] : third) remove(x, y);
  ExpectHolds(grid, placed, removed);
  // Placed again with other ids.
  for (std::size_t i = 0; i < removed.size(); i += 2) {
    place(removed[i].first, removed[i].second, static_cast<std::uint32_t>(1000 + i));
  }
  ExpectHolds(grid, placed, removed);
  // Packed away, then removed from and placed into.
  grid.Tidy([](auto&&) {});
  std::vector<std::pair<std::int64_t, std::int64_t>> some;
  for (const auto& [site, cell] : placed) {
    if ((site.first ^ site.second) % 5 == 0) some.push_back(site);
  }
  for (const auto& [x, y] : some) remove(x, y);
  ExpectHolds(grid, placed, removed);
  for (const auto& [x, y] : some) place(x, y, 9);
  ExpectHolds(grid, placed, removed);
}

// The only tile removed and another placed elsewhere: the count is the same
// as before, yet the bounding box is the new tile's.
TYPED_TEST(GridTest, BoxFollowsATileMovedAtTheSameCount) {
  TypeParam grid;
  grid.Place(3, 4, 1);
  EXPECT_EQ(grid.MinX(), 3);
  EXPECT_EQ(grid.Remove(3, 4), 1u);
  EXPECT_EQ(grid.Placed(), 0u);
  EXPECT_EQ(grid.At(3, 4), Assembly::kEmpty);
  grid.Place(500, -600, 2);
  EXPECT_EQ(grid.Placed(), 1u);
  EXPECT_EQ(grid.MinX(), 500);
  EXPECT_EQ(grid.MaxY(), -600);
}

// Blocks added and removed at random, most of them again and again, checked
// against a plain map: the table's runs close over the removed blocks and
// the entries of removed blocks are dropped once they are half of all.
TEST(PackedBlocksTest, FindsWhatIsAddedAndNotWhatIsRemoved) {
  PackedBlocks<std::uint32_t> packed;
  std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::uint32_t>> expected;
  std::uint64_t state = 11;
  const auto next = [&state](std::uint64_t below) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (state >> 33) % below;
  };
  std::uint64_t removed = 0;
  for (int step = 0; step < 200'000; ++step) {
    // Blocks near one another and far out, at negative coordinates too.
    const std::int64_t bx =
        static_cast<std::int64_t>(next(300)) - 150 + (step % 7 == 0 ? 1 << 25 : 0);
    const std::int64_t by = static_cast<std::int64_t>(next(40)) - 20;
    const auto it = expected.find({bx, by});
    if (it != expected.end()) {
      packed.Remove(bx, by);
      expected.erase(it);
      ++removed;
      continue;
    }
    std::vector<std::uint32_t> entries(1 + next(600));
    for (std::uint32_t& entry : entries) entry = static_cast<std::uint32_t>(next(1u << 31));
    packed.Add(bx, by, entries.data(), static_cast<std::uint32_t>(entries.size()));
    expected[{bx, by}] = std::move(entries);
  }
  EXPECT_GT(removed, 50'000u);
  EXPECT_EQ(packed.Count(), expected.size());
  for (const auto& [block, entries] : expected) {
    const auto found = packed.Find(block.first, block.second);
    ASSERT_EQ(std::vector<std::uint32_t>(found.begin(), found.end()), entries);
  }
  EXPECT_TRUE(packed.Find(151, 0).empty());
  std::size_t visited = 0;
  packed.ForEach([&](std::int64_t bx, std::int64_t by, std::span<const std::uint32_t> entries) {
    ++visited;
    EXPECT_EQ(entries.size(), expected.at({bx, by}).size());
  });
  EXPECT_EQ(visited, expected.size());
  // Compacted: the chunks hold little more than the blocks still here.
  std::uint64_t live = 0;
  for (const auto& [block, entries] : expected) live += entries.size();
  EXPECT_LT(packed.Bytes(), 4 * (2 * live + (std::uint64_t{1} << 18)) + 16 * 4 * expected.size());
}

TEST(AssemblyTest, CellsWidenForTheFirstIdThatSixteenBitsCannotHold) {
  Assembly assembly;
  for (std::int64_t x = 0; x < 40; ++x) assembly.Place(x, x % 3, static_cast<std::uint32_t>(x));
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

// A tile removed after the cells widened: the id it returns is the wide one.
TEST(AssemblyTest, RemoveAfterWidening) {
  Assembly assembly;
  assembly.Place(0, 0, 5);
  const std::uint32_t wide = Assembly::Narrow::kMaxId + 1;
  assembly.Place(1, 0, wide);
  EXPECT_EQ(assembly.Remove(1, 0), wide);
  EXPECT_EQ(assembly.Remove(0, 0), 5u);
  EXPECT_EQ(assembly.Placed(), 0u);
  assembly.Place(1, 0, wide);
  EXPECT_EQ(assembly.At(1, 0), wide + 1);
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
  EXPECT_EQ(assembly.At(0, 1), Assembly::kEmpty);
  EXPECT_EQ(assembly.MinX(), -50'000);
  EXPECT_EQ(assembly.MaxY(), 50'000);
}

}  // namespace
}  // namespace brickweave
