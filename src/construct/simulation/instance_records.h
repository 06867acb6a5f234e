#pragma once

#include <string>

#include "tiles/tile.h"

namespace brickweave {

// Appends to `out` the records of the eleven instances of `templateTile`, in
// the order of counterMarks, each followed by its empty line and turned by
// 270 degrees when `rotate` is set: the text that InstantiateTemplates, the
// rotation pass and Tile::Write give, without making a Tile per instance.
// Instances are most of a large tile set, so this is the writer's hot path.
void AppendInstanceRecords(const Tile& templateTile, bool rotate, std::string& out);

}  // namespace brickweave
