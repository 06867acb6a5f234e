/*
 * Pins down, byte for byte, the text that Tile::Write appends for one tile and that
 * WriteTileSetFile puts on disk for a list. Record gives the text of one tile; the file test
 * builds its expected content with the same helper, so the record layout itself rests on the
 * literals of the first test. Failures are expected as a thrown Fatal whose whole message is
 * compared.
 */
#include "tiles/tile_set_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/fatal.h"

namespace brickweave {
namespace {

// Takes the tile by value because Write stores a default name in a tile that has none, and the
// const tiles of the table must stay as they are.
std::string Record(Tile tile) {
  std::string out;
  tile.Write(out);
  return out;
}

TEST(TileSetFileTest, RecordsAsWritten) {
  Tile plain;
  plain.label = "1(M1)";
  plain.SetSide(kNorth, "<", 1);
  plain.SetSide(kEast, "1(M1)", 1);
  plain.SetSide(kSouth, "<", 1);
  plain.SetSide(kWest, "1(M1)", 1);

  Tile named("RIGHT2");
  named.label = "_";
  named.SetSide(kNorth, "END@", 1);
  named.SetSide(kSouth, "_*", 2);
  named.SetSide(kWest, "_*", 1);

  // Without a label the record still has its LABEL line, with the blank after the keyword kept.
  Tile coloured;
  coloured.colour = "RGB(255,0,0)";

  Tile affixed("n");
  affixed.prefix = "p:";
  affixed.suffix = ":s";
  affixed.SetSide(kNorth, "a", 1);
  affixed.SetSide(kEast, "b", 1);
  // Takes away the prefix only: "b" becomes "b:s", while north with both becomes "p:a:s".
  affixed.sides[kEast].prefixed = false;
  affixed.sides[kSouth].prefixed = true;  // unglued: never prefixed or suffixed

  struct Case {
    const char* name;
    Tile tile;
    const char* record;
  };
  const Case cases[] = {
      {"default name", plain,
       "TILENAME <|1(M1)|<|1(M1)\nLABEL 1(M1)\nNORTHBIND 1\nEASTBIND 1\nSOUTHBIND 1\n"
       "WESTBIND 1\nNORTHLABEL <\nEASTLABEL 1(M1)\nSOUTHLABEL <\nWESTLABEL 1(M1)\nCREATE\n"},
      {"set name", named,
       "TILENAME RIGHT2\nLABEL _\nNORTHBIND 1\nEASTBIND 0\nSOUTHBIND 2\nWESTBIND 1\n"
       "NORTHLABEL END@\nEASTLABEL -99\nSOUTHLABEL _*\nWESTLABEL _*\nCREATE\n"},
      {"colour line after the name", coloured,
       "TILENAME -99|-99|-99|-99\nTILECOLOR RGB(255,0,0)\nLABEL \nNORTHBIND 0\nEASTBIND 0\n"
       "SOUTHBIND 0\nWESTBIND 0\nNORTHLABEL -99\nEASTLABEL -99\nSOUTHLABEL -99\n"
       "WESTLABEL -99\nCREATE\n"},
      {"prefix and suffix", affixed,
       "TILENAME p:n:s\nLABEL p::s\nNORTHBIND 1\nEASTBIND 1\nSOUTHBIND 0\nWESTBIND 0\n"
       "NORTHLABEL p:a:s\nEASTLABEL b:s\nSOUTHLABEL -99\nWESTLABEL -99\nCREATE\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Record(c.tile), c.record);
  }
}

TEST(TileSetFileTest, NameIsFilledOnceAndReflectsRotation) {
  Tile tile;
  tile.SetSide(kNorth, "a", 1);
  tile.SetSide(kEast, "b", 1);
  // Brings east to north and north to west, so the sides read b, -99, -99, a when the name is
  // built.
  tile.Rotate(270);
  std::string first;
  tile.Write(first);
  EXPECT_EQ(first.substr(0, 11), "TILENAME b|");
  EXPECT_EQ(tile.name, "b|-99|-99|a");
  // The first Write has already stored the name, so this new glue must not show up in the second
  // TILENAME line.
  tile.SetSide(kNorth, "changed", 1);
  std::string second;
  tile.Write(second);
  EXPECT_EQ(second.substr(0, 21), "TILENAME b|-99|-99|a\n");
}

TEST(TileSetFileTest, WritesRecordsWithEmptyLines) {
  // The process id keeps test runs that overlap from writing to the same file.
  const std::string path =
      ::testing::TempDir() + std::to_string(::getpid()) + "tile_set_file_test.txt";
  TileList tiles = {Tile("A"), Tile("B")};
  std::ostringstream console;
  WriteTileSetFile(console, path, tiles);
  EXPECT_EQ(console.str(), "\nOutputting tileset to file: '" + path + "'...\n\n");
  std::ifstream in(path);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, Record(Tile("A")) + "\n" + Record(Tile("B")) + "\n");

  TileList none;
  // The path still holds two records from above, so peek finds the end at once only if writing an
  // empty list also empties the file.
  WriteTileSetFile(console, path, none);
  std::ifstream empty(path);
  EXPECT_EQ(empty.peek(), EOF);
}

TEST(TileSetFileTest, OpenAndWriteFailures) {
  struct Case {
    const char* path;
    const char* message;
  };
  // /dev/full can be opened but refuses the data for lack of space, so it gets past the open check
  // and reaches the write error.
  const Case cases[] = {
      {"/nonexistent/tiles.txt",
       "Error:  Failed to open the output file '/nonexistent/tiles.txt'\n"},
      {"/dev/full", "Error:  Failed to write the output file '/dev/full'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TileList tiles = {Tile("A")};
    std::ostringstream console;
    try {
      WriteTileSetFile(console, c.path, tiles);
      FAIL() << "written";
    } catch (const Fatal& fatal) {
      EXPECT_EQ(fatal.Message(), c.message);
    }
  }
}

}  // namespace
}  // namespace brickweave
