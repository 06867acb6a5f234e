/*
 * Runs tiles, and the layout that describes them, through a chain of passes in the order they were
 * added.
 */
#include "tiles/tile_pass.h"

#include <utility>

namespace brickweave {

void TilePass::ApplyAll(TileList& tiles) const {
  TileList out;
  // Room for one tile each; a pass that makes more lets the list grow.
  out.reserve(tiles.size());
  for (const Tile& tile : tiles) Apply(tile, out);
  tiles = std::move(out);
}

TilePasses& TilePasses::Then(std::shared_ptr<const TilePass> pass) {
  passes_.push_back(std::move(pass));
  return *this;
}

void TilePasses::Apply(TileList& tiles) const {
  for (const auto& pass : passes_) pass->ApplyAll(tiles);
}

Layout TilePasses::After(Layout built) const {
  for (const auto& pass : passes_) built = pass->After(built);
  return built;
}

}  // namespace brickweave
