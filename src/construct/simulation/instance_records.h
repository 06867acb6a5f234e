#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tiles/tile.h"

namespace brickweave {

// Writes the records of template instances straight from their template:
// instances are most of a large tile set, so this is the writer's hot path.
// It keeps its scratch space from one template to the next, so a run makes
// no allocation per template.
class InstanceRecordWriter {
 public:
  // Appends to `out` the records of the eleven instances of `templateTile`,
  // in the order of counterMarks, each followed by its empty line and turned
  // by 270 degrees when `rotate` is set: the text that InstantiateTemplates,
  // the rotation pass and Tile::Write give, without a Tile per instance.
  void Append(const Tile& templateTile, bool rotate, std::string& out);

 private:
  Tile pattern_;
  std::string record_;
  std::vector<std::string_view> pieces_;
};

// InstanceRecordWriter::Append with scratch space of its own.
void AppendInstanceRecords(const Tile& templateTile, bool rotate, std::string& out);

}  // namespace brickweave
