/*
 * Checks the two ways to a kinetic system: parsing an xgrow file's text and converting an exported
 * tile set. The parsing tests feed strings through Read, whose fixed name "t.tiles" starts each
 * expected error message. The export test goes further and grows one event, so that the converted
 * bonds are seen to hold a tile.
 */
#include "kinetic/xgrow_system.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace brickweave {
namespace {

XgrowSystem Read(const std::string& text) {
  std::istringstream in(text);
  return ReadXgrowSystem("t.tiles", in);
}

TEST(XgrowSystem, ReadsWhatXgrowReads) {
  XgrowSystem read = Read(
      "% a comment\n"
      "tile edges matches {{N E S W}*}\n"
      "num tile types=3\n"
      "num binding types=2\n"
      "binding type names={ a b }\n"
      "tile edges={\n"
      "{a 0 0 b}[.5](red) % seed\n"
      "{1 2 0 0}\n"
      "{b b a a}(#e8e8e8)<named>\n"
      "}\n"
      "binding strengths={2 1}\n"
      "g(1,2)=0.5\n"
      "size=40 seed=100,3,2 Gse=9.5 Gmc=17.25 k=2000 fission block=3 pause\n");
  const KineticSystem& s = read.system;
  ASSERT_EQ(s.tiles.size(), 3u);
  // Names count from 1 in the order listed, so a is 1 and b is 2, while a plain 0 stays 0.
  EXPECT_EQ(s.tiles[0].edges, (std::array<std::uint32_t, 4>{1, 0, 0, 2}));
  EXPECT_EQ(s.tiles[0].stoichiometry, 0.5);
  EXPECT_EQ(s.tiles[2].edges, (std::array<std::uint32_t, 4>{2, 2, 1, 1}));
  EXPECT_EQ(s.tiles[1].stoichiometry, 1);
  // Entry 0 belongs to side number 0 and keeps strength 0; the file's two strengths fill entries 1
  // and 2.
  EXPECT_EQ(s.strengths, (std::vector<double>{0, 2, 1}));
  ASSERT_EQ(s.joins.size(), 1u);
  EXPECT_EQ(s.joins[0].strength, 0.5);
  // size 40 is grown on xgrow's 64, row 100 halved into it.
  EXPECT_EQ(s.size, 64);
  EXPECT_EQ(s.seedRow, 50);
  EXPECT_EQ(s.seedColumn, 3);
  EXPECT_EQ(s.seedTile, 2u);
  EXPECT_EQ(s.gse, 9.5);
  EXPECT_EQ(s.gmc, 17.25);
  EXPECT_EQ(s.k, 2000);
  EXPECT_TRUE(s.fission);
  EXPECT_FALSE(read.threshold);
  // Only the presence of T= is kept; its number is read and dropped.
  EXPECT_TRUE(Read("num tile types=1\nnum binding types=1\ntile edges={{1 1 1 1}}\nT=2\n"
                   "seed=3,3,1\n")
                  .threshold);
}

TEST(XgrowSystem, RefusesWhatItCannotGrow) {
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  };
  // The line in a message is one more than the newlines the scanner has passed. Checks made after
  // the whole text is read thus name the line after the last: one line without tiles gives 2, four
  // lines with a bad seed give 5.
  const Case cases[] = {
      {"no tiles", "num tile types=1\n", "t.tiles:2: no tile edges"},
      {"unknown type", "num tile types=1\nnum binding types=1\ntile edges={{1 2 0 0}}\n",
       "t.tiles:3: unknown binding type 2"},
      {"unknown name", "num tile types=1\nnum binding types=1\ntile edges={{x 0 0 0}}\n",
       "t.tiles:3: unknown binding type name x"},
      {"chunk fission",
       "num tile types=1\nnum binding types=1\ntile edges={{1 0 0 0}}\nchunk_fission\n",
       "t.tiles:4: chunk_fission is not grown by the kinetic engine"},
      {"seed tile", "num tile types=1\nnum binding types=1\ntile edges={{1 0 0 0}}\n",
       "t.tiles:5: the seed tile is not in the tile set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text;
    // The default seed tile, 1, is in this set of one, so the case needs a seed line naming tile 5
    // to fail.
    if (std::string(c.name) == "seed tile") text += "seed=1,1,5\n";
    try {
      Read(text);
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

// An export grows as our grower bonds it: "_*" at strengths 2 and 1 are two
// binding types joined at 1, so the tile attaches north of the seed and
// stays where Gse makes one bond strong.
TEST(XgrowSystem, AnExportGrowsAsItsTilesBond) {
  TileList tiles(2);
  tiles[0].name = "SEED";
  tiles[0].SetSide(kNorth, "_*", 2);
  tiles[1].SetSide(kSouth, "_*", 1);
  KineticExport exported = MakeKineticExport(tiles, 0, 0, 0, 0, 0, 0, 1);
  KineticSystem system = ToKineticSystem(exported, 0, 30);
  ASSERT_EQ(system.tiles.size(), 2u);
  // System tile numbers start at 1, so the export's tile 0 becomes 1, and the board below shows
  // the second tile as 2.
  EXPECT_EQ(system.seedTile, 1u);
  EXPECT_EQ(system.size, exported.board.size);
  system.k = 1;
  // At stoichiometry 0 the seed's own type has no supply to attach from, which leaves tile 2 for
  // the single event.
  system.tiles[0].stoichiometry = 0;
  KineticOptions options;
  options.untilEvents = 1;
  KineticResult run = GrowKinetic(system, options);
  ASSERT_EQ(run.tiles, 2u);
  // The board is stored row by row, so one row less is the site north of the seed.
  EXPECT_EQ(
      run.board[static_cast<std::size_t>((system.seedRow - 1) * system.size + system.seedColumn)],
      2u);
  EXPECT_EQ(run.mismatches, 0u);
  // The engine grows no double tiles: a set with them is refused.
  exported.doubles = {{0, 1, true}};
  EXPECT_THROW(ToKineticSystem(exported, 0, 30), std::invalid_argument);
}

}  // namespace
}  // namespace brickweave
