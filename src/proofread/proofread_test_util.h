#pragma once

// Test-only: small tile sets whose blocks show each way a block grows.

#include <ostream>
#include <string>

#include "proofread/block_check.h"
#include "tiles/tile.h"

namespace brickweave {

// How a failed expectation shows a block check.
inline void PrintTo(const BlockCheck& c, std::ostream* out) {
  *out << "{" << c.variant << ": " << c.blocksDecoded << " of " << c.blocks << " decoded, "
       << c.incomplete << " incomplete, " << c.wrong << " wrong, " << c.beyond << " beyond}";
}

}  // namespace brickweave

namespace brickweave::testing {

struct Glue {
  const char* label = "-99";
  std::int32_t strength = 0;
};

inline Tile MakeTile(const std::string& name, Glue north, Glue east, Glue south, Glue west,
                     const std::string& colour = "") {
  Tile tile(name);
  tile.label = name;
  tile.colour = colour;
  tile.SetSide(kNorth, north.label, north.strength);
  tile.SetSide(kEast, east.label, east.strength);
  tile.SetSide(kSouth, south.label, south.strength);
  tile.SetSide(kWest, west.label, west.strength);
  return tile;
}

// A binary counter of two bits and three rows, grown from "seed" at (0, 0):
// a row east of the seed (held by strength-2 west glues), a column north of
// it (strength-2 south glues), and rule tiles held by the bit below and the
// carry from the west. "spare" is never placed: its carry glue is no
// other type's.
inline TileList Counter() {
  return {MakeTile("seed", {"k1", 2}, {"r1", 2}, {}, {}),
          MakeTile("r1", {"0", 1}, {"r2", 2}, {}, {"r1", 2}),
          MakeTile("r2", {"0", 1}, {}, {}, {"r2", 2}),
          MakeTile("k1", {"k2", 2}, {"c1", 1}, {"k1", 2}, {}),
          MakeTile("k2", {"k3", 2}, {"c1", 1}, {"k2", 2}, {}),
          MakeTile("k3", {}, {"c1", 1}, {"k3", 2}, {}),
          MakeTile("rule00", {"0", 1}, {"c0", 1}, {"0", 1}, {"c0", 1}),
          MakeTile("rule01", {"1", 1}, {"c0", 1}, {"0", 1}, {"c1", 1}),
          MakeTile("rule10", {"1", 1}, {"c0", 1}, {"1", 1}, {"c0", 1}),
          MakeTile("rule11", {"0", 1}, {"c1", 1}, {"1", 1}, {"c1", 1}),
          MakeTile("spare", {"1", 1}, {"c9", 1}, {"1", 1}, {"c9", 1})};
}

// "middle" at (1, 0) is held by the seed on its west and by "q" on its
// east, which the growth brings round through the row above: inputs on
// opposite sides, with no glue on its north side. `northGlue` gives it one.
inline TileList Bridge(Glue northGlue = {}) {
  return {MakeTile("seed", {"n", 2}, {"e", 1}, {}, {}),
          MakeTile("a", {}, {"a", 2}, {"n", 2}, {}),
          MakeTile("b", {}, {"b", 2}, {}, {"a", 2}),
          MakeTile("d", {}, {}, {"q", 2}, {"b", 2}),
          MakeTile("q", {"q", 2}, {}, {}, {"w", 1}),
          MakeTile("middle", northGlue, {"w", 1}, {"s", 1}, {"e", 1}, "RGB(255,0,0)")};
}

}  // namespace brickweave::testing
