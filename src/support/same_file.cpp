#include "support/same_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace brickweave {

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  const bool hasA = ::stat(a.c_str(), &sa) == 0;
  const bool hasB = ::stat(b.c_str(), &sb) == 0;
  // Writing to a terminal, pipe or device destroys nothing, so only regular
  // files count.
  if (hasA && hasB) {
    return S_ISREG(sa.st_mode) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  }
  if (hasA != hasB) return false;  // one exists and the other does not
  if (a == b) return true;
  std::error_code error;
  const auto pathA = std::filesystem::weakly_canonical(std::filesystem::absolute(a, error), error);
  if (error) return false;
  const auto pathB = std::filesystem::weakly_canonical(std::filesystem::absolute(b, error), error);
  if (error) return false;
  return pathA == pathB;
}

}  // namespace brickweave
