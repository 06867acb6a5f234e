#pragma once

// Test-only helpers shared by the tests of the three construction phases.

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "construct/tile_rows.h"
#include "machine/turing_machine.h"
#include "tiles/layout.h"
#include "tiles/tile.h"

namespace brickweave::testing {

// One row of a tile table: display label, sides north, east, south, west,
// colour and name (empty: the default name).
struct ExpectedTile {
  std::string label;
  std::array<Glue, 4> sides;
  std::string colour = {};
  std::string name = {};
};

// "label | N/s E/s S/s W/s | colour | name": the tile in one line, so that a
// failed comparison shows the whole row.
std::string Describe(const Tile& tile);
std::string Describe(const ExpectedTile& row);

// Expects `tiles[first]`, `tiles[first + 1]`, ... to be the given rows.
void ExpectTiles(const TileList& tiles, std::size_t first, const std::vector<ExpectedTile>& rows);

// What every generated tile list satisfies: strengths 0, 1 or 2; an unglued
// "-99" side has strength 0 and a glued side a positive one (the one glued
// side of strength 0 is the west "M" of the new leading counter cell, which is
// written but binds nothing); colours only the accept and reject colours or
// none; names empty or one of the named tiles; no prefix or suffix and every
// side prefixed.
void ExpectConsistentTiles(const TileList& tiles);

// A transition from its four fields and its direction letter, 'L' or 'R'.
Transition MakeTransition(const char* from, const char* read, const char* to, const char* write,
                          char dir);

// A machine with the given tape alphabet, special states and transitions;
// `states` lists the three special states.
TuringMachine MakeMachine(std::vector<std::string> tapeAlphabet, std::string startState,
                          std::string acceptingState, std::string rejectingState,
                          std::vector<Transition> transitions);

// The machine of examples/odd.tm: accepts the odd numbers.
TuringMachine OddMachine();

// The definition files (*.tm) in `folder`, in name order.
std::vector<std::string> DefinitionFilesIn(const std::string& folder);

// The tile set file that a run must write for `machine` in `layout`: the
// records of the tile set built in memory.
std::string BuiltRecords(const TuringMachine& machine, Layout layout);

// The bytes of a file, or "" when it cannot be read.
std::string ReadWholeFile(const std::string& path);

}  // namespace brickweave::testing
