/*
 * Reads blocks of sub-tiles back into plain tiles and counts how a proofread growth compares with
 * the plain one. CheckBlocks walks the plain sites and has DecodeBlock judge the block at each,
 * then walks the sub-tiles to find those whose block has no plain tile. An assembly cell holds a
 * tile id plus one, with kEmpty for no tile, so ids are shifted by one wherever the two are
 * compared.
 */
#include "proofread/block_check.h"

#include "support/text_table.h"

namespace brickweave {

bool DecodeBlock(const Assembly& assembly, const ProofreadSet& set, std::int64_t bx,
                 std::int64_t by, std::uint32_t& plain, bool& incomplete) {
  const int k = set.variant.k;
  incomplete = false;
  std::uint32_t type = SubTile::kGeneric;
  for (int y = 0; y < k; ++y) {
    for (int x = 0; x < k; ++x) {
      const std::uint32_t cell = assembly.At(bx * k + x, by * k + y);
      if (cell == Assembly::kEmpty) {
        incomplete = true;
        return false;
      }
      // The last sub-tile that names a plain type picks the candidate; the site-by-site comparison
      // below settles whether the block really is that type's.
      if (set.subTiles[cell - 1].plain != SubTile::kGeneric) type = set.subTiles[cell - 1].plain;
    }
  }
  if (type == SubTile::kGeneric) return false;
  for (const auto* blocks : {&set.blocks, &set.seedBlocks}) {
    const std::vector<std::uint32_t>& ids = (*blocks)[type];
    // An empty list means the type has no block of this kind, and it must be passed over before it
    // is indexed.
    if (ids.empty()) continue;
    bool same = true;
    for (int y = 0; y < k && same; ++y) {
      for (int x = 0; x < k && same; ++x) {
        same = assembly.At(bx * k + x, by * k + y) == ids[y * k + x] + 1;
      }
    }
    if (same) {
      plain = type;
      return true;
    }
  }
  return false;
}

BlockCheck CheckBlocks(const Assembly& plain, const Assembly& proofread, const ProofreadSet& set) {
  BlockCheck check;
  check.variant = set.variant.name;
  plain.ForEachPlaced([&](std::int64_t x, std::int64_t y, std::uint32_t cell) {
    ++check.blocks;
    std::uint32_t type = 0;
    bool incomplete = false;
    // A whole block of another type leaves `incomplete` false, so it is counted as wrong.
    if (DecodeBlock(proofread, set, x, y, type, incomplete) && type == cell - 1) {
      ++check.blocksDecoded;
    } else if (incomplete) {
      ++check.incomplete;
    } else {
      ++check.wrong;
    }
  });
  const int k = set.variant.k;
  proofread.ForEachPlaced([&](std::int64_t x, std::int64_t y, std::uint32_t) {
    // Rounding down matters west and south of the origin: with k = 2, x = -1 lies in block -1, not
    // 0.
    if (plain.At(BlockOf(x, k), BlockOf(y, k)) == Assembly::kEmpty) {
      ++check.beyond;
    }
  });
  return check;
}

std::string BlockCheckLine(const std::string& name, const BlockCheck& check) {
  const std::string k = check.variant == "3" ? "3" : "2";
  std::string line = name + ": proofread " + (check.variant == "snaked" ? "snaked " : "") + k +
                     "x" + k + ": " + WithThousands(check.blocksDecoded) + " of " +
                     WithThousands(check.blocks) + " blocks decode to the plain tile at their site";
  if (check.incomplete > 0) line += "; " + WithThousands(check.incomplete) + " incomplete";
  if (check.wrong > 0) line += "; " + WithThousands(check.wrong) + " wrong";
  if (check.beyond > 0) {
    line += "; " + CountOf(check.beyond, "sub-tile", "sub-tiles") + " beyond the plain assembly";
  }
  return line + "\n";
}

}  // namespace brickweave
