#include "tiles/rotation.h"

namespace brickweave {

void RotateTileSet(TileList& tileSet, bool rotate) {
  if (!rotate) return;
  for (Tile& tile : tileSet) tile.Rotate(270);
}

}  // namespace brickweave
