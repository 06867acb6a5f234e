#include "support/same_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace brickweave {

namespace {

namespace fs = std::filesystem;

// Where `name` leads once every link is followed, a link to a file that does
// not exist yet included (weakly_canonical leaves such a link as it is).
fs::path Resolved(const std::string& name, std::error_code& error) {
  fs::path path = fs::absolute(name, error);
  for (int hops = 0; hops < 40 && !error; ++hops) {
    path = fs::weakly_canonical(path, error);
    std::error_code missing;  // a name that is not there is no link
    if (error || !fs::is_symlink(fs::symlink_status(path, missing))) break;
    const fs::path target = fs::read_symlink(path, error);
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

}  // namespace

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
  const fs::path pathA = Resolved(a, error);
  if (error) return false;
  const fs::path pathB = Resolved(b, error);
  if (error) return false;
  return pathA == pathB;
}

}  // namespace brickweave
