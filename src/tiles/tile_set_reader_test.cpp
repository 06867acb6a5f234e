/*
 * Checks the readers of tile set and seed files through their results and the exact text of their
 * errors. Most cases run on strings through ParseTileSet and ParseSeed under made-up file names;
 * only the last two tests touch the file system. One test feeds the output of Tile::Write back
 * into the reader, so that the two must agree on the format. The tables pair each malformed input
 * with its full message, line number included.
 */
#include "tiles/tile_set_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/fatal.h"
#include "support/fatal_test_util.h"

namespace brickweave {
namespace {

// The name "t.txt" opens no file; it only turns up in the expected messages.
TileList Parse(const std::string& text) {
  std::istringstream in(text);
  return ParseTileSet("t.txt", in);
}

// The parsed tiles are dropped, since only the message of the Fatal matters here.
std::string ParseError(const std::string& text) {
  return testing::FatalMessageOf([&] { Parse(text); });
}

const char* const kRecord =
    "TILENAME a\nLABEL A\nNORTHBIND 2\nEASTBIND 1\nSOUTHBIND 0\nWESTBIND 1\n"
    "NORTHLABEL n\nEASTLABEL e\nSOUTHLABEL -99\nWESTLABEL w\nCREATE\n\n";

TEST(TileSetReaderTest, ReadsWhatTheWriterWrites) {
  TileList written(2);
  written[0].name = "SEED";
  written[0].label = "SEED";
  written[0].SetSide(kNorth, "~(M0*L)", 2);
  written[0].SetSide(kEast, "SEEDE", 2);
  written[0].SetSide(kSouth, "SOLN", 1);
  written[1].label = "";
  written[1].colour = "RGB(255,0,0)";
  // The blank inside the glue must survive, both in WESTLABEL and in the default name
  // "-99|-99|-99|a b" that Write builds from it.
  written[1].SetSide(kWest, "a b", 1);
  std::string text;
  // Not a const reference: Write stores the default name in written[1], and the comparison of
  // names below needs it there.
  for (Tile& tile : written) {
    tile.Write(text);
    text += '\n';
  }
  const TileList read = Parse(text);
  // Must stop the test on a mismatch, because the loop indexes `written` with positions from
  // `read`.
  ASSERT_EQ(read.size(), 2u);
  for (std::size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read[i].name, written[i].name);
    EXPECT_EQ(read[i].label, written[i].label);
    EXPECT_EQ(read[i].colour, written[i].colour);
    for (int side = 0; side < 4; ++side) {
      EXPECT_EQ(read[i].sides[side].label, written[i].sides[side].label);
      EXPECT_EQ(read[i].sides[side].strength, written[i].sides[side].strength);
    }
  }
}

TEST(TileSetReaderTest, HandMadeLayouts) {
  // Lines in another order, no LABEL, carriage returns, blank lines inside.
  const TileList tiles = Parse(
      "\r\nTILENAME x y\r\nWESTLABEL w\r\n\r\nNORTHLABEL n\r\nEASTLABEL -99\r\nSOUTHLABEL s\r\n"
      "SOUTHBIND 1\r\nNORTHBIND 1\r\nEASTBIND 0\r\nWESTBIND 1\r\nTILECOLOR blue\r\nCREATE");
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(tiles[0].name, "x y");
  EXPECT_EQ(tiles[0].label, "");
  // The colour comes back as plain text; the reader does not ask for the RGB(...) form.
  EXPECT_EQ(tiles[0].colour, "blue");
  EXPECT_EQ(tiles[0].sides[kWest].label, "w");
  EXPECT_EQ(tiles[0].sides[kSouth].strength, 1);
  // No records at all is an empty tile set and not an error.
  EXPECT_TRUE(Parse("").empty());
}

TEST(TileSetReaderTest, MalformedRecordsNameFileAndLine) {
  const std::string record = kRecord;
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  // Errors about a whole record point to its TILENAME line, the others to the line at fault. Input
  // is quoted with control and non-ASCII bytes as \xNN, and 200 letters are cut to 80 and "...".
  // The literal with "\x7f" is split because the E that follows is a hex digit and would be taken
  // into the escape.
  const Case cases[] = {
      {"unknown keyword", record + "COLOUR red\n", "Error:  t.txt:13: unknown keyword 'COLOUR'\n"},
      {"keyword outside a record", record + "LABEL x\n",
       "Error:  t.txt:13: 'LABEL' outside a tile record (records begin with TILENAME)\n"},
      {"truncated at the end", "TILENAME a\nLABEL A\nNORTHBIND 2\n",
       "Error:  t.txt:1: the record of tile 'a' has no CREATE line\n"},
      {"next record before CREATE", "\nTILENAME a\nLABEL A\n" + record,
       "Error:  t.txt:2: the record of tile 'a' has no CREATE line\n"},
      {"missing side line",
       "TILENAME a\nNORTHBIND 2\nEASTBIND 1\nSOUTHBIND 0\nWESTBIND 1\n"
       "NORTHLABEL n\nEASTLABEL e\nWESTLABEL w\nCREATE\n",
       "Error:  t.txt:1: the record of tile 'a' has no SOUTHLABEL line\n"},
      {"strength not a number", "TILENAME a\nNORTHBIND two\n",
       "Error:  t.txt:2: NORTHBIND needs a whole number from 0 to 2147483647, not 'two'\n"},
      {"negative strength", "TILENAME a\nWESTBIND -1\n",
       "Error:  t.txt:2: WESTBIND needs a whole number from 0 to 2147483647, not '-1'\n"},
      {"strength too large", "TILENAME a\nWESTBIND 2147483648\n",
       "Error:  t.txt:2: WESTBIND needs a whole number from 0 to 2147483647, not '2147483648'\n"},
      {"repeated line", "TILENAME a\nLABEL x\nLABEL y\n",
       "Error:  t.txt:3: 'LABEL' given twice in the record of tile 'a'\n"},
      {"empty glue", "TILENAME a\nEASTLABEL \n",
       "Error:  t.txt:2: EASTLABEL is empty (a side without glue is written -99)\n"},
      {"empty name", "TILENAME \n", "Error:  t.txt:1: TILENAME needs a name\n"},
      {"text after CREATE", "TILENAME a\nCREATE now\n",
       "Error:  t.txt:2: CREATE takes nothing after it, not 'now'\n"},
      // A binary file must not reach the terminal as it is.
      {"binary garbage",
       "\x7f"
       "ELF\x02\x01\x1b[2J\xff\n",
       "Error:  t.txt:1: unknown keyword '\\x7fELF\\x02\\x01\\x1b[2J\\xff'\n"},
      {"long garbage cut", std::string(200, 'Z') + "\n",
       "Error:  t.txt:1: unknown keyword '" + std::string(80, 'Z') + "...'\n"},
      {"escape in a tile name", "TILENAME a\x1b]0;x\x07\nLABEL x\nLABEL y\n",
       "Error:  t.txt:3: 'LABEL' given twice in the record of tile 'a\\x1b]0;x\\x07'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseError(c.text), c.message);
  }
}

TEST(TileSetReaderTest, SeedLines) {
  struct Case {
    const char* name;
    const char* text;
    const char* tile;
    std::int64_t x;
    std::int64_t y;
    const char* message;  // empty when the seed is read
  };
  // Zero coordinates and an empty tile name in the failing cases are fillers, as ParseSeed throws
  // before they are compared. The value 5000000000 fits 64 bits but lies beyond
  // kSeedCoordinateLimit, so it gets the same message as a word that is no number.
  const Case cases[] = {
      {"rotated", "tiles.txt\nSEED -1 0\n", "SEED", -1, 0, ""},
      {"name with blanks, no final line end", "t\r\nmy seed 0 1", "my seed", 0, 1, ""},
      {"blank lines after", "t\nSEED 0 0\n\n \n", "SEED", 0, 0, ""},
      {"empty file", "", "", 0, 0,
       "Error:  s.txt:1: no seed line; the second line names the seed tile and its position, as "
       "in SEED -1 0\n"},
      {"one line", "tiles.txt\n", "", 0, 0,
       "Error:  s.txt:2: no seed line; the second line names the seed tile and its position, as "
       "in SEED -1 0\n"},
      {"no name", "t\n0 1\n", "", 0, 0,
       "Error:  s.txt:2: the seed line needs a tile name and two whole numbers, as in SEED -1 0, "
       "not '0 1'\n"},
      {"coordinate not a number", "t\nSEED x 1\n", "", 0, 0,
       "Error:  s.txt:2: the seed line needs a tile name and two whole numbers, as in SEED -1 0, "
       "not 'SEED x 1'\n"},
      {"coordinate out of reach", "t\nSEED 0 5000000000\n", "", 0, 0,
       "Error:  s.txt:2: the seed line needs a tile name and two whole numbers, as in SEED -1 0, "
       "not 'SEED 0 5000000000'\n"},
      {"a second seed line", "t\nSEED 0 0\nOTHER 1 1\n", "", 0, 0,
       "Error:  s.txt:3: a seed file holds one seed line, but here is more: 'OTHER 1 1'\n"},
      {"binary seed line", "t\n\x1b[1m\x80 1 2 x\n", "", 0, 0,
       "Error:  s.txt:2: the seed line needs a tile name and two whole numbers, as in SEED -1 0, "
       "not '\\x1b[1m\\x80 1 2 x'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.text);
    try {
      const SeedPlacement seed = ParseSeed("s.txt", in);
      // Fails when a seed is read although the case expects an error. The other way round, an
      // unexpected Fatal is compared with the empty message below and fails there.
      EXPECT_EQ(std::string(c.message), "");
      EXPECT_EQ(seed.tileName, c.tile);
      EXPECT_EQ(seed.x, c.x);
      EXPECT_EQ(seed.y, c.y);
    } catch (const Fatal& fatal) {
      EXPECT_EQ(fatal.Message(), c.message);
    }
  }
}

TEST(TileSetReaderTest, SeedFileNamingAnotherTileSetIsNoticed) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::path(::testing::TempDir()) / ("seed_names_test_" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left; create_symlink would throw
  // if the link were already there.
  fs::remove_all(dir);
  fs::create_directories(dir / "demo");
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // looked at.
  std::ofstream(dir / "demo" / "odd_tiles.txt") << "x";
  std::ofstream(dir / "demo" / "even_tiles.txt") << "y";
  // A relative link target is resolved from the folder of the link, so this reaches
  // demo/odd_tiles.txt wherever the test runs.
  fs::create_symlink("odd_tiles.txt", dir / "demo" / "link.txt");
  const std::string d = dir.string();
  // This file is never created, as only the folder part of its path is used.
  const std::string seed = d + "/demo/odd_seed.txt";
  struct Case {
    const char* name;
    std::string named;  // the seed file's first line
    std::string tiles;  // -tiles
    bool warned;
  };
  // Each accepted case takes another way: "build/demo/odd_tiles.txt" agrees by its last part
  // alone, while "link.txt" has a different last part and is found only through the seed file's
  // folder. In the last case neither the names nor the files agree, and a named file that does not
  // exist leads to the warning and not to an error.
  const Case cases[] = {
      {"as typed", d + "/demo/odd_tiles.txt", d + "/demo/odd_tiles.txt", false},
      {"written from another folder", "build/demo/odd_tiles.txt", d + "/demo/odd_tiles.txt", false},
      {"beside the seed file", "link.txt", d + "/demo/odd_tiles.txt", false},
      {"another tile set", "build/demo/odd_tiles.txt", d + "/demo/even_tiles.txt", true},
      {"a file not there", "old_tiles.txt", d + "/demo/even_tiles.txt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeedPlacement placement;
    placement.tileSetName = c.named;
    const std::string warning = SeedNamesOtherTileSet(placement, seed, c.tiles);
    EXPECT_EQ(warning, c.warned ? "Warning:  the seed file '" + seed + "' names the tile set '" +
                                      c.named + "', but the tile set grown is '" + c.tiles + "'\n"
                                : "");
  }
  // Reached even when a case fails, since EXPECT_EQ does not leave the test.
  fs::remove_all(dir);
}

TEST(TileSetReaderTest, UnreadableFiles) {
  // "/" exists but is a folder, and must give the same message as a path that does not exist.
  for (const char* path : {"/nonexistent/t.txt", "/"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(testing::FatalMessageOf([&] { ReadTileSetFile(path); }),
              std::string("Error:  Unable to open the tile set file '") + path + "'\n");
  }
  EXPECT_THROW(ReadSeedFile("/nonexistent/s.txt"), Fatal);
}

}  // namespace
}  // namespace brickweave
