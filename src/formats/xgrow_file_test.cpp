/*
 * Pins down the text of exported .tiles files, what parsing such text yields, and the wording of
 * errors and warnings. Several tests write out the two-tile set of SmallExport, and some read the
 * result back through Parse, so writer and reader are checked against each other as well as
 * against literals. Input is named x.tiles throughout, which is why the expected messages carry
 * that name. The tests share no state, so a change in wording or line order only has to be matched
 * in the literals here.
 */
#include "formats/xgrow_file.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "support/fatal.h"
#include "support/fatal_test_util.h"

namespace brickweave {
namespace {

// Temperature 2 is the default because the small export is written with T=2; a T= that differs
// from the argument adds a warning and would upset the tests that expect none.
ImportedTileSet Parse(const std::string& text, std::int32_t temperature = 2) {
  std::istringstream in(text);
  return ParseXgrowTiles("x.tiles", in, temperature);
}

std::string ParseError(const std::string& text) {
  return testing::FatalMessageOf([&] { Parse(text); });
}

// The lines of `text` that do not begin with "%".
std::string WithoutComments(const std::string& text) {
  std::istringstream in(text);
  std::string kept;
  for (std::string line; std::getline(in, line);) {
    // Only whole-line comments go. The "% SEED" after a tile stays, since it carries the tile's
    // name and is compared too.
    if (!line.starts_with("%")) kept += line + "\n";
  }
  return kept;
}

// SEED binds the counter glue _* at strength 2 to the north, where tile b
// offers it at strength 1; b is red.
KineticExport SmallExport() {
  TileList tiles(2);
  tiles[0].name = "SEED";
  tiles[0].SetSide(kNorth, "_*", 2);
  // The label -99 stands for no glue, so the 2 beside it counts for nothing: this side is written
  // as binding type 0.
  tiles[0].SetSide(kEast, "-99", 2);
  tiles[1].colour = "RGB(255,0,0)";
  tiles[1].SetSide(kSouth, "_*", 1);
  tiles[1].SetSide(kWest, "0(M0*L)", 1);
  // The seed, tile 0, stands at x 0, y 1 in an extent of x 0 to 0 and y 1 to 2. With a margin of 4
  // cells, row 0 is y 6, so the seed lands on row 6 - 1 = 5 and column 4 + 0 = 4.
  KineticExport exported = MakeKineticExport(tiles, 0, 0, 1, 0, 0, 1, 2);
  exported.source = "small";
  exported.grown = 2;
  exported.values = 4;
  return exported;
}

TEST(XgrowFileTest, WritesTheTilesTheirBindingTypesAndTheSeed) {
  const std::string text = FormatXgrowTiles(SmallExport());
  // A binding type is a glue together with a strength, so _* takes types 1 and 2, told apart by
  // _s2 and _s1; * and ( become _2a and _28, their ASCII codes in hex. The join g(1,2)=1 bonds the
  // two at the weaker strength, min(2, 1). The unnamed tile is described by its labels in the
  // order N|E|S|W. With margins the assembly needs 9 x 10 cells and gets the smallest board, 32.
  EXPECT_EQ(WithoutComments(text),
            "tile edges matches {{N E S W}*}\n"
            "num tile types=2\n"
            "num binding types=3\n"
            "binding type names={ __2a_s2 __2a_s1 g0_28M0_2aL_29 }\n"
            "tile edges={\n"
            "{1 0 0 0}(#e8e8e8) % SEED\n"
            "{0 0 2 3}(#ff0000) % -99|-99|_*|0(M0*L)\n"
            "}\n"
            "binding strengths={ 2 1 1 }\n"
            "g(1,2)=1\n"
            "g(2,1)=1\n"
            "size=32\n"
            "seed=5,4,1\n"
            "T=2\n"
            "Gse=10\n"
            "Gmc=19\n"
            "no_fission\n");
  // The header names the mapping of every binding type.
  EXPECT_NE(text.find("%   3: g0_28M0_2aL_29 = 0(M0*L) / 1\n"), std::string::npos);
  EXPECT_NE(text.find("row 6 - y, column 4 + x"), std::string::npos);
  // Grown at another temperature, the file asks for the same one.
  KineticExport hotter = SmallExport();
  // Gmc follows the temperature: both expected values are T * Gse - 1, so 2 * 10 - 1 = 19 above
  // and 3 * 10 - 1 = 29 here.
  hotter.temperature = 3;
  EXPECT_NE(FormatXgrowTiles(hotter).find("\nT=3\nGse=10\nGmc=29\n"), std::string::npos);
}

TEST(XgrowFileTest, EveryLineFitsXgrowsBuffers) {
  // xgrow reads a comment into 256 bytes and a binding type's name as at
  // most 100: long labels, names and sources must not spill into the file.
  TileList tiles(2);
  tiles[0].name = "SEED" + std::string(400, 'n');
  tiles[0].SetSide(kNorth, std::string(300, 'a'), 2);
  tiles[1].SetSide(kSouth, std::string(300, 'a'), 1);
  // This label differs from the other only in its 301st character, far past the 100 a name may
  // have, so plain cutting would give both the same name.
  tiles[1].SetSide(kWest, std::string(300, 'a') + "b", 1);
  KineticExport exported = MakeKineticExport(tiles, 0, 0, 1, 0, 0, 1, 2);
  exported.source = std::string(500, 's');
  const std::string text = FormatXgrowTiles(exported);
  std::istringstream in(text);
  // Three types are expected: the long label at strengths 2 and 1, and the one ending in b at 1.
  // In a set, two names cut to the same text would count once and fail the size check.
  std::set<std::string> typeNames;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("%") || line.find('%') != std::string::npos) {
      EXPECT_LE(line.size() - line.find('%'), 250u) << line.substr(0, 40);
    }
    if (line.starts_with("binding type names={")) {
      std::istringstream words(line.substr(20));
      for (std::string word; words >> word && word != "}";) {
        EXPECT_LE(word.size(), 100u);
        typeNames.insert(word);
      }
    }
  }
  EXPECT_EQ(typeNames.size(), 3u);  // cut names stay apart
  // What is cut is only what a comment says: the tiles read back alike.
  const ImportedTileSet read = Parse(text);
  ASSERT_EQ(read.tiles.size(), 2u);
  EXPECT_EQ(read.tiles[0].sides[kNorth].label, read.tiles[1].sides[kSouth].label);
  EXPECT_NE(read.tiles[1].sides[kWest].label, read.tiles[1].sides[kSouth].label);
}

