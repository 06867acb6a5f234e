#include "support/text_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "support/fatal.h"

namespace brickweave {
namespace {

constexpr const char* kOpenFailed = "Error:  Unable to open the %s '%s'\n";
constexpr const char* kReadFailed = "Error:  Failed to read the file '%s'\n";
constexpr const char* kNulByte =
    "Error:  The %s '%s' is not a text file: line %s holds a NUL byte\n";

constexpr std::size_t kBlock = 64 * 1024;

}  // namespace

TextInput::TextInput(const std::string& path, const char* what)
    : std::istream(nullptr), blocks_(path, what) {
  rdbuf(&blocks_);
  // What the blocks throw reaches the reader as it is, not as a bad stream.
  exceptions(std::ios::badbit);
}

TextInput::Blocks::Blocks(const std::string& path, const char* what)
    : path_(path), what_(what), block_(kBlock, '\0') {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  // A folder opens on some systems and then reads as empty.
  if (fd_ >= 0 && (::fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode))) {
    ::close(fd_);
    fd_ = -1;
  }
  if (fd_ < 0) throw Fatal(Format(kOpenFailed, what, path));
  setg(block_.data(), block_.data(), block_.data());
}

TextInput::Blocks::~Blocks() { ::close(fd_); }

bool TextInput::Blocks::Fill() {
  if (started_) linesBefore_ += static_cast<std::size_t>(std::count(eback(), egptr(), '\n'));
  started_ = true;
  // A pipe hands over what it has; a block is filled to its end, so that
  // the start of a file is always a whole block, unless a NUL byte comes
  // first: a source that holds one and then waits is refused without the
  // wait.
  char* begin = block_.data();
  std::size_t got = 0;
  const char* nul = nullptr;
  while (got < block_.size() && nul == nullptr) {
    const ssize_t read = ::read(fd_, begin + got, block_.size() - got);
    if (read == 0) break;
    if (read < 0) {
      if (errno == EINTR) continue;
      throw Fatal(Format(kReadFailed, path_));
    }
    nul = static_cast<const char*>(std::memchr(begin + got, '\0', static_cast<std::size_t>(read)));
    got += static_cast<std::size_t>(read);
  }
  setg(begin, begin, begin + got);
  if (nul != nullptr) {
    const std::size_t line =
        linesBefore_ + 1 +
        static_cast<std::size_t>(std::count(static_cast<const char*>(begin), nul, '\n'));
    throw Fatal(Format(kNulByte, what_, path_, std::to_string(line)));
  }
  return got > 0;
}

TextInput::Blocks::int_type TextInput::Blocks::underflow() {
  if (gptr() == egptr() && !Fill()) return traits_type::eof();
  return traits_type::to_int_type(*gptr());
}

std::string_view TextInput::Blocks::Start() {
  if (!started_) Fill();
  return {eback(), static_cast<std::size_t>(egptr() - eback())};
}

void TextInput::Blocks::ReadRest(std::string& text) {
  struct stat info {};
  if (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) {
    const off_t here = ::lseek(fd_, 0, SEEK_CUR);
    if (here >= 0 && info.st_size > here) {
      text.reserve(text.size() + static_cast<std::size_t>(egptr() - gptr()) +
                   static_cast<std::size_t>(info.st_size - here));
    }
  }
  do {
    text.append(gptr(), egptr());
    setg(eback(), egptr(), egptr());
  } while (Fill());
}

}  // namespace brickweave
