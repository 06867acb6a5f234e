#pragma once

#include <ostream>
#include <string>

#include "tiles/layout.h"

namespace brickweave {

// The first line of the seed file: the tile set file name after its last
// backslash (a forward slash is an ordinary character here).
std::string SeedTileSetName(const std::string& tileSetFile);

// Writes the two lines of the seed file, the second the seed line of
// `layout`, and prints the progress message.
// Throws Fatal with "Error:  Failed to open the seed output file '<name>'\n"
// when the file cannot be created, and with a write-error message naming it
// when writing or closing fails.
void WriteSeedFile(std::ostream& console, const std::string& seedFile,
                   const std::string& tileSetFile, Layout layout);

}  // namespace brickweave
