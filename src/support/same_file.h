#pragma once

#include <string>

namespace brickweave {

// True when the two names reach the same regular file: the same inode when
// both exist, else the same absolute path once "." and ".." and links in the
// existing part are resolved. Terminals, pipes and devices never count. Used
// to refuse an output that would overwrite an input or another output of the
// same run.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace brickweave
