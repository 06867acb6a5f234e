#include "construct/counter/counter_tiles.h"

namespace brickweave {

void BuildCounterAndOutputTiles(bool /*quadOpt*/, TileList& /*tileSet*/, TileList& counterTiles) {
  counterTiles.clear();
}

}  // namespace brickweave
