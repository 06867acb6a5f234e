#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "grow/tile_index.h"
#include "tiles/tile.h"

namespace brickweave {

// The attachment rule of the abstract Tile Assembly Model, as the growth, the
// growth of double tiles and the viewer's replay all weigh a site: each
// neighbour offers the glue of its side that faces the site, when that side
// has a glue at a strength above 0; a tile type binds on each side whose glue
// is the one offered, at the weaker of the two strengths; and it attaches
// where those bonds together reach the temperature.

// The bond on one side of a tile type with sides `mine`, across which a
// neighbour offers `glue` at `strength`.
inline std::int64_t SideBond(const GlueSides& mine, int side, std::uint32_t glue,
                             std::int32_t strength) {
  if (strength <= 0 || glue == kNoGlueId || mine.glue[side] != glue) return 0;
  return std::min(mine.strength[side], strength);
}

// The bond on one side of a tile type with sides `mine` with the neighbour
// beyond that side, whose sides are `theirs`.
inline std::int64_t NeighbourBond(const GlueSides& mine, int side, const GlueSides& theirs) {
  return SideBond(mine, side, theirs.glue[kOpposite[side]], theirs.strength[kOpposite[side]]);
}

// What the neighbours of one site offer, by side of the site (north, east,
// south, west): kNoGlueId and 0 where nothing is offered. For weighing many
// types at one site: the types that bind must carry one of these glues.
struct GlueOffers {
  std::array<std::uint32_t, 4> glue{};
  std::array<std::int32_t, 4> strength{};

  // The neighbour beyond `side` of the site, whose sides are `theirs`.
  void Add(int side, const GlueSides& theirs) {
    const std::uint32_t offered = theirs.glue[kOpposite[side]];
    const std::int32_t offeredStrength = theirs.strength[kOpposite[side]];
    if (offeredStrength <= 0 || offered == kNoGlueId) return;
    glue[side] = offered;
    strength[side] = offeredStrength;
  }
};

// The strength with which a tile type with sides `mine` binds what is offered.
inline std::int64_t BondStrength(const GlueSides& mine, const GlueOffers& offers) {
  std::int64_t total = 0;
  for (int side = 0; side < 4; ++side) {
    total += SideBond(mine, side, offers.glue[side], offers.strength[side]);
  }
  return total;
}

// Whether a tile type with sides `mine` attaches where `offers` are made.
inline bool Attaches(const GlueSides& mine, const GlueOffers& offers, std::int32_t temperature) {
  return BondStrength(mine, offers) >= temperature;
}

}  // namespace brickweave
