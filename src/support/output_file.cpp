#include "support/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "support/interrupt_cleanup.h"

namespace brickweave {
namespace {

constexpr std::size_t kChunk = 1 << 20;

std::string Folder(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The descriptor that `path` names when it names one of this process's own:
// /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N; -1 for any other
// path.
int OwnDescriptor(const std::string& path) {
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  const std::string folders[] = {"/dev/fd/", "/proc/self/fd/",
                                 "/proc/" + std::to_string(::getpid()) + "/fd/"};
  for (const std::string& folder : folders) {
    if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) continue;
    const std::string number = path.substr(folder.size());
    if (number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos) {
      return -1;
    }
    return std::stoi(number);
  }
  return -1;
}

// Six letters that no other run is likely to pick for the same target.
std::string RandomSuffix() {
  static std::mt19937_64 draw{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix(6, 'x');
  for (char& c : suffix) c = kLetters[draw() % (sizeof kLetters - 1)];
  return suffix;
}

// Copies up to `most` bytes from `from` at `in` to `to` at `out` through
// `buffer`, moving both offsets on; returns the bytes copied, 0 at the end of
// `from`, or -1 with errno.
ssize_t CopyThroughBuffer(int from, off_t& in, int to, off_t& out, std::size_t most,
                          std::string& buffer) {
  buffer.resize(std::min(most, 2 * kChunk));
  const ssize_t got = ::pread(from, buffer.data(), buffer.size(), in);
  if (got <= 0) return got;
  const ssize_t put = ::pwrite(to, buffer.data(), static_cast<std::size_t>(got), out);
  if (put <= 0) return put < 0 ? -1 : 0;
  in += put;
  out += put;
  return put;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool NamesOwnDescriptor(const std::string& path) { return OwnDescriptor(path) >= 0; }

OutputFile::~OutputFile() {
  if (file_ != nullptr) std::fclose(file_);
  if (targetFd_ >= 0) ::close(targetFd_);
  DropTemporary();
}

bool OutputFile::Open(const std::string& path) { return OpenPath(path, 0); }

bool OutputFile::OpenPath(const std::string& path, int linksFollowed) {
  target_ = path;
  // One of our own descriptors is written through a copy of it, sharing its
  // offset with everything else written there (the console, when it is
  // standard output): opening the path anew would truncate a redirected
  // file under what is already in it, and renaming would replace it.
  if (const int own = OwnDescriptor(path); own >= 0) return OpenOwnDescriptor(own);
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    // A file the user made read-only stays as it is, also for root, whom
    // access() would let through.
    if (::access(path.c_str(), W_OK) != 0) return false;
    if (!S_ISREG(info.st_mode)) return OpenInPlace();
    if ((info.st_mode & 0222) == 0) {
      errno = EACCES;
      return false;
    }
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return false;
    target_ = resolved;  // a link stays a link; the file it names is written
    // Replacing keeps the file's name, mode and group but not its inode or
    // owner: only a file of our own with one name, in a folder we may
    // write, is replaced; any other is copied over.
    if (info.st_nlink > 1 || info.st_uid != ::geteuid() ||
        ::access(Folder(target_).c_str(), W_OK | X_OK) != 0) {
      return OpenCopy();
    }
    return OpenReplacement(info.st_mode & 07777, info.st_gid);
  }
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    // A link to nothing yet: the file is made where it points, as writing
    // through the link would make it, but from a temporary file as any new
    // file.
    char to[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), to, sizeof to - 1);
    if (length <= 0) return false;
    if (linksFollowed >= 40) {
      errno = ELOOP;
      return false;
    }
    const std::string named(to, static_cast<std::size_t>(length));
    return OpenPath(named.front() == '/' ? named : Folder(path) + "/" + named, linksFollowed + 1);
  }
  return OpenReplacement(NewFileMode(), static_cast<gid_t>(-1));
}

bool OutputFile::OpenOwnDescriptor(int own) {
  struct stat info {};
  if (::fstat(own, &info) != 0) return false;
  // A regular file is still refused when read-only, as by its name; and
  // what it holds beyond the offset is an older text, cut off as a new
  // file's would be (unless the file only grows at its end).
  const int flags = ::fcntl(own, F_GETFL);
  if (S_ISREG(info.st_mode)) {
    if ((info.st_mode & 0222) == 0) {
      errno = EACCES;
      return false;
    }
    if (flags < 0) return false;
    if ((flags & O_APPEND) == 0) {
      const off_t offset = ::lseek(own, 0, SEEK_CUR);
      if (offset < 0 || ::ftruncate(own, offset) != 0) return false;
    }
  }
  const int fd = ::fcntl(own, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return false;
  file_ = ::fdopen(fd, "w");
  if (file_ == nullptr) ::close(fd);
  return Buffered();
}

bool OutputFile::OpenInPlace() {
  way_ = Way::kInPlace;
  file_ = std::fopen(target_.c_str(), "w");
  return Buffered();
}

int OutputFile::CreateTemporary(const std::string& folder) {
  const std::string stem = folder + "/." + BaseName(target_) + ".";
  // The name is known to the signal handler before the file exists, so that
  // an interrupt at any moment finds it.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = stem + RandomSuffix();
    slot_ = RegisterTemporary(name.c_str());
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      temporary_ = std::move(name);
      return fd;
    }
    const int error = errno;
    ForgetTemporary(slot_);
    slot_ = -1;
    errno = error;
    if (error != EEXIST) return -1;
  }
  return -1;  // errno is EEXIST
}

