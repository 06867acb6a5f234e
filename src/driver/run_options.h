#pragma once

#include <string>

#include "tiles/layout.h"

namespace brickweave {

// What the command line asks of a generation run. File names are used
// exactly as typed; an empty name means the option was not given.
struct RunOptions {
  std::string definitionFile;
  std::string tileSetFile;
  std::string seedFile;
  Layout layout = Layout::kRotated;  // -norotate, -quadopt (which wins)
};

}  // namespace brickweave