TEST(XgrowFileTest, RefusesWhatXgrowWouldGrowOtherwise) {
  KineticExport exported = SmallExport();
  // Each axis spans 4088 cells, 0 to 4087 and -4087 to 0; the margin of 4 on both sides makes
  // 4096, the largest board that passes.
  exported.board = PlaceOnBoard(0, 4087, -4087, 0);
  EXPECT_NO_THROW(CheckXgrowBoard(exported, "x.tiles"));
  // One column more: 4089 + 8 = 4097 is refused, while the single row gives 1 + 8 = 9.
  exported.board = PlaceOnBoard(0, 4088, 0, 0);
  EXPECT_EQ(testing::FatalMessageOf([&] { CheckXgrowBoard(exported, "x.tiles"); }),
            "Error:  x.tiles: the assembly with its margin needs a board of 4097 x 9 cells, and "
            "xgrow's board is at most 4096 cells a side; ask for fewer -values, or write it with "
            "-rgrow\n");
  // A fresh export brings back a board that fits, so only the number of seeds can be at fault.
  exported = SmallExport();
  exported.moreSeeds.push_back({1, 3, 3});
  EXPECT_EQ(testing::FatalMessageOf([&] { CheckXgrowBoard(exported, "x.tiles"); }),
            "Error:  x.tiles: the tile set grows from 2 seed tiles together, and an xgrow file "
            "holds one; write it with -rgrow\n");
}

TEST(XgrowFileTest, ATileThatNeverAttachesStaysOutOfTheSolution) {
  KineticExport exported = SmallExport();
  // The flag becomes a stoichiometry of [0] on the tile's line, and the reader turns that back
  // into seedOnly: the tile can be the seed but does not attach later.
  exported.set.tiles[0].neverAttaches = true;
  const std::string text = FormatXgrowTiles(exported);
  EXPECT_NE(text.find("{1 0 0 0}[0](#e8e8e8) % SEED\n"), std::string::npos);
  const ImportedTileSet read = Parse(text);
  ASSERT_EQ(read.seedOnly.size(), 2u);
  EXPECT_TRUE(read.seedOnly[0]);
  EXPECT_FALSE(read.seedOnly[1]);
}

