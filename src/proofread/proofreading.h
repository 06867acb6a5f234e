#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "grow/assembly.h"
#include "grow/growth.h"
#include "grow/tile_index.h"
#include "proofread/block_check.h"
#include "proofread/transform.h"
#include "tiles/layout.h"

namespace brickweave {

// A tile set made ready to grow proofread: its plain growth, which the
// transformed set must reproduce at scale k, and the transformed set.
struct Proofreading {
  ProofreadSet set;
  std::unique_ptr<TileIndex> plainIndex;
  // The plain set grown until its results were in (or it stopped), then
  // again within that growth's box until nothing more attaches: the
  // assembly that the transformed set must reproduce block by block.
  Assembly reference;
  GrowthStop plainStop = GrowthStop::kNothingAttaches;
  Layout layout;  // where the plain growth's results were read from
  // Where the plain growth put the result of each value (none where it
  // did not arrive), by value.
  struct Result {
    bool found = false;
    std::int64_t x = 0;
    std::int64_t y = 0;
  };
  std::vector<Result> results;
  // The transformed growth's box: the reference's at scale k.
  GrowthOptions::Box box;
};

// Grows the plain tile set `plain` from seed `seedId` at (seedX, seedY)
// with `options` (the first growth reads the results of `values` values
// where `layout` puts them), finds each type's input sides and builds the
// blocks of `variant`. Throws Fatal with the reason and the tiles concerned
// when the plain set is not directed (a competing attachment) or cannot be
// transformed (TransformTileSet).
Proofreading PrepareProofreading(const std::string& name, std::unique_ptr<TileIndex> plain,
                                 std::uint32_t seedId, std::int64_t seedX, std::int64_t seedY,
                                 Layout layout, std::uint64_t values, const GrowthOptions& options,
                                 const ProofreadVariant& variant);

}  // namespace brickweave
