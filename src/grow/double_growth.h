#pragma once

#include <cstdint>

#include "grow/growth.h"
#include "grow/growth_observer.h"

namespace brickweave {

// The abstract model's growth of a tile set with double tiles (index.HasDoubles()): the same
// growth, first come first served or at random, with the same stops, box,
// seeds and report, on one thread and a site at a time, where a double tile
// attaches as one tile covering two cells as index.Binding() says. A seed
// that is a half of a double tile brings its other half, where that cell is
// empty. Kept apart from the growth of single tiles, whose speed depends on
// a site's fit following from its four neighbours alone.
GrowthReport GrowWithDoubles(const TileIndex& index, std::uint32_t seedId, std::int64_t x,
                             std::int64_t y, const GrowthOptions& options, Assembly& assembly,
                             const ResultWatch& watch, GrowthObservers& observers);

}  // namespace brickweave