TEST(XgrowFileTest, ReadsWhatItWrites) {
  const ImportedTileSet read = Parse(FormatXgrowTiles(SmallExport()));
  EXPECT_TRUE(read.warnings.empty());
  ASSERT_EQ(read.tiles.size(), 2u);
  EXPECT_EQ(read.tiles[0].name, "SEED");
  // SEED has no colour, so it was written in the default grey #e8e8e8, which the reader takes back
  // as no colour.
  EXPECT_EQ(read.tiles[0].colour, "");
  EXPECT_EQ(read.tiles[1].colour, "RGB(255,0,0)");
  // The two strengths of _* are one glue again.
  EXPECT_EQ(read.tiles[0].sides[kNorth].label, read.tiles[1].sides[kSouth].label);
  EXPECT_EQ(read.tiles[0].sides[kNorth].strength, 2);
  EXPECT_EQ(read.tiles[1].sides[kSouth].strength, 1);
  EXPECT_EQ(read.tiles[0].sides[kEast].label, kNoGlue);
  EXPECT_TRUE(read.hasSeed);
  EXPECT_EQ(read.seedName, "SEED");
  EXPECT_EQ(read.seedRow, 5);
  EXPECT_EQ(read.seedColumn, 4);
}

// doubletile= puts the second tile east of the first, vdoubletile= south;
// an export writes the pairs back, and refuses a pair whose sides between
// the halves differ, which xgrow would refuse.
TEST(XgrowFileTest, DoubleTilesReadAndWrittenAsPairs) {
  // The halves must show the same binding type where they meet: tile 2's east and tile 3's west
  // are both 2, tile 4's south and tile 5's north both 3.
  const std::string file =
      "tile edges={\n{1 0 0 0}\n{0 2 0 0}\n{0 0 0 2}\n{0 0 3 0}\n{3 0 0 0}\n}\n"
      "binding strengths={2 1 1}\ndoubletile=2,3\nvdoubletile=4,5\nseed=4,4,1\n";
  const ImportedTileSet read = Parse(file);
  // The file numbers tiles from 1 and the pairs in memory count from 0, so 2,3 reads as {1, 2};
  // the last member is true for a north-south pair.
  EXPECT_EQ(read.doubles, (std::vector<DoubleTile>{{1, 2, false}, {3, 4, true}}));
  EXPECT_EQ(read.binding, DoubleBinding::kEachHalf);

  KineticExport exported = MakeKineticExport(read.tiles, 0, 4, -4, 4, 6, -6, -4);
  exported.doubles = read.doubles;
  const std::string text = FormatXgrowTiles(exported);
  EXPECT_NE(text.find("\ndoubletile=2,3\nvdoubletile=4,5\n"), std::string::npos);
  EXPECT_NE(text.find("double tiles: either half"), std::string::npos);
  EXPECT_EQ(Parse(text).doubles, read.doubles);
  EXPECT_NO_THROW(CheckXgrowBoard(exported, "x.tiles"));
  // Tile 1's east side is 0 and tile 3's west side is 2, so this pair cannot be written.
  exported.doubles = {{0, 2, false}};
  EXPECT_EQ(testing::FatalMessageOf([&] { CheckXgrowBoard(exported, "x.tiles"); }),
            "Error:  x.tiles: tiles 1 and 3 are the halves of a double tile whose sides between "
            "them have other binding types, and xgrow refuses such a double tile; write it with "
            "-rgrow\n");
  // The sides differ here too, tile 3's south being 0 and tile 1's north 1, yet the message is
  // about the seed: that check comes first.
  exported.doubles = {{2, 0, true}};
  EXPECT_EQ(testing::FatalMessageOf([&] { CheckXgrowBoard(exported, "x.tiles"); }),
            "Error:  x.tiles: the seed, tile 1, is the south half of a double tile, which xgrow "
            "does not place as one; write it with -rgrow\n");
}

