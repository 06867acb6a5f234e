/*
 * Turns tiles by 270 degrees, either as a pass in a chain or directly over a whole list, and tells
 * which layout results.
 */
#include "tiles/rotation.h"

namespace brickweave {

void QuarterTurn::Apply(const Tile& tile, TileList& out) const {
  out.emplace_back(tile).Rotate(270);
}

void QuarterTurn::ApplyAll(TileList& tiles) const {
  for (Tile& tile : tiles) tile.Rotate(270);
}

Layout QuarterTurn::After(Layout before) const {
  // WithKind changes the kind alone, so scale and offset survive even when the result is kUnknown.
  return before.WithKind(before == Layout::kUnrotated ? Layout::kRotated : Layout::kUnknown);
}

std::shared_ptr<const TilePass> QuarterTurnPass() {
  static const std::shared_ptr<const TilePass> pass = std::make_shared<QuarterTurn>();
  return pass;
}

// The pointer form of the cast gives null for another kind of pass instead of throwing.
bool IsQuarterTurn(const TilePass& pass) { return dynamic_cast<const QuarterTurn*>(&pass); }

void RotateTileSet(TileList& tileSet, bool rotate) {
  if (rotate) QuarterTurn().ApplyAll(tileSet);
}

}  // namespace brickweave
