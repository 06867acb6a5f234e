#include "construct/counter/counter_tiles.h"

#include "construct/tile_rows.h"
#include "tiles/labels.h"

namespace brickweave {
namespace {

const Glue kUnglued{kNoGlue, 0};

// The seed stands in for the counter row of the value 0; SEEDE beside it
// offers the blank "_*" cell and starts the output tiles.
void AppendSeedTiles(TileList& tileSet) {
  Tile seed("SEED");
  seed.label = "SEED";
  seed.SetSide(kNorth, TildeWrapLabel("M0*L"), 2);
  seed.SetSide(kEast, "SEEDE", 2);
  seed.SetSide(kSouth, "SOLN", 1);
  seed.SetSide(kWest, kNoGlue, 0);
  tileSet.push_back(std::move(seed));
  Tile east("SEEDE");
  east.label = "SEEDE";
  east.SetSide(kNorth, TildeWrapLabel("_*"), 1);
  east.SetSide(kEast, "DIAG", 1);
  east.SetSide(kSouth, "PRESOLN", 1);
  east.SetSide(kWest, "SEEDE", 2);
  tileSet.push_back(std::move(east));
}

// A label holds character `c` anywhere.
bool Holds(const std::string& label, char c) { return label.find(c) != std::string::npos; }

}  // namespace

void BuildCounterAndOutputTiles(Layout layout, TileList& tileSet, TileList& counterTiles) {
  AppendSeedTiles(tileSet);
  counterTiles.clear();
  GenerateCounterTiles(counterTiles);
  if (layout.QuadOpt()) AdaptCounterForQuadOpt(counterTiles);
  FinishCounterTiles(counterTiles);
  AppendTiles(tileSet, counterTiles);
  AppendOutputTiles(layout, tileSet);
}

void GenerateCounterTiles(TileList& counterTiles) {
  // "*" carries westward through ones; "c*" moves the star after a last cell
  // went from 0 to 1; "c" passes cells that keep their bit; "M" (strength 2)
  // asks for a new leading cell. North glues are the plain new marks here.
  TileList& out = counterTiles;
  out.push_back(MakeTile("M0*L", {"M0*L", 2}, kUnglued, kUnglued, kUnglued));
  out.push_back(MakeTile("M1*L", {"M1*L", 2}, kUnglued, {"M0*L", 2}, kUnglued));
  out.push_back(MakeTile("0*L", {"0*L", 2}, kUnglued, {"M1*L", 2}, {"M", 2}));
  // The west glue "M" of strength 0 is written to the file but binds nothing.
  out.push_back(MakeTile("M1", {"M1", 1}, {"M", 2}, kUnglued, {"M", 0}));
  out.push_back(MakeTile("1L", {"1L", 1}, kUnglued, {"0*L", 2}, {"c*", 1}));
  out.push_back(MakeTile("M1*", {"M1*", 2}, {"c*", 1}, {"M1", 1}, kUnglued));
  out.push_back(MakeTile("M1", {"M1", 1}, {"*", 1}, {"M0*", 2}, kUnglued));
  out.push_back(MakeTile("0", {"0", 1}, {"*", 1}, {"M1*", 2}, {"M", 2}));
  for (int b = 0; b <= 1; ++b) {
    out.push_back(MakeTile("0*L", {"0*L", 2}, kUnglued, {IntToString(b) + "L", 1}, {"*", 1}));
  }
  out.push_back(MakeTile("0*", {"0*", 2}, {"c*", 1}, {"0", 1}, {"c", 1}));
  for (int b = 0; b <= 1; ++b) {
    const std::string bit = IntToString(b);
    out.push_back(MakeTile(bit, {bit, 1}, {"c", 1}, {bit, 1}, {"c", 1}));
    out.push_back(MakeTile("M" + bit, {"M" + bit, 1}, {"c", 1}, {"M" + bit, 1}, kUnglued));
  }
  for (int b = 0; b <= 1; ++b) {
    out.push_back(MakeTile("0", {"0", 1}, {"*", 1}, {IntToString(b), 1}, {"*", 1}));
  }
  out.push_back(MakeTile("1", {"1", 1}, {"*", 1}, {"0*", 2}, {"c", 1}));
  out.push_back(MakeTile("1", {"1", 1}, {"c*", 1}, {"1", 1}, {"c*", 1}));
}

void AdaptCounterForQuadOpt(TileList& counterTiles) {
  // Over an all-ones value the leading cell stays and the row grows east:
  // "$" turns the ones into zeros, "$L" places the new last cell.
  for (Tile& tile : counterTiles) {
    const std::string& south = tile.sides[kSouth].label;
    if (south == "M1*") {
      tile = MakeTile("M1", {"M1", 2}, {"$", 1}, {"M1*", 2}, kUnglued);
    } else if (south == "M1*L") {
      tile = MakeTile("M1", {"M1", 2}, {"$L", 1}, {"M1*L", 2}, kUnglued);
    }
  }
  counterTiles.push_back(MakeTile("0", {"0", 1}, {"$L", 1}, {"1L", 1}, {"$", 1}));
  counterTiles.push_back(MakeTile("0", {"0", 1}, {"$", 1}, {"1", 1}, {"$", 1}));
  counterTiles.push_back(MakeTile("0*L", {"0*L", 1}, {"__", 1}, {"_", 1}, {"$L", 1}));
}

void FinishCounterTiles(TileList& counterTiles) {
  for (Tile& tile : counterTiles) {
    TileSide& north = tile.sides[kNorth];
    north.label = TildeWrapLabel(north.label);
    // The last cell meets the counter blank tiles east of it.
    if (Holds(tile.label, 'L')) tile.SetSide(kEast, "__", 1);
    // The start row takes a leading cell's glue with strength 2, every other
    // cell's with 1; "M" is tested last so that it decides over "*".
    if (Holds(tile.label, '*')) north.strength = 1;
    if (Holds(tile.label, 'M')) north.strength = 2;
  }
}

}  // namespace brickweave
