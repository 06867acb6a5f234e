#pragma once

#include <memory>

#include "tiles/tile.h"
#include "tiles/tile_pass.h"

namespace brickweave {

// The rotation pass: turns every tile by 270 degrees clockwise (a quarter
// turn counterclockwise), which moves the solution column onto the positive
// x-axis: the unrotated layout becomes the rotated one (its seed (0, 1) goes
// to (-1, 0), the result (0, -n) to (n, 0)); a turn of any other layout is
// none the simulator reads. A chain turns before it scales: the scale and
// offset are kept as they are.
class QuarterTurn final : public TilePass {
 public:
  void Apply(const Tile& tile, TileList& out) const override;
  // In place: one tile for one.
  void ApplyAll(TileList& tiles) const override;
  Layout After(Layout before) const override;
};

// The one quarter turn that chains share.
std::shared_ptr<const TilePass> QuarterTurnPass();

// Whether `pass` is the quarter turn.
bool IsQuarterTurn(const TilePass& pass);

// Turns every tile of the tile set as QuarterTurn does when `rotate` is set.
void RotateTileSet(TileList& tileSet, bool rotate);

}  // namespace brickweave
