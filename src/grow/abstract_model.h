#pragma once

#include <cstdint>

#include "grow/growth.h"

namespace brickweave {

// The abstract Tile Assembly Model: a tile type attaches at an empty site
// when the strengths of its glues that equal the facing glues of its placed
// neighbours add up to at least the temperature; where the two strengths of
// a matching pair differ, the weaker counts. Tiles never leave. Sites are
// taken first come first served (level by level, on several threads once
// the assembly is large; growth_engine.h) or at random; sites beyond 32-bit
// coordinates, or outside options.box, are never filled. The seeds of
// options.moreSeeds are placed right after the first (one on a filled cell
// is left out). A tile set with double tiles grows as index.Binding() says
// (GrowWithDoubles). It tells the observers of the tiles in their row and
// column, or of every tile where one of them watches every site, in the
// order of placement on any number of threads. Cannot fail.
class AbstractModel final : public GrowthModel {
 public:
  GrowthReport Grow(const TileIndex& index, std::uint32_t seedId, std::int64_t x, std::int64_t y,
                    const GrowthOptions& options, Assembly& assembly, const ResultWatch& watch,
                    GrowthObservers& observers) const override;
};

}  // namespace brickweave
