#pragma once

#include <string>

#include "grow/assembly.h"
#include "grow/tile_index.h"
#include "support/output_file.h"

namespace brickweave {

// Writes the assembly as a grid that numpy.loadtxt reads as it stands: the
// line "# ROWS COLS X0 Y0", where (X0, Y0) is the (x, y) of the north-west
// cell of the bounding box, then one line per row from the north, the tile
// numbers of its cells from the west, separated by blanks, 0 for an empty
// cell. A tile's number is its place in the index, from 1, as in the xgrow
// export. An empty assembly is "# 0 0 0 0" alone. Writes into `file` and
// closes it; throws Fatal naming `path` when it cannot be written.
void WriteBoardFile(OutputFile& file, const std::string& path, const Assembly& assembly);

// Writes "NUMBER NAME" for every tile of the index, one per line, with the
// names of the xgrow and rgrow exports, to `path` (the board's file with
// ".names" added). Throws Fatal when it cannot be written.
void WriteBoardNames(const std::string& path, const TileIndex& index);

// The file of a board's names: the board's own with ".names" added.
inline std::string BoardNamesFile(const std::string& boardPath) { return boardPath + ".names"; }

}  // namespace brickweave
