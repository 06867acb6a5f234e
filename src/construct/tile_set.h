#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "machine/turing_machine.h"
#include "tiles/tile.h"

namespace brickweave {

// The three construction phases and the rotation pass, in memory: the tile
// set a run would write for this machine and layout.
TileList BuildTileSet(const TuringMachine& machine, bool quadOpt, bool rotate);

// Writes the tile set file `tileSetFile` of `machine` (already loaded and
// checked) with the records and order of BuildTileSet, as its tiles are made:
// only a piece of about `templatesPerPiece` templates is held at a time, and
// the records of template instances are made on this thread and `workers`
// more, each writing the piece it made when its turn comes.
void StreamTileSet(std::ostream& console, const TuringMachine& machine,
                   const std::string& tileSetFile, bool quadOpt, bool rotate, unsigned workers,
                   std::size_t templatesPerPiece);

}  // namespace brickweave
