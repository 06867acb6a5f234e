#pragma once

#include <ostream>
#include <string>

#include "tiles/tile.h"

namespace brickweave {

// Writes every tile of `tileSet`, in list order, as one record followed by an
// empty line, and prints the progress message on `console`. Throws Fatal
// with "Error:  Failed to open the output file '<name>'\n" when the file
// cannot be created, and with a write-error message naming the file when
// writing or closing it fails.
void WriteTileSetFile(std::ostream& console, const std::string& tileSetFile, TileList& tileSet);

}  // namespace brickweave
