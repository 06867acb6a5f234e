#pragma once

#include "tiles/tile.h"

namespace brickweave {

// The rotation pass: when `rotate` is set, turns every tile of the tile set by
// 270 degrees clockwise (a quarter turn counterclockwise), which moves the
// solution column onto the positive x-axis.
void RotateTileSet(TileList& tileSet, bool rotate);

}  // namespace brickweave