TEST(XgrowFileTest, ReadsTheFormsOtherFilesUse) {
  // Edges by name, several tiles on a line, stoichiometry, colour names,
  // blocks over several lines, parameters on one line, no counts.
  const ImportedTileSet read = Parse(
      "% a hand-made file\n"
      "binding type names={ a\n b }\n"
      "tile edges=\n"
      "{\n"
      "  {a 0 0 b}[0.5](blue) {0 b a 0}  % first\n"
      "  { 1 1 2 2 }(#00FF00)%second\n"
      "}\n"
      "binding strengths={2 1.0}\n"
      "seed=3,4,2 Gse=8.1 Gmc=16 fission\n");
  EXPECT_TRUE(read.warnings.empty());
  ASSERT_EQ(read.tiles.size(), 3u);
  // A comment on a line with two tiles names the first of them; the second falls back to its
  // labels.
  EXPECT_EQ(read.tiles[0].name, "first");
  EXPECT_EQ(read.tiles[0].colour, "RGB(0,0,255)");  // X11's blue
  EXPECT_EQ(read.tiles[0].sides[kNorth].label, "a");
  EXPECT_EQ(read.tiles[0].sides[kNorth].strength, 2);
  EXPECT_EQ(read.tiles[0].sides[kWest].label, "b");
  EXPECT_EQ(read.tiles[0].sides[kWest].strength, 1);
  EXPECT_EQ(read.tiles[1].name, "-99|b|a|-99");
  EXPECT_EQ(read.tiles[2].name, "second");
  EXPECT_EQ(read.tiles[2].colour, "RGB(0,255,0)");
  EXPECT_EQ(read.seedName, "-99|b|a|-99");
  EXPECT_EQ(read.seedRow, 3);
  EXPECT_EQ(read.seedColumn, 4);
}

TEST(XgrowFileTest, WarnsOfParametersThatChangeTheGrowth) {
  const ImportedTileSet read = Parse(
      "tile edges={\n{0 0 0 0}\n}\n"
      "T=3\n"
      "wander periodic=1\n"
      "size=64 Gse=10 no_fission\n");
  // T, wander, periodic and the absent seed make four; size, Gse and no_fission pass silently. The
  // seed's warning comes last, since its absence is certain only at the end of the text.
  ASSERT_EQ(read.warnings.size(), 4u);
  EXPECT_EQ(
      read.warnings[0],
      "Warning:  x.tiles:4: T=3, but the tile set is grown at temperature 2 (-temperature)\n");
  EXPECT_EQ(read.warnings[1],
            "Warning:  x.tiles:5: parameter 'wander' means nothing to an abstract growth and is "
            "ignored\n");
  EXPECT_EQ(read.warnings[2],
            "Warning:  x.tiles:5: parameter 'periodic' means nothing to an abstract growth and is "
            "ignored\n");
  // There is no line number, as the warning is about something absent. The default of 250 is
  // halved until it fits a board of 64: 250, 125, 62.
  EXPECT_EQ(read.warnings[3],
            "Warning:  x.tiles: no seed=ROW,COL,TILE; tile 1 is the seed at 62,62, where xgrow "
            "puts it on its board of 64 x 64\n");
  EXPECT_TRUE(Parse("tile edges={\n{0 0 0 0}\n}\nT=3 seed=1,1,1\n", 3).warnings.empty());
  // A parameter's name is quoted with control bytes escaped.
  EXPECT_EQ(Parse("tile edges={\n{0 0 0 0}\n}\n\x1b[2J=1\n").warnings.at(0),
            "Warning:  x.tiles:4: parameter '\\x1b[2J' means nothing to an abstract growth and is "
            "ignored\n");
}

TEST(XgrowFileTest, PlacesTheSeedOnTheBoardAsXgrowDoes) {
  // size= is kept within 32 to 4096 and rounded up to a power of two; the
  // seed (250,250,1 when none is named) is halved while off the board.
  struct Case {
    const char* parameters;
    std::int64_t board;
    std::int64_t row;
    std::int64_t column;
    // Counted from 0, while seed= counts from 1: a 2 in the parameters is tile 1 here.
    std::size_t tile;
    std::size_t warnings;
  };
  // Each coordinate is halved by itself: on the board of 128, row 130 becomes 65 while column 3
  // stays. A seed of only two numbers means the first tile. The one warning, where expected, is
  // for a missing seed or a moved one.
  const Case kCases[] = {
      {"", 256, 250, 250, 0, 1},
      {"size=64\n", 64, 62, 62, 0, 1},
      {"size=100 seed=130,3,2\n", 128, 65, 3, 1, 1},
      {"size=8 seed=5,6,2\n", 32, 5, 6, 1, 0},
      {"size=9000 seed=4095,0\n", 4096, 4095, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.parameters);
    const ImportedTileSet read =
        Parse(std::string("tile edges={\n{0 0 0 0}\n{0 0 0 0}\n}\n") + c.parameters);
    EXPECT_TRUE(read.hasBoard);
    EXPECT_EQ(read.firstRow, 0);
    EXPECT_EQ(read.lastRow, c.board - 1);
    EXPECT_EQ(read.firstColumn, 0);
    EXPECT_EQ(read.lastColumn, c.board - 1);
    ASSERT_EQ(read.seeds.size(), 1u);
    EXPECT_EQ(read.seeds[0].row, c.row);
    EXPECT_EQ(read.seeds[0].column, c.column);
    EXPECT_EQ(read.seeds[0].tile, c.tile);
    EXPECT_EQ(read.seedRow, c.row);
    EXPECT_EQ(read.warnings.size(), c.warnings);
  }
  EXPECT_EQ(Parse("tile edges={\n{0 0 0 0}\n}\nsize=100\nseed=130,3,1\n").warnings.at(0),
            "Warning:  x.tiles:5: the seed at 130,3 is off the board of 128 x 128 (size=100, "
            "kept within 32 to 4096 and rounded up to a power of two); it is grown at 65,3, "
            "where xgrow moves it\n");
}

