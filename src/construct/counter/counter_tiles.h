#pragma once

#include <cstddef>

#include "tiles/layout.h"
#include "tiles/tile.h"

namespace brickweave {

// The most tiles BuildCounterAndOutputTiles appends (41; 32 in the quadrant
// layout), so that the phase before it can leave room for them.
inline constexpr std::size_t kCounterAndOutputTiles = 41;

// Third construction phase: appends the seed tiles SEED and SEEDE, the
// completed counter tiles (also left in `counterTiles`) and the counter blank
// and output tiles to `tileSet`: 41 tiles, or 32 in the quadrant layout
// (layout.QuadOpt(), the only fact of the layout that the phase reads).
void BuildCounterAndOutputTiles(Layout layout, TileList& tileSet, TileList& counterTiles);

// The nineteen raw counter tiles, appended to `counterTiles`.
void GenerateCounterTiles(TileList& counterTiles);

// Quadrant layout: the all-ones tiles keep their leading cell and grow the
// row eastward; appends the three east-growth tiles.
void AdaptCounterForQuadOpt(TileList& counterTiles);

// Wraps every north glue into a counter glue, gives the last cell its east
// glue "__" and sets the final north strengths.
void FinishCounterTiles(TileList& counterTiles);

// The counter blank tiles and the output tiles that bring each result to the
// solution column (or, in the quadrant layout, down to the seed row).
void AppendOutputTiles(Layout layout, TileList& tileSet);

}  // namespace brickweave
