#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "assembly/assembly.h"
#include "assembly/tile_index.h"
#include "support/output_file.h"

namespace brickweave {

// What the picture outlines on top of the tiles.
struct PictureMarks {
  std::int64_t seedX = 0;
  std::int64_t seedY = 0;
  std::vector<std::pair<std::int64_t, std::int64_t>> results;
};

// Appends the assembly as an SVG document to `out`: one square per tile in
// its colour (uncoloured tiles light grey, tiles with a head label "[...]"
// light yellow), north up, with the seed and the result tiles outlined and
// the x and y axes drawn through (0, 0). Neighbouring tiles of one colour in
// a row are drawn as one shape, and the labels are left out once the tiles
// would be drawn smaller than 10 pixels or there are more than 20,000, so
// that large assemblies stay light. `flush` is called now and then so that
// the caller can write out what is in `out`.
void AppendSvgPicture(std::string& out, const std::function<void()>& flush,
                      const Assembly& assembly, const TileIndex& index, const PictureMarks& marks);

// Writes the picture into `file`, opened beforehand, and closes it; `path`
// names it in the message. Throws Fatal with "Error:  Failed to write the
// picture file '<path>'\n".
void WriteSvgPicture(OutputFile& file, const std::string& path, const Assembly& assembly,
                     const TileIndex& index, const PictureMarks& marks);

}  // namespace brickweave
