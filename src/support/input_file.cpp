/*
 * Stats a path before opening it as a stream, and throws Fatal on failure.
 */
#include "support/input_file.h"

#include <sys/stat.h>

#include "support/fatal.h"

namespace brickweave {

std::ifstream OpenTextInput(const std::string& path, const char* openMessage) {
  struct stat info {};
  std::ifstream in;
  // When this is skipped, `in` stays closed and the check below throws.
  if (::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
    in.open(path, std::ios::in | std::ios::binary);
  }
  if (!in.is_open()) throw Fatal(Format(openMessage, path));
  return in;
}

}  // namespace brickweave