TEST(XgrowFileTest, ReadsStrengthsStoichiometryAndNamesAsXgrowDoes) {
  // g(i,i) adds to the type's own strength, the last g(i,i) counting; with
  // no "binding strengths" every type starts at 0.
  const ImportedTileSet read = Parse(
      "num binding types=2\n"
      "tile edges={\n"
      "{1 2 0 0}[0](red)<corner>\n"
      "{0 0 1 2}[0.5] % second\n"
      "}\n"
      "g(1,1)=3\n"
      "g(1,1)=1\n"
      "g(2,2)=2\n"
      "seed=3,3,1\n");
  ASSERT_EQ(read.tiles.size(), 2u);
  // With no % comment on its line, the tile takes its name from the angle brackets.
  EXPECT_EQ(read.tiles[0].name, "corner");
  EXPECT_EQ(read.tiles[1].name, "second");
  // The second g(1,1) replaces the first and is added to a start of 0, which gives 1, not 3 or 4.
  EXPECT_EQ(read.tiles[0].sides[kNorth].strength, 1);
  EXPECT_EQ(read.tiles[0].sides[kEast].strength, 2);
  EXPECT_EQ(read.seedOnly, (std::vector<bool>{true, false}));
  // Added to strengths from the list.
  const ImportedTileSet added =
      Parse("tile edges={\n{1 0 0 0}\n}\nbinding strengths={1}\ng(1,1)=1\nseed=1,1,1\n");
  EXPECT_EQ(added.tiles.at(0).sides[kNorth].strength, 2);
  // The vector stays empty for this set, which gives no stoichiometry, so its size has to be
  // checked before it is indexed.
  EXPECT_TRUE(added.seedOnly.empty());
}

