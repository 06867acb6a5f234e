/*
 * Builds small machines for the construction tests and checks the tiles made from them. Expected
 * rows and real tiles are both turned into one line of text and compared as strings, while a
 * separate check tests rules that hold for a whole list. The file helpers at the end supply
 * definition files, expected records and written bytes.
 */
#include "construct/tile_checks_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "construct/tile_set.h"
#include "tiles/labels.h"

namespace brickweave::testing {
namespace {

// Both Describe overloads end here, so equal text means equal label, sides, colour and name.
// Prefix, suffix and the prefixed flags are not shown; ExpectConsistentTiles tests those.
std::string DescribeRow(const std::string& label, const std::array<Glue, 4>& sides,
                        const std::string& colour, const std::string& name) {
  std::string out = label + " |";
  for (const Glue& side : sides) out += " " + side.label + "/" + IntToString(side.strength);
  return out + " | " + colour + " | " + name;
}

}  // namespace

std::string Describe(const Tile& tile) {
  std::array<Glue, 4> sides;
  for (int i = 0; i < 4; ++i) sides[i] = {tile.sides[i].label, tile.sides[i].strength};
  return DescribeRow(tile.label, sides, tile.colour, tile.name);
}

std::string Describe(const ExpectedTile& row) {
  return DescribeRow(row.label, row.sides, row.colour, row.name);
}

void ExpectTiles(const TileList& tiles, std::size_t first, const std::vector<ExpectedTile>& rows) {
  // A failed ASSERT leaves only this helper, not the calling test. Tiles beyond the rows are not
  // looked at, so callers check the list's size themselves.
  ASSERT_LE(first + rows.size(), tiles.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Tiles are numbered from 1 in messages: first 6 with i 0 reports tile #7.
    EXPECT_EQ(Describe(tiles[first + i]), Describe(rows[i])) << "tile #" << first + i + 1;
  }
}

void ExpectConsistentTiles(const TileList& tiles) {
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const Tile& tile = tiles[i];
    SCOPED_TRACE("tile #" + std::to_string(i + 1) + ": " + Describe(tile));
    EXPECT_TRUE(tile.prefix.empty());
    EXPECT_TRUE(tile.suffix.empty());
    EXPECT_TRUE(tile.colour.empty() || tile.colour == kAcceptColour ||
                tile.colour == kRejectColour);
    EXPECT_TRUE(tile.name.empty() || tile.name == "RIGHT1" || tile.name == "RIGHT2" ||
                tile.name == "SEED" || tile.name == "SEEDE");
    for (int s = 0; s < 4; ++s) {
      const TileSide& side = tile.sides[s];
      EXPECT_TRUE(side.prefixed);
      EXPECT_GE(side.strength, 0);
      EXPECT_LE(side.strength, 2);
      if (side.label == kNoGlue) {
        EXPECT_EQ(side.strength, 0) << "side " << s;
      } else if (!(s == kWest && side.label == "M" && tile.label == "M1")) {
        // The west "M" of tile "M1" skips this test, though its strength must still lie in 0 to 2.
        EXPECT_GT(side.strength, 0) << "side " << s;
      }
    }
  }
}

Transition MakeTransition(const char* from, const char* read, const char* to, const char* write,
                          char dir) {
  return {from, read, to, write, dir == 'L' ? kMoveLeft : kMoveRight};
}

TuringMachine MakeMachine(std::vector<std::string> tapeAlphabet, std::string startState,
                          std::string acceptingState, std::string rejectingState,
                          std::vector<Transition> transitions) {
  TuringMachine machine;
  // Copies the three names before the moves below, which would leave the parameters with
  // unspecified contents.
  machine.states = {startState, acceptingState, rejectingState};
  machine.tapeAlphabet = std::move(tapeAlphabet);
  machine.startState = std::move(startState);
  machine.acceptingState = std::move(acceptingState);
  machine.rejectingState = std::move(rejectingState);
  machine.transitions = std::move(transitions);
  return machine;
}

// q0 runs right to the blank and steps left into q1, which reads the last bit: on 10 it sees 0 and
// rejects, on 11 it sees 1 and accepts.
TuringMachine OddMachine() {
  return MakeMachine(
      {"0", "1", "_"}, "q0", "qa", "qr",
      {MakeTransition("q0", "0", "q0", "0", 'R'), MakeTransition("q0", "1", "q0", "1", 'R'),
       MakeTransition("q0", "_", "q1", "_", 'L'), MakeTransition("q1", "1", "qa", "1", 'R'),
       MakeTransition("q1", "0", "qr", "0", 'R')});
}

std::vector<std::string> DefinitionFilesIn(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".tm") files.push_back(entry.path().string());
  }
  // Directory iteration has no specified order, so sorting keeps runs repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

std::string BuiltRecords(const TuringMachine& machine, Layout layout) {
  std::string records;
  for (Tile& tile : BuildTileSet(machine, layout)) {
    tile.Write(records);
    records += '\n';
  }
  return records;
}

std::string ReadWholeFile(const std::string& path) {
  // Binary mode keeps line endings as stored. A failed open yields no characters, so a missing
  // file looks like an empty one.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace brickweave::testing
