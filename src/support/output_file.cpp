#include "support/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool NamesOwnDescriptor(const std::string& path) { return OwnDescriptor(path) >= 0; }

OutputFile::~OutputFile() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  ForgetTemporary(slot_);
}

bool OutputFile::Open(const std::string& path) {
  target_ = path;
  temporary_.clear();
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
    if (S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0) {
      errno = EACCES;
      return false;
    }
    // Replacing keeps the file's name, mode and group but not its inode or
    // owner: only a file of our own with one name, in a folder we may
    // write, is replaced; any other is truncated and written in place.
    char resolved[PATH_MAX];
    if (!S_ISREG(info.st_mode) || info.st_nlink > 1 || info.st_uid != ::geteuid() ||
        ::realpath(path.c_str(), resolved) == nullptr ||
        ::access(Folder(resolved).c_str(), W_OK | X_OK) != 0) {
      return OpenInPlace();
    }
    target_ = resolved;  // a link stays a link; the file it names is replaced
    return OpenTemporary(info.st_mode & 07777, info.st_gid);
  }
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0) return OpenInPlace();  // a dangling link
  return OpenTemporary(NewFileMode(), static_cast<gid_t>(-1));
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
  file_ = std::fopen(target_.c_str(), "w");
  return Buffered();
}

bool OutputFile::OpenTemporary(mode_t mode, gid_t group) {
  const std::string stem = Folder(target_) + "/." + BaseName(target_) + ".";
  int fd = -1;
  std::string name;
  // The name is known to the signal handler before the file exists, so that
  // an interrupt at any moment finds it.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    name = stem + RandomSuffix();
    slot_ = RegisterTemporary(name.c_str());
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) break;
    const int error = errno;
    ForgetTemporary(slot_);
    slot_ = -1;
    if (error != EEXIST) {
      errno = error;
      return false;
    }
  }
  if (fd < 0) return false;  // errno is EEXIST
  auto giveUp = [&] {
    const int error = errno;
    ::close(fd);
    ::unlink(name.c_str());
    ForgetTemporary(slot_);
    slot_ = -1;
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
  temporary_ = std::move(name);
  return Buffered();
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
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  if (temporary_.empty()) return !failed_;
  if (!failed_ && std::rename(temporary_.c_str(), target_.c_str()) != 0) failed_ = true;
  if (failed_) ::unlink(temporary_.c_str());
  ForgetTemporary(slot_);
  slot_ = -1;
  return !failed_;
}

}  // namespace brickweave
