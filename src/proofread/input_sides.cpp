#include "proofread/input_sides.h"

#include <algorithm>
#include <unordered_set>

#include "assembly/html_viewer.h"

namespace brickweave {

std::int32_t BondStrength(const TileIndex& index, std::uint32_t id, int side, std::uint32_t other) {
  const GlueSides& a = index.Sides(id);
  const GlueSides& b = index.Sides(other);
  const int facing = kOpposite[side];
  if (a.glue[side] == kNoGlueId || a.glue[side] != b.glue[facing]) return 0;
  return std::max(0, std::min(a.strength[side], b.strength[facing]));
}

InputSides FindInputSides(const Assembly& assembly, const TileIndex& index, std::int64_t seedX,
                          std::int64_t seedY, std::int32_t temperature) {
  InputSides found;
  found.sides.assign(index.Size(), 0);
  found.seen.assign(index.Size(), 0);
  std::vector<std::int64_t>& firstX = found.firstX;
  std::vector<std::int64_t>& firstY = found.firstY;
  firstX.assign(index.Size(), 0);
  firstY.assign(index.Size(), 0);
  std::vector<bool> disagrees(index.Size(), false);
  // The sites replayed so far, as a grid of marks.
  Assembly before;
  ForEachInAttachmentOrder(
      assembly, index, seedX, seedY, temperature,
      [&](std::int64_t x, std::int64_t y, std::uint32_t cell) {
        const std::uint32_t id = cell - 1;
        before.Place(x, y, 0);
        if (x == seedX && y == seedY) return;
        SideMask sides = 0;
        for (int side = 0; side < 4; ++side) {
          const std::int64_t nx = x + kStepX[side];
          const std::int64_t ny = y + kStepY[side];
          if (before.At(nx, ny) == Assembly::kEmpty) continue;
          if (BondStrength(index, id, side, assembly.At(nx, ny) - 1) > 0) {
            sides = static_cast<SideMask>(sides | 1u << side);
          }
        }
        if (found.seen[id]++ == 0) {
          found.sides[id] = sides;
          firstX[id] = x;
          firstY[id] = y;
        } else if (sides != found.sides[id] && !disagrees[id]) {
          disagrees[id] = true;
          found.disagreements.push_back({id, firstX[id], firstY[id], found.sides[id], x, y, sides});
        }
      });
  found.across.resize(index.Size());
  std::unordered_set<std::uint64_t> noted;
  assembly.ForEachPlaced([&](std::int64_t x, std::int64_t y, std::uint32_t cell) {
    for (int side = 0; side < 4; ++side) {
      const std::uint32_t other = assembly.At(x + kStepX[side], y + kStepY[side]);
      if (other == Assembly::kEmpty) continue;
      const std::uint64_t key =
          (std::uint64_t{cell - 1} * 4 + static_cast<std::uint64_t>(side)) << 32 | (other - 1);
      if (noted.insert(key).second) found.across[cell - 1][side].push_back(other - 1);
    }
  });
  for (auto& sides : found.across) {
    for (std::vector<std::uint32_t>& types : sides) std::sort(types.begin(), types.end());
  }
  std::sort(found.disagreements.begin(), found.disagreements.end(),
            [](const auto& a, const auto& b) { return a.tile < b.tile; });
  return found;
}

}  // namespace brickweave
