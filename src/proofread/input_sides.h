#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "grow/assembly.h"
#include "grow/tile_index.h"

namespace brickweave {

// A set of sides of a tile: bit s for side s (kNorth, kEast, kSouth, kWest).
using SideMask = std::uint8_t;

// The sides whose glues held each tile type when it attached, as a growth
// placed it: bonded to a neighbour that stood there before it.
struct InputSides {
  // A type whose placements were held by different sides, at two places.
  struct Disagreement {
    std::uint32_t tile = 0;
    std::int64_t firstX = 0;
    std::int64_t firstY = 0;
    SideMask first = 0;
    std::int64_t otherX = 0;
    std::int64_t otherY = 0;
    SideMask other = 0;
  };

  std::vector<SideMask> sides;       // by tile id; 0 for a type never placed
  std::vector<std::uint64_t> seen;   // placements of each type, the seed's left out
  std::vector<std::int64_t> firstX;  // by tile id: where it was placed first
  std::vector<std::int64_t> firstY;
  std::vector<Disagreement> disagreements;  // one per type, in tile id order
  // By tile id and side: the types placed across that side from it,
  // anywhere in the assembly, in id order.
  std::vector<std::array<std::vector<std::uint32_t>, 4>> across;
};

// The input sides of every type placed in `assembly`, grown from the seed at
// (seedX, seedY) at `temperature` first come first served (so that its
// attachment order can be replayed): at each placement, the sides bonded to a
// tile placed before it. A type placed with different sides at two places is
// listed in `disagreements` with both. Tiles that the replay from the seed
// does not reach (those of further seeds) are not counted. Cannot fail.
InputSides FindInputSides(const Assembly& assembly, const TileIndex& index, std::int64_t seedX,
                          std::int64_t seedY, std::int32_t temperature);

// The strength with which side `side` of type `id` binds the facing side of
// type `other`: the weaker of the two where the glues are equal, else 0.
std::int32_t BondStrength(const TileIndex& index, std::uint32_t id, int side, std::uint32_t other);

}  // namespace brickweave
