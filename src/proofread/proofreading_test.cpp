/*
 * Takes tile sets through the whole proofreading path and checks the outcome against their plain
 * growth. GrowProofread prepares the transformed set, grows it inside the scaled box and runs
 * CheckBlocks against the reference assembly. The tests apply this to small hand-made sets in each
 * block variant and to a machine's tile set in each layout, and expect a set that is not directed
 * to be refused before any sub-tile grows.
 */
#include "proofread/proofreading.h"

#include <gtest/gtest.h>

#include "construct/tile_set.h"
#include "machine/loader.h"
#include "proofread/proofread_test_util.h"
#include "support/fatal_test_util.h"

namespace brickweave {
namespace {

using testing::Bridge;
using testing::Counter;
using testing::FatalMessageOf;
using testing::MakeTile;

// What one run leaves behind: `check` compares `assembly` with the reference inside
// `proofreading`, and `report` is that of the sub-tile growth, not of the plain one.
struct Grown {
  Proofreading proofreading;
  Assembly assembly;
  GrowthReport report;
  BlockCheck check;
};

// The tile set made blocks and grown from its seed's corner sub-tile at the
// seed's place at scale k, as brickweave-sim grows it.
Grown GrowProofread(TileList tiles, const char* name, std::uint32_t seedId = 0,
                    std::int64_t seedX = 0, std::int64_t seedY = 0,
                    Layout layout = Layout::kUnknown, std::uint64_t values = 0) {
  ProofreadVariant variant{};
  // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(ProofreadVariantNamed(name, variant));
  Grown grown{PrepareProofreading("set", std::make_unique<TileIndex>(std::move(tiles)), seedId,
                                  seedX, seedY, layout, values, GrowthOptions{}, variant),
              {},
              {},
              {}};
  const ProofreadSet& set = grown.proofreading.set;
  const TileIndex index(set.tiles, set.seedOnly);
  GrowthOptions options;
  // The reference has no tiles outside this box, so a sub-tile grown there would be counted as
  // beyond.
  options.box = grown.proofreading.box;
  ResultWatch none(Layout::kUnknown, 0, 0, 0, index);
  // Entry 0 of a block is its south-west corner, which is why it goes at the seed's coordinates
  // times k with no offset.
  grown.report = Grow(index, set.seedBlocks[seedId][0], seedX * variant.k, seedY * variant.k,
                      options, grown.assembly, none);
  grown.check = CheckBlocks(grown.proofreading.reference, grown.assembly, set);
  return grown;
}

TEST(ProofreadingTest, EveryBlockDecodesToThePlainTileAtItsSite) {
  struct Case {
    const char* name;
    TileList tiles;
    std::uint64_t blocks;
  };
  // The counter fills 3 columns by 4 rows, and each of the bridge's 6 types is placed once.
  const Case cases[] = {
      {"counter", Counter(), 12},
      {"bridge", Bridge(), 6},
      // Glues stronger than the temperature hold a block's corner at 2.
      {"line of strength 3",
       {MakeTile("seed", {}, {"a", 3}, {}, {}), MakeTile("t1", {"x", 1}, {"b", 3}, {}, {"a", 3}),
        MakeTile("t2", {"y", 1}, {}, {}, {"b", 3})},
       3},
  };
  for (const Case& c : cases) {
    for (const char* variant : {"2", "3", "snaked"}) {
      SCOPED_TRACE(std::string(c.name) + " in blocks " + variant);
      const Grown grown = GrowProofread(c.tiles, variant);
      EXPECT_EQ(grown.check, (BlockCheck{variant, c.blocks, c.blocks, 0, 0, 0}));
      EXPECT_EQ(grown.report.competingCount, 0u);
      EXPECT_EQ(grown.report.mismatchCount, 0u);
      EXPECT_EQ(grown.report.strengthCount, 0u);
    }
  }
}

TEST(ProofreadingTest, AMachineInEveryLayoutAgreesBlockByBlock) {
  std::ostream unused(nullptr);
  const TuringMachine machine = LoadDefinition(unused, BRICKWEAVE_EXAMPLES_DIR "/powers_of_two.tm");
  for (const Layout layout : Layout::kAll) {
    SCOPED_TRACE(layout.Name());
    TileList tiles = BuildTileSet(machine, layout);
    // This index only looks up the seed's id. GrowProofread builds its own from the same list, so
    // the tiles are copied here, not moved.
    const TileIndex plain(tiles);
    std::uint32_t seed = 0;
    ASSERT_TRUE(plain.Find("SEED", seed));
    const Grown grown = GrowProofread(tiles, "2", seed, layout.SeedX(), layout.SeedY(), layout, 8);
    // Without a lower bound, the equality below would also hold for a growth that placed nothing.
    EXPECT_GT(grown.check.blocks, 1000u);
    EXPECT_EQ(grown.check.blocksDecoded, grown.check.blocks);
    EXPECT_EQ(grown.check.beyond, 0u);
    // The results of 0 to 7 were found, and their blocks show them.
    for (std::uint64_t n = 0; n < 8; ++n) {
      SCOPED_TRACE(n);
      // The result's coordinates are plain sites, which are block coordinates to DecodeBlock, so
      // they are not multiplied by k.
      const Proofreading::Result& result = grown.proofreading.results[n];
      ASSERT_TRUE(result.found);
      std::uint32_t type = 0;
      bool incomplete = false;
      ASSERT_TRUE(DecodeBlock(grown.assembly, grown.proofreading.set, result.x, result.y, type,
                              incomplete));
      // A power of two has a single bit set, which n & (n - 1) clears: 4 & 3 is 0, but 6 & 5 is 4.
      // Zero would pass that test too and is ruled out first.
      const bool power = n != 0 && (n & (n - 1)) == 0;
      EXPECT_EQ(grown.proofreading.plainIndex->TileAt(type).colour,
                power ? kAcceptColour : kRejectColour);
    }
  }
}

TEST(ProofreadingTest, ASetThatIsNotDirectedIsRefusedWithItsSites) {
  // x and y both bind the seed's east glue with strength 2 and differ only in their north glue, so
  // either fits at (1, 0).
  const TileList tiles = {MakeTile("seed", {}, {"a", 2}, {}, {}),
                          MakeTile("x", {"x", 1}, {}, {}, {"a", 2}),
                          MakeTile("y", {"y", 1}, {}, {}, {"a", 2})};
  EXPECT_EQ(FatalMessageOf([&] { GrowProofread(tiles, "2"); }),
            "Error:  set: the tile set cannot be proofread: it is not directed; more than one "
            "type attaches at these sites\n"
            "  (1, 0): 'x' and 'y'\n");
}

}  // namespace
}  // namespace brickweave
