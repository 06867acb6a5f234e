#pragma once

#include <cstdint>
#include <istream>
#include <string>

#include "formats/binding_types.h"

namespace brickweave {

// The tile set with its seed as an xgrow .tiles file, ready to run at the
// export's temperature (2 unless another was asked for) in the threshold
// model: a header comment that says how
// glues became binding types and where our coordinates lie on the board,
// "tile edges matches", the counts, the binding type names, one tile per
// line "{N E S W}(#rrggbb) % NAME" in tile set order, the binding strengths,
// the g(i,j) joins (both ways), and the parameters size, seed, T, Gse, Gmc
// and no_fission.
std::string FormatXgrowTiles(const KineticExport& exported);

// Throws Fatal, naming `path`, when xgrow would not grow what was grown
// here: a board larger than xgrow grows (BoardPlacement::kLargestSquare),
// which xgrow would cut down, moving the seed, so that the header's
// coordinates no longer hold; or more than one seed tile, since an xgrow
// file holds one.
void CheckXgrowBoard(const KineticExport& exported, const std::string& path);

// Reads an xgrow .tiles file: "tile edges matches" (ignored), "num tile
// types=", "num binding types=", "binding type names={...}", "tile
// edges={...}" with optional [stoichiometry] and (colour) after each tile,
// "binding strengths={...}", "g(i,j)=s" and parameters, "%" to the line's
// end a comment; a comment on a tile's line names the tile. seed=ROW,COL,TYPE
// gives the seed; T= other than `temperature` and parameters that mean
// nothing to an abstract growth are warned of, naming them. Throws Fatal
// with "Error:  <file>:<line>: ..." for a malformed file.
ImportedTileSet ParseXgrowTiles(const std::string& fileName, std::istream& in,
                                std::int32_t temperature);

// True when the text (the start of a file) reads as an xgrow file: its first
// line that is neither blank nor a comment begins with one of its keys.
bool LooksLikeXgrowTiles(const std::string& start);

}  // namespace brickweave
