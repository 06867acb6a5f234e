#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "tiles/tile.h"

namespace brickweave {

// One side as the tile tables give it: a glue label and its strength.
struct Glue {
  std::string label;
  std::int32_t strength;
};

// A tile with an empty name (written under its default name), the given
// display label, sides north, east, south, west and colour. Cannot fail.
inline Tile MakeTile(std::string label, Glue north, Glue east, Glue south, Glue west,
                     std::string colour = {}) {
  Tile tile;
  tile.label = std::move(label);
  tile.SetSide(kNorth, std::move(north.label), north.strength);
  tile.SetSide(kEast, std::move(east.label), east.strength);
  tile.SetSide(kSouth, std::move(south.label), south.strength);
  tile.SetSide(kWest, std::move(west.label), west.strength);
  tile.colour = std::move(colour);
  return tile;
}

}  // namespace brickweave
