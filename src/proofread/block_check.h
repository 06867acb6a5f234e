#pragma once

#include <cstdint>
#include <string>

#include "grow/assembly.h"
#include "proofread/transform.h"

namespace brickweave {

// The block check of a transformed set's growth against the plain growth it
// must reproduce at scale k: a plain structure that a report (or JSON) can
// carry as it stands.
struct BlockCheck {
  std::string variant;              // "2", "3" or "snaked"
  std::uint64_t blocks = 0;         // sites of the plain assembly
  std::uint64_t blocksDecoded = 0;  // of those, blocks that decode to the plain tile there
  std::uint64_t incomplete = 0;     // blocks with a sub-tile missing
  std::uint64_t wrong = 0;          // whole blocks that decode to another tile, or to none
  std::uint64_t beyond = 0;         // sub-tiles in blocks where the plain assembly has none
  bool operator==(const BlockCheck&) const = default;
};

// Block (bx, by) of `assembly` read back: true, with the plain type in
// `plain`, when all its k * k sites hold the sub-tiles of one type's block
// (or seed block), each in its place. False for a block with a sub-tile
// missing (`incomplete` set) or one that is no type's.
bool DecodeBlock(const Assembly& assembly, const ProofreadSet& set, std::int64_t bx,
                 std::int64_t by, std::uint32_t& plain, bool& incomplete);

// Every site of `plain` against the block at its place in `proofread`.
BlockCheck CheckBlocks(const Assembly& plain, const Assembly& proofread, const ProofreadSet& set);

// The block check as the run prints it: "<name>: proofread 2x2: 611,531 of
// 611,531 blocks decode to the plain tile at their site" and what failed.
std::string BlockCheckLine(const std::string& name, const BlockCheck& check);

// The block of a site: its coordinate divided by k, rounded down.
inline std::int64_t BlockOf(std::int64_t coordinate, int k) {
  return coordinate >= 0 ? coordinate / k : -((-coordinate + k - 1) / k);
}

}  // namespace brickweave
