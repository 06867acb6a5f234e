#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace brickweave {

// A text file written through one large buffer. Every failure of writing,
// flushing or closing is remembered, so that a full disk is never reported as
// a completed file.
//
// An earlier file is never touched until the new text is complete, so a run
// that fails or is interrupted leaves it whole. A new file, or an existing
// regular file of our own with one name in a folder we may write, is
// written to a temporary file beside it and renamed into place. Any other
// regular file (with several hard links, of another owner, or in a folder
// we may not write), whose name, links and owner a rename would not keep, is
// written to an unnamed temporary file (beside it where we may, else in
// TMPDIR or /tmp) and copied over it in place at the end: room for the new
// text is made first, so a full disk refuses the copy before it begins, and
// signals are held while it runs (HeldSignals). A path naming one of the
// process's own descriptors (/dev/stdout, /dev/fd/N) is written through that
// descriptor, after what is already written there. Pipes and devices, which
// hold no earlier text, are written in place. A named temporary file is also
// removed when the process is interrupted by a signal
// (RemoveTemporariesOnSignals).
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Without a successful Close() the temporary file is removed and the
  // earlier file, if any, is left as it was.
  ~OutputFile();

  // Creates the file (or its temporary stand-in). Returns false when it cannot
  // be created, or when an existing file may not be written; errno then
  // tells why.
  bool Open(const std::string& path);

  // Appends text; written out in large pieces.
  void Write(std::string_view text);

  // The buffer that Write appends to, for callers that format straight into
  // it; call Drain() after appending.
  std::string& Buffer() { return buffer_; }
  void Drain();

  // Writes what is buffered, closes the file and moves it into place. Returns
  // false when any write, the flush, the close, the rename or the copy
  // failed; the earlier file is then as it was, but for a copy that a write
  // error (not a full disk) stopped halfway.
  bool Close();

 private:
  enum class Way {
    kInPlace,  // straight to the target: a pipe, a device, our own descriptor
    kReplace,  // a temporary file beside it, renamed over it
    kCopyOver  // a temporary file, copied over it
  };

  bool OpenPath(const std::string& path, int linksFollowed);
  bool OpenOwnDescriptor(int own);
  bool OpenInPlace();
  bool OpenReplacement(mode_t mode, gid_t group);
  bool OpenCopy();
  int CreateTemporary(const std::string& folder);
  void DropTemporary();
  bool CopyOverTarget();
  bool Buffered();
  void WriteOut();

  std::FILE* file_ = nullptr;
  std::string buffer_;
  bool failed_ = false;
  Way way_ = Way::kInPlace;
  std::string target_;     // the file that the rename replaces or the copy overwrites
  int targetFd_ = -1;      // the target open for the copy
  std::string temporary_;  // the named temporary file, if any
  int slot_ = -1;          // where the signal handler finds temporary_
};

// True when `path` names one of this process's own descriptors (/dev/stdout,
// /dev/stderr, /dev/fd/N, /proc/self/fd/N), which OutputFile writes through.
bool NamesOwnDescriptor(const std::string& path);

}  // namespace brickweave
