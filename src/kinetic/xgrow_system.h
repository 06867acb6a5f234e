#pragma once

#include <istream>
#include <string>

#include "formats/binding_types.h"
#include "kinetic/ktam.h"

namespace brickweave {

// A system read from an xgrow .tiles file, as xgrow reads it: "num tile
// types=", "num binding types=", "binding type names={...}", "tile
// edges={...}" (sides by number or name, each tile optionally followed by
// [stoichiometry], (colour) and <name>), "binding strengths={...}" (0 where
// missing, as in xgrow), "g(i,j)=s" (both ways), and the parameters size=
// (32 to 4096, up to a power of two), seed=ROW,COLUMN,TILE (halved while
// past the board), Gse=, Gmc=, k=, fission and no_fission; "%" starts a
// comment. Unset parameters take xgrow's defaults (size 256, seed 250,250,1,
// Gmc 17, Gse 8.6, k 10^6, no fission). `threshold` tells that the file
// names T=, xgrow's abstract model. Throws std::invalid_argument with
// "NAME:LINE: what" for a file that xgrow would refuse or that asks for what
// the engine does not grow (chunk_fission, periodic, double tiles,
// hydrolysis, wander).
struct XgrowSystem {
  KineticSystem system;
  bool threshold = false;
};

XgrowSystem ReadXgrowSystem(const std::string& name, std::istream& in);

// The exported tile set as the engine grows it: its binding types, joins and
// tiles (stoichiometry 1), seed and square board, at the given parameters.
// Throws std::invalid_argument for a tile set with double tiles, which the
// engine does not grow.
KineticSystem ToKineticSystem(const KineticExport& exported, double gmc, double gse);

}  // namespace brickweave
