#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "formats/binding_types.h"
#include "grow/assembly.h"
#include "grow/growth.h"
#include "kinetic/ktam.h"

namespace brickweave {

// A kinetic run's final board as the abstract model's outputs take it: the
// SVG picture (AppendSvgPicture, WriteSvgPicture with `mismatches`) and the
// viewer (ViewerLayout::assembly and ViewerLayout::mismatchedSides).
struct KineticAssembly {
  Assembly assembly;  // each cell the tile's id in the tile set's index + 1, as Grow places them
  std::int64_t seedX = 0;
  std::int64_t seedY = 0;
  // Both sides of every pair of facing sides whose binding types are both
  // set, differ and are joined below strength 1 (so twice
  // KineticResult::mismatches), board row by row from the north, each row
  // west to east, each tile's sides north, east, south, west.
  std::vector<MismatchedSide> mismatches;
};

// Turns the final board of `result`, grown from `system`, into an assembly
// of the tile set it came from. Board row r, column c lands at
// (c - board.originColumn, board.originRow - r), as BoardPlacement places an
// export: pass the KineticExport's board for a system made by
// ToKineticSystem, and a default BoardPlacement (origin 0, 0) for a system
// read from an xgrow file, which then lands where the abstract growth of
// that file puts its tiles (x the column, y minus the row). Kinetic tile n
// becomes id ids[n - 1]
// of the tile set's index, or n - 1 when `ids` is empty (an export numbers
// its tiles as the index does, and a kinetic file read with copies kept as
// well). Throws std::invalid_argument naming the fault for a result whose
// board is not size by size cells, or that holds a tile number, or a side's
// binding type, that `system` or `ids` does not have.
KineticAssembly KineticBoardAssembly(const KineticSystem& system, const KineticResult& result,
                                     const BoardPlacement& board,
                                     std::span<const std::uint32_t> ids = {});

}  // namespace brickweave