void OutputFile::DropTemporary() {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  ForgetTemporary(slot_);
  slot_ = -1;
}

bool OutputFile::OpenReplacement(mode_t mode, gid_t group) {
  way_ = Way::kReplace;
  const int fd = CreateTemporary(Folder(target_));
  if (fd < 0) return false;
  auto giveUp = [&] {
    const int error = errno;
    ::close(fd);
    DropTemporary();
    errno = error;
    return false;
  };
  // The replacement takes the group of the file it replaces where it can;
  // a group we are not in cannot be kept, and then the file keeps ours,
  // as a file we wrote anew would: no failure to report.
  if (group != static_cast<gid_t>(-1)) {
    [[maybe_unused]] const int kept = ::fchown(fd, static_cast<uid_t>(-1), group);
  }
  // Without its mode the replacement would quietly narrow who may read the
  // file (the temporary is 0600): refused as a file that cannot be opened.
  if (::fchmod(fd, mode) != 0) return giveUp();
  file_ = ::fdopen(fd, "w");
  if (file_ == nullptr) return giveUp();
  return Buffered();
}

bool OutputFile::OpenCopy() {
  way_ = Way::kCopyOver;
  // Opened now, so that a file we may not write is refused before the run,
  // but not truncated: it keeps its text until the copy.
  targetFd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
  if (targetFd_ < 0) return false;
  // On the target's disk where we may write, so that a full disk is met
  // while the text is made, long before the copy.
  std::string folder = Folder(target_);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    const char* own = std::getenv("TMPDIR");
    folder = own != nullptr && *own != '\0' ? own : "/tmp";
  }
  // Unnamed, it cannot outlive the process, whatever ends it.
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) fd = CreateTemporary(folder);
  if (fd >= 0) file_ = ::fdopen(fd, "w");
  if (file_ == nullptr) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    DropTemporary();
    ::close(targetFd_);
    targetFd_ = -1;
    errno = error;
    return false;
  }
  return Buffered();
}

bool OutputFile::CopyOverTarget() {
  const int from = ::fileno(file_);
  struct stat made {};
  struct stat earlier {};
  if (::fstat(from, &made) != 0 || ::fstat(targetFd_, &earlier) != 0) return false;
  const HeldSignals held;
  if (!held.Holding()) return false;  // the process is ending of a signal
  // Room for the whole text first: a full disk (or quota) refuses it here,
  // and the file is cut back to its earlier length, its text untouched.
  if (made.st_size > 0) {
    int error = 0;
    do {
      error = ::posix_fallocate(targetFd_, 0, made.st_size);
    } while (error == EINTR);
    if (error != 0) {
      [[maybe_unused]] const int cut = ::ftruncate(targetFd_, earlier.st_size);
      errno = error;
      return false;
    }
  }
  // Through our buffer, a piece at a time (copy_file_range would spare
  // little, and needs a second way anyway where the temporary file lies on
  // another disk).
  off_t in = 0;
  off_t out = 0;
  while (in < made.st_size) {
    const auto left = static_cast<std::size_t>(made.st_size - in);
    const ssize_t copied = CopyThroughBuffer(from, in, targetFd_, out, left, buffer_);
    if (copied == 0) return false;  // the temporary file is shorter than it was
    if (copied < 0 && errno != EINTR) return false;
  }
  buffer_.clear();
  return ::ftruncate(targetFd_, made.st_size) == 0;
}

bool OutputFile::Buffered() {
  if (file_ == nullptr) return false;
  // The buffer here is ours; a second one inside stdio would only copy.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  buffer_.reserve(2 * kChunk);
  return true;
}

void OutputFile::Write(std::string_view text) {
  if (buffer_.size() + text.size() < kChunk) {
    buffer_.append(text);
    return;
  }
  // A large piece goes out as it is, after what is buffered, rather than
  // through one more copy.
  WriteOut();
  if (!failed_ && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
}

void OutputFile::Drain() {
  if (buffer_.size() >= kChunk) WriteOut();
}

void OutputFile::WriteOut() {
  if (!buffer_.empty() && !failed_ &&
      std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
    failed_ = true;
  }
  buffer_.clear();
}

bool OutputFile::Close() {
  if (file_ == nullptr) return false;
  WriteOut();
  if (std::fflush(file_) != 0) failed_ = true;
  if (way_ == Way::kCopyOver && !failed_ && !CopyOverTarget()) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  if (targetFd_ >= 0 && ::close(targetFd_) != 0) failed_ = true;
  targetFd_ = -1;
  if (way_ == Way::kReplace && !failed_ && std::rename(temporary_.c_str(), target_.c_str()) == 0) {
    temporary_.clear();
  } else if (way_ == Way::kReplace) {
    failed_ = true;
  }
  DropTemporary();
  return !failed_;
}

}  // namespace brickweave
