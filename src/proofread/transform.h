#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "grow/tile_index.h"
#include "proofread/input_sides.h"
#include "tiles/tile.h"

namespace brickweave {

// A proofreading transform: each tile type becomes a `k` x `k` block of new
// types, uniform (every sub-tile held by two bonds where it can be) or
// snaked (2 x 2; a corner block one of whose input glues is no other type's
// must assemble in one order, closing on a null bond, so that one bond of
// its other input holds nothing; the other blocks uniform).
struct ProofreadVariant {
  const char* name;  // as -proofread takes it: "2", "3", "snaked"
  int k;
  bool snaked;
};

// The variant called `name`; false when there is none.
bool ProofreadVariantNamed(std::string_view name, ProofreadVariant& variant);

// How a tile type's block grows, from the sides that held the type.
enum class BlockShape : std::uint8_t {
  kNone,           // never placed and no input sides reach the temperature: no block
  kSeed,           // a seed: grown from its corner sub-tile by strength-2 bonds
  kCorner,         // two adjacent input sides: grown from the corner between them
  kStrong,         // one strength-2 input side: grown from its first sub-glue
  kOppositeSides,  // two opposite input sides: grown from one of them through generic sub-tiles
};

// What a sub-tile of the transformed set stands for.
struct SubTile {
  static constexpr std::uint32_t kGeneric = 0xffffffff;
  std::uint32_t plain = 0;  // the plain type's id, or kGeneric
  std::uint8_t x = 0;       // its place in the block, from the south-west corner
  std::uint8_t y = 0;
};

// A transformed tile set and all that reads its assembly back.
struct ProofreadSet {
  ProofreadVariant variant{};
  TileList tiles;                 // no two alike; ids are places here
  std::vector<SubTile> subTiles;  // by place in `tiles`
  // By plain id: the sub-tile ids of its block, row by row from the south
  // (k * k of them), or empty without one; a seed's block apart.
  std::vector<std::vector<std::uint32_t>> blocks;
  std::vector<std::vector<std::uint32_t>> seedBlocks;
  std::vector<BlockShape> shapes;  // by plain id
  std::vector<SideMask> inputs;    // by plain id: the input sides its block grows from
  std::vector<bool> seedOnly;      // by place in `tiles`: the seeds' corner sub-tiles
};

// Builds the transformed set of the plain tile set `index`, whose types'
// input sides are `inputs` (FindInputSides on its growth), grown from the
// seed types `seeds` at `temperature`. Types never placed get input sides
// from the glues that placed types consume and produce, else from the most
// common input sides of placed types with the same glue strengths; a type
// whose glues cannot hold it gets no block. Throws Fatal with the reason and
// the tiles concerned ("Error:  <name>: the tile set cannot be proofread:
// ...") when a type's placements disagree, when its inputs form no block,
// when two blocks need one sub-glue at two strengths, or when the
// temperature is not 2.
ProofreadSet TransformTileSet(const std::string& name, const TileIndex& index,
                              const InputSides& inputs, const std::vector<std::uint32_t>& seeds,
                              std::int32_t temperature, const ProofreadVariant& variant);

}  // namespace brickweave
