#pragma once

#include <cstdint>
#include <istream>
#include <string>

#include "tiles/tile.h"

namespace brickweave {

// How far from the origin a seed may sit: anywhere a 32-bit coordinate
// reaches; further out the grid arithmetic would overflow.
inline constexpr std::int64_t kSeedCoordinateLimit = 1'000'000'000;

// Where the seed file puts the seed tile.
struct SeedPlacement {
  std::string tileSetName;  // the first line, as written
  std::string tileName;
  std::int64_t x = 0;
  std::int64_t y = 0;
};

// Reads a tile set file: records of TILENAME, an optional TILECOLOR and LABEL,
// the four bind strengths and the four glue labels, in any order, each record
// ended by CREATE; empty lines between and inside records are skipped. The
// tiles come back as written (prefix and suffix already applied, so empty).
// Throws Fatal with "Error:  <file>:<line>: ..." for a malformed record, and
// as TextInput does when it cannot be opened or read or holds a NUL byte
// ("Error:  Unable to open the tile set file '<file>'\n").
TileList ReadTileSetFile(const std::string& path);

// The reader on an open stream; `fileName` is used in the messages only.
TileList ParseTileSet(const std::string& fileName, std::istream& in);

// Reads a seed file: the tile set file name, then one seed line "NAME X Y"
// (the name may hold blanks; the last two words are the coordinates). Throws
// Fatal with "Error:  <file>:<line>: ..." when the seed line is missing or
// malformed or more lines follow, and as TextInput does when it cannot be
// opened or read or holds a NUL byte ("Error:  Unable to open the seed file
// '<file>'\n").
SeedPlacement ReadSeedFile(const std::string& path);

// The seed reader on an open stream; `fileName` is used in the messages only.
SeedPlacement ParseSeed(const std::string& fileName, std::istream& in);

// A warning ("Warning:  ...\n") when the seed file `seedFile` names another
// tile set than `tileSetFile`, else the empty string. The generator writes the
// name as typed, relative to where it ran, so the names agree when they reach
// the same file from here or from the seed file's folder, or end in the same
// file name.
std::string SeedNamesOtherTileSet(const SeedPlacement& seed, const std::string& seedFile,
                                  const std::string& tileSetFile);

}  // namespace brickweave
