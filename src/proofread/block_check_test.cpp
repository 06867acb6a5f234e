#include "proofread/block_check.h"

#include <gtest/gtest.h>

#include "grow/growth.h"
#include "proofread/proofread_test_util.h"
#include "proofread/proofreading.h"

namespace brickweave {
namespace {

using testing::Counter;

// The counter made 2 x 2 blocks, and its plain growth.
Proofreading Prepared() {
  ProofreadVariant variant{};
  ProofreadVariantNamed("2", variant);
  return PrepareProofreading("counter", std::make_unique<TileIndex>(Counter()), 0, 0, 0,
                             Layout::kUnknown, 0, GrowthOptions{}, variant);
}

// Every sub-tile of the plain assembly's blocks placed, but where `change`
// says otherwise: it returns the cell to put at (x, y) (0 for none).
Assembly Blocks(const Proofreading& p,
                const std::function<std::uint32_t(std::int64_t, std::int64_t, std::uint32_t)>&
                    change = nullptr) {
  Assembly assembly;
  p.reference.ForEachPlaced([&](std::int64_t bx, std::int64_t by, std::uint32_t cell) {
    const std::uint32_t plain = cell - 1;
    const auto& ids = bx == 0 && by == 0 ? p.set.seedBlocks[plain] : p.set.blocks[plain];
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 2; ++x) {
        std::uint32_t put = ids[y * 2 + x] + 1;
        if (change) put = change(2 * bx + x, 2 * by + y, put);
        if (put != Assembly::kEmpty) assembly.Place(2 * bx + x, 2 * by + y, put - 1);
      }
    }
  });
  return assembly;
}

TEST(BlockCheckTest, BlocksDecodeWholeAndInPlaceOnly) {
  const Proofreading p = Prepared();
  const std::uint64_t sites = p.reference.Placed();
  ASSERT_EQ(sites, 12u);
  EXPECT_EQ(CheckBlocks(p.reference, Blocks(p), p.set), (BlockCheck{"2", sites, sites, 0, 0, 0}));

  // The block at (1, 1) without its north-east sub-tile, and the one at
  // (2, 1) with two sub-tiles swapped: neither decodes.
  const Assembly broken = Blocks(p, [&](std::int64_t x, std::int64_t y, std::uint32_t cell) {
    if (x == 3 && y == 3) return Assembly::kEmpty;
    if (y == 2 && (x == 4 || x == 5)) return Blocks(p).At(x == 4 ? 5 : 4, 2);
    return cell;
  });
  EXPECT_EQ(CheckBlocks(p.reference, broken, p.set), (BlockCheck{"2", sites, sites - 2, 1, 1, 0}));
  std::uint32_t type = 0;
  bool incomplete = false;
  EXPECT_FALSE(DecodeBlock(broken, p.set, 1, 1, type, incomplete));
  EXPECT_TRUE(incomplete);
  EXPECT_FALSE(DecodeBlock(broken, p.set, 2, 1, type, incomplete));
  EXPECT_FALSE(incomplete);
  ASSERT_TRUE(DecodeBlock(broken, p.set, 1, 2, type, incomplete));
  EXPECT_EQ(p.plainIndex->TileAt(type).name, "rule11");

  // A sub-tile west of the seed, where the plain assembly has nothing.
  Assembly beyond = Blocks(p);
  beyond.Place(-1, 0, p.set.blocks[1][0]);
  EXPECT_EQ(CheckBlocks(p.reference, beyond, p.set).beyond, 1u);
}

TEST(BlockCheckTest, TheLineSaysWhatFailed) {
  EXPECT_EQ(BlockCheckLine("rotated", {"3", 9, 9, 0, 0, 0}),
            "rotated: proofread 3x3: 9 of 9 blocks decode to the plain tile at their site\n");
  EXPECT_EQ(BlockCheckLine("t.txt", {"snaked", 12'000, 11'000, 600, 400, 1}),
            "t.txt: proofread snaked 2x2: 11,000 of 12,000 blocks decode to the plain tile at "
            "their site; 600 incomplete; 400 wrong; 1 sub-tile beyond the plain assembly\n");
}

TEST(BlockCheckTest, BlocksOfNegativeSitesRoundDown) {
  EXPECT_EQ(BlockOf(-1, 2), -1);
  EXPECT_EQ(BlockOf(-2, 2), -1);
  EXPECT_EQ(BlockOf(-3, 3), -1);
  EXPECT_EQ(BlockOf(-4, 3), -2);
  EXPECT_EQ(BlockOf(5, 3), 1);
}

}  // namespace
}  // namespace brickweave