TEST(XgrowFileTest, MalformedFilesNameTheirLine) {
  const std::pair<const char*, const char*> kCases[] = {
      {"% nothing\n", "x.tiles:1: no 'tile edges={...}': the file lists no tiles"},
      {"tile edges={\n{1 0 0}\n}\nbinding strengths={1}\n",
       "x.tiles:2: a tile has four edges, N E S W, not 3"},
      {"tile edges={\n{0 0 0 0}\n",
       "x.tiles:2: the file ends inside 'tile edges={' opened on "
       "line 1 (no closing '}')"},
      {"tile edges=[\n", "x.tiles:1: 'tile edges=' is followed by a list in braces, not '['"},
      {"tile edges={\n0 0 0 0\n}\n", "x.tiles:2: a tile is written {N E S W}, not '0 0 0 0'"},
      {"num binding types=1\ntile edges={\n{2 0 0 0}\n}\nbinding strengths={1}\n",
       "x.tiles:3: binding type 2 is beyond the 1 binding types"},
      {"binding type names={a}\ntile edges={\n{b 0 0 0}\n}\nbinding strengths={1}\n",
       "x.tiles:3: 'b' is neither a binding type number nor one of the binding type names"},
      {"num tile types=2\ntile edges={\n{0 0 0 0}\n}\n",
       "x.tiles:4: 'tile edges' lists 1 tiles, but 'num tile types=2' (line 1)"},
      {"num binding types=2\ntile edges={\n{0 0 0 0}\n}\nbinding strengths={1}\n",
       "x.tiles:5: 'binding strengths' lists 1 strengths for 2 binding types"},
      {"tile edges={\n{1 0 0 0}\n}\nbinding strengths={1.5}\n",
       "x.tiles:4: binding strength '1.5' is not a whole number from 0 to 2147483647; strengths "
       "between whole numbers are not grown here"},
      {"num tile types=x\n",
       "x.tiles:1: 'num tile types=' needs a whole number from 0 to 2147483647, not 'x'"},
      {"num binding types=4000000000\n",
       "x.tiles:1: 'num binding types=' needs a whole number from 0 to 2147483647, not "
       "'4000000000'"},
      {"num tile types=1\nnum tile types=1\n",
       "x.tiles:2: 'num tile types' is given twice (first on line 1)"},
      {"tile edges={\n{1 2 0 0}\n}\nbinding strengths={2 1}\ng(1,2)=2\n",
       "x.tiles:5: binding type 1 ('', strength 2) and binding type 2 ('', strength 1) are "
       "joined at strength 2; joined binding types bond at the weaker of their two strengths "
       "here, as one glue"},
      {"tile edges={\n{1 0 0 0}\n}\nbinding strengths={2}\ng(1,x)=2\n",
       "x.tiles:5: a join is written g(i,j)=s with binding types i and j from 1 on, not "
       "'g(1,x)=2'"},
      {"tile edges={\n{1 0 0 0}\n}\nbinding strengths={2}\ng(1,3)=2\n",
       "x.tiles:5: g(1,3) names a binding type beyond the 1"},
      {"tile edges={\n{0 0 0 0}\n}\nseed=1\n",
       "x.tiles:4: the seed is written seed=ROW,COLUMN,TILE with whole numbers, not 'seed=1'"},
      {"tile edges={\n{0 0 0 0}\n}\nseed=62,62,0\n",
       "x.tiles:4: the seed tile is numbered from 1 (tile 0 is the empty cell), in "
       "'seed=62,62,0'"},
      {"tile edges={\n{0 0 0 0}\n}\nseed=-1,2,1\n",
       "x.tiles:4: the seed's row and column count from 0 at the board's north-west corner, not "
       "'seed=-1,2,1'"},
      {"tile edges={\n}\n",
       "x.tiles:2: the default seed (no seed=) is tile 1, but there are 0 tiles"},
      {"tile edges={\n{0 0 0 0}\n}\nseed=1,2,2\n",
       "x.tiles:4: the seed is tile 2, but there are 1 tiles"},
      {"tile edges={\n{0 0 0 0}(red\n}\n", "x.tiles:2: no closing ')' on this line"},
      {"tile edges={\n{0 0 0 0}\n{0 0 0 0}\n}\ndoubletile=1\n",
       "x.tiles:5: a double tile is written doubletile=A,B with two tile numbers from 1, not "
       "'doubletile=1'"},
      {"tile edges={\n{0 0 0 0}\n{0 0 0 0}\n}\nvdoubletile=1,3\n",
       "x.tiles:5: vdoubletile= names tile 3, but there are 2 tiles"},
      {"tile edges={\n{0 1 0 0}\n{0 0 0 2}\n}\nbinding strengths={1 1}\ndoubletile=1,2\n",
       "x.tiles:6: doubletile=1,2: the halves of a double tile meet with the same binding type, "
       "and tile 1's east side is 1, tile 2's west side 2"},
      {"tile edges={\n{0 0 0 0}\n{0 0 0 0}\n}\ndoubletile=1,2\nvdoubletile=2,1\n",
       "x.tiles:6: vdoubletile= makes tile 2 a half of a second double tile"},
      {"tile edges={\n{0 0 0 0}\n{0 0 0 0}\n}\nvdoubletile=1,2\nseed=5,5,2\n",
       "x.tiles:6: the seed, tile 2, is the south half of a double tile, which xgrow does not "
       "place as one; seed its north half, tile 1"},
  };
  for (const auto& [text, message] : kCases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseError(text), std::string("Error:  ") + message + "\n");
  }
}

// Comments, blank lines and leading spaces before the first key are passed over, and a carriage
// return at the line's end does no harm. An empty start holds no key, so it is not taken for an
// xgrow file.
TEST(XgrowFileTest, ToldByContent) {
  EXPECT_TRUE(LooksLikeXgrowTiles("% comment\n\ntile edges matches {{N E S W}*}\n"));
  EXPECT_TRUE(LooksLikeXgrowTiles("  num tile types=3\r\n"));
  EXPECT_FALSE(LooksLikeXgrowTiles("TILENAME a\n"));
  EXPECT_FALSE(LooksLikeXgrowTiles("{\"tiles\": []}"));
  EXPECT_FALSE(LooksLikeXgrowTiles(""));
}

}  // namespace
}  // namespace brickweave
