#pragma once

#include <string>

#include "tiles/tile.h"

namespace brickweave {

// The CSS fill that pictures of the assembly give a tile: uncoloured tiles
// light grey, uncoloured tiles with a head label "[...]" light yellow, a
// colour "RGB(r,g,b)" as the generator writes it as "rgb(r,g,b)", a
// "#rrggbb", "#rgb" or colour-name text as hand-made tile sets may hold as it
// is, and anything else a fixed pale blue rather than reaching the document
// unchecked.
std::string TileFill(const Tile& tile);

}  // namespace brickweave
