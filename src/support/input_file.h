#pragma once

#include <fstream>
#include <string>

namespace brickweave {

// Opens the input file `path` for reading, its bytes as they are (the
// readers take a carriage return before a line feed themselves). Throws
// Fatal with `openMessage`, a text with one %s for the path, when it cannot
// be opened or is a folder, which opens as a stream on some systems and then
// reads as empty.
std::ifstream OpenTextInput(const std::string& path, const char* openMessage);

}  // namespace brickweave
