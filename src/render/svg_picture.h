#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "grow/assembly.h"
#include "grow/growth.h"
#include "grow/results.h"
#include "grow/tile_index.h"
#include "support/output_file.h"

namespace brickweave {

// What the picture marks: the seed, and the result tiles read, by value.
struct PictureMarks {
  std::int64_t seedX = 0;
  std::int64_t seedY = 0;
  std::vector<FoundResult> results;
};

// Appends the assembly as an SVG document to `out`: one square per tile in
// its colour (TileFill), north up, the seed outlined, the result tiles
// framed and labelled with their values (every k-th when dense), the x and y
// axes through (0, 0) and coordinates along the edges; axes and frames lie
// behind the tiles, and a legend of what is drawn stands east of them. The
// whole picture fits a browser window (1200 by 680 pixels), so that it
// opens with every result in view, and no label covers another (one that
// would is left out). Accept and reject tiles that carry no read result's
// answer (values beyond those asked for) are drawn faded. Neighbouring tiles
// of one colour in a row are drawn as one shape, and the labels are left out
// once the tiles would be drawn smaller than 10 pixels or there are more
// than 20,000, so that large assemblies stay light. The tiles are read and
// written a band of rows at a time, so that memory does not grow with the
// assembly (only with its answers' paths); `flush` is called after each band
// so that the caller can write out what is in `out`. Each side in
// `mismatches` (a kinetic assembly's, KineticBoardAssembly) is marked by a
// dark red bar inside its tile along that side, over the tiles, and the
// legend says "mismatched side"; without any, the picture is what it was
// before such marks existed, byte for byte.
void AppendSvgPicture(std::string& out, const std::function<void()>& flush,
                      const Assembly& assembly, const TileIndex& index, const PictureMarks& marks,
                      const std::vector<MismatchedSide>& mismatches = {});

// Writes the picture into `file`, opened beforehand, and closes it; `path`
// names it in the message. Throws Fatal with "Error:  Failed to write the
// picture file '<path>'\n".
void WriteSvgPicture(OutputFile& file, const std::string& path, const Assembly& assembly,
                     const TileIndex& index, const PictureMarks& marks,
                     const std::vector<MismatchedSide>& mismatches = {});

}  // namespace brickweave
