#pragma once

#include <string>

namespace brickweave {

// What the command line asks of a generation run. File names are used
// exactly as typed; an empty name means the option was not given.
struct RunOptions {
  std::string definitionFile;
  std::string tileSetFile;
  std::string seedFile;
  bool rotate = true;  // false with -norotate, and always with -quadopt
  bool quadOpt = false;
};

}  // namespace brickweave
