#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "formats/binding_types.h"

namespace brickweave {

// The formats that -tiles reads, told by content.
enum class TileSetFormat {
  kTileSetFile,  // our records, TILENAME to CREATE
  kXgrow,        // xgrow's .tiles file
  kRgrow,        // rgrow's tile set, YAML or JSON
};

// The format of a file that begins with `start`: rgrow's JSON when its first
// character that is not blank is "{", xgrow's when its first line that is
// neither blank nor a comment begins with one of xgrow's keys, rgrow's YAML
// when that line is "---" or begins with "key:", else ours.
TileSetFormat TileSetFormatOf(const std::string& start);

// The format of a regular file, told from its start; nothing when it is no
// regular file or cannot be read (a pipe is read only once, by the run).
std::optional<TileSetFormat> FormatOfFile(const std::string& path);

// True when the regular file holds nothing but blanks and line ends: a tile
// set in no format, refused as holding no tiles rather than for its seed.
bool IsBlankFile(const std::string& path);

// Reads a tile set file in any of the formats, told from its first 64 KiB;
// a file of ours comes back without a seed. `temperature` is the one the
// tiles will be grown at, of which a file that names another is warned.
// Throws Fatal as the readers do, and as TextInput does for a file that
// cannot be opened or read or holds a NUL byte ("Error:  The tile set file
// '<file>' is not a text file: line N holds a NUL byte\n").
ImportedTileSet ReadAnyTileSet(const std::string& path, std::int32_t temperature,
                               TileSetFormat& format);

}  // namespace brickweave
