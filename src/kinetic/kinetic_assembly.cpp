/*
 * Turns the flat board of a finished run into placed tiles around a chosen origin and lists the
 * sides where neighbours clash. The joins first become a two-way lookup; one pass over the board
 * then places each tile and compares its sides with those facing them. As every tile looks at all
 * four of its neighbours, a clash between two tiles is found once from each. Bad input throws, so
 * no half-built assembly reaches the caller.
 */
#include "kinetic/kinetic_assembly.h"

#include <stdexcept>
#include <unordered_map>

#include "tiles/tile.h"

namespace brickweave {
namespace {

// Whether binding types a and b, facing each other, make a mismatch as the
// engine counts them (xgrow's Mism): both set, different and joined below 1,
// the last join of a pair read winning as in xgrow.
class MismatchRule {
 public:
  explicit MismatchRule(const KineticSystem& system) : types_(system.strengths.size()) {
    for (const KineticJoin& join : system.joins) {
      // Stored in both orders, so a lookup need not sort its pair. Plain assignment lets a later
      // join replace an earlier one, where emplace would keep the first.
      joins_[Key(join.a, join.b)] = join.strength;
      joins_[Key(join.b, join.a)] = join.strength;
    }
  }
  bool Known(std::uint32_t type) const { return type == 0 || type < types_; }
  bool Mismatched(std::uint32_t a, std::uint32_t b) const {
    if (a == b || a == 0 || b == 0) return false;
    const auto join = joins_.find(Key(a, b));
    // A pair without a join counts as strength 0 and so clashes; a join of 0.5 still clashes, one
    // of 1 does not.
    return join == joins_.end() || join->second < 1;
  }

 private:
  // a is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  static std::uint64_t Key(std::uint32_t a, std::uint32_t b) { return std::uint64_t{a} << 32 | b; }
  std::size_t types_;
  std::unordered_map<std::uint64_t, double> joins_;
};

}  // namespace

KineticAssembly KineticBoardAssembly(const KineticSystem& system, const KineticResult& result,
                                     const BoardPlacement& board,
                                     std::span<const std::uint32_t> ids) {
  const std::int64_t size = result.size;
  // The sign is tested first: a size of -2 would otherwise match a board of 4 cells.
  if (size < 0 || result.board.size() != static_cast<std::size_t>(size * size)) {
    throw std::invalid_argument("the board is not size by size cells");
  }
  const MismatchRule rule(system);
  const std::size_t tileCount = ids.empty() ? system.tiles.size() : ids.size();
  // Reads 0, an empty cell, beyond the edge, so the neighbour checks below need no case for border
  // tiles.
  const auto tileAt = [&](std::int64_t row, std::int64_t column) -> std::uint32_t {
    if (row < 0 || column < 0 || row >= size || column >= size) return 0;
    return result.board[static_cast<std::size_t>(row * size + column)];
  };
  // Board steps of each side: north is the row above.
  constexpr std::int64_t kRowStep[4] = {-1, 0, 1, 0};
  constexpr std::int64_t kColumnStep[4] = {0, 1, 0, -1};

  KineticAssembly out;
  out.seedX = system.seedColumn - board.originColumn;
  out.seedY = board.originRow - system.seedRow;
  for (std::int64_t row = 0; row < size; ++row) {
    for (std::int64_t column = 0; column < size; ++column) {
      const std::uint32_t tile = tileAt(row, column);
      if (tile == 0) continue;
      // Both limits matter: the number indexes `ids` as well as system.tiles, and the two may
      // differ in length.
      if (tile > tileCount || tile > system.tiles.size()) {
        throw std::invalid_argument("the board holds a tile that is not in the tile set");
      }
      const std::int64_t x = column - board.originColumn;
      const std::int64_t y = board.originRow - row;
      out.assembly.Place(x, y, ids.empty() ? tile - 1 : ids[tile - 1]);
      const KineticTileType& mine = system.tiles[tile - 1];
      for (int side = 0; side < 4; ++side) {
        const std::uint32_t next = tileAt(row + kRowStep[side], column + kColumnStep[side]);
        // A neighbour number beyond the set is passed over here and refused when the loop reaches
        // its own cell.
        if (next == 0 || next > system.tiles.size()) continue;
        const std::uint32_t a = mine.edges[side];
        const std::uint32_t b = system.tiles[next - 1].edges[kOpposite[side]];
        if (!rule.Known(a) || !rule.Known(b)) {
          throw std::invalid_argument("a tile's side names an unknown binding type");
        }
        if (rule.Mismatched(a, b)) out.mismatches.push_back({x, y, side});
      }
    }
  }
  return out;
}

}  // namespace brickweave
