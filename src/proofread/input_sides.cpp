#include "proofread/input_sides.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

namespace brickweave {

std::int32_t BondStrength(const TileIndex& index, std::uint32_t id, int side, std::uint32_t other) {
  const GlueSides& a = index.Sides(id);
  const GlueSides& b = index.Sides(other);
  const int facing = kOpposite[side];
  if (a.glue[side] == kNoGlueId || a.glue[side] != b.glue[facing]) return 0;
  return std::max(0, std::min(a.strength[side], b.strength[facing]));
}

namespace {

// For each type and side, the types that stand across it anywhere in the
// assembly, each once, in id order.
void NoteTypesAcross(const Assembly& assembly, const TileIndex& index, InputSides& found) {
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
}

}  // namespace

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
  // The attachment order replayed, as first come first served grows: an
  // open site is queued, north, east, south, west of each tile placed, as
  // soon as its final tile binds there with enough strength to the tiles
  // placed before it, whose sides are then the ones that held it.
  Assembly before;  // the sites replayed so far
  const auto heldBy = [&](std::int64_t x, std::int64_t y, std::uint32_t id, SideMask& sides) {
    std::int32_t total = 0;
    sides = 0;
    for (int side = 0; side < 4; ++side) {
      const std::int64_t nx = x + kStepX[side];
      const std::int64_t ny = y + kStepY[side];
      if (before.At(nx, ny) == Assembly::kEmpty) continue;
      const std::int32_t strength = BondStrength(index, id, side, assembly.At(nx, ny) - 1);
      if (strength == 0) continue;
      total += strength;
      sides = static_cast<SideMask>(sides | 1u << side);
    }
    return total >= temperature;
  };
  std::deque<std::pair<std::int64_t, std::int64_t>> open;
  const auto place = [&](std::int64_t x, std::int64_t y) {
    before.Place(x, y, 0);
    for (int side = 0; side < 4; ++side) {
      const std::int64_t nx = x + kStepX[side];
      const std::int64_t ny = y + kStepY[side];
      const std::uint32_t next = assembly.At(nx, ny);
      SideMask unused = 0;
      if (next != Assembly::kEmpty && before.At(nx, ny) == Assembly::kEmpty &&
          heldBy(nx, ny, next - 1, unused)) {
        open.emplace_back(nx, ny);
      }
    }
  };
  if (assembly.At(seedX, seedY) != Assembly::kEmpty) place(seedX, seedY);
  while (!open.empty()) {
    const auto [x, y] = open.front();
    open.pop_front();
    if (before.At(x, y) != Assembly::kEmpty) continue;
    const std::uint32_t id = assembly.At(x, y) - 1;
    SideMask sides = 0;
    heldBy(x, y, id, sides);
    place(x, y);
    if (found.seen[id]++ == 0) {
      found.sides[id] = sides;
      firstX[id] = x;
      firstY[id] = y;
    } else if (sides != found.sides[id] && !disagrees[id]) {
      disagrees[id] = true;
      found.disagreements.push_back({id, firstX[id], firstY[id], found.sides[id], x, y, sides});
    }
  }
  NoteTypesAcross(assembly, index, found);
  std::sort(found.disagreements.begin(), found.disagreements.end(),
            [](const auto& a, const auto& b) { return a.tile < b.tile; });
  return found;
}

}  // namespace brickweave
