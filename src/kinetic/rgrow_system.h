#pragma once

#include <string>
#include <vector>

#include "formats/rgrow_file.h"
#include "kinetic/ktam.h"

namespace brickweave {

// An rgrow file as rgrow's kinetic model (kTAM) grows it, mapped onto the
// engine. rgrow's rates: a tile type arrives at kf * stoic * e^(alpha - Gmc)
// and a tile leaves at kf * e^(alpha - b * Gse), with kf fixed at 10^-3 /nM/s
// (10^6 /M/s; the kTAM does not read the file's kf): alpha scales both, and
// is grown as k = 10^6 * e^alpha. Gse and Gmc default to rgrow's 8.1 and 16.
// Fission: off or no-fission (the default) is off, on or keep-seeded on. The
// square canvas of ROWS x COLUMNS keeps a border of two empty cells, so the
// engine's square board is ROWS - 4 a side, the seed two rows and columns
// in. `abstract` tells that the file names rgrow's abstract model (aTAM),
// which has none of these. Throws std::invalid_argument with "NAME:LINE:
// what", naming the feature, for what the engine does not grow: the old
// kinetic model, a fission mode other than those above, chunk handling, a
// periodic or tube canvas, a board that is not square, no seed or several
// seed tiles, and double tiles.
struct RgrowSystem {
  KineticSystem system;
  bool abstract = false;
  std::vector<std::string> warnings;  // lines ending in a line feed, "Warning:  " first
};

RgrowSystem ToRgrowSystem(const std::string& name, const RgrowKineticFile& file);

// rgrow's kTAM rate constant and default parameters.
inline constexpr double kRgrowKf = 1e6;  // per molar per second
inline constexpr double kRgrowDefaultGse = 8.1;
inline constexpr double kRgrowDefaultGmc = 16;

}  // namespace brickweave
