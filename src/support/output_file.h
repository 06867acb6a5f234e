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
// A new file, or an existing regular file of our own, is written to a
// temporary file beside it and renamed into place only when complete, so a
// failed run leaves an earlier file whole. A path naming one of the
// process's own descriptors (/dev/stdout, /dev/fd/N) is written through that
// descriptor, after what is already written there. Other special files
// (pipes, devices), files with several hard links, files of other owners and
// files in folders we may not write are truncated and written in place, as
// renaming would not reach them or would change their owner. The temporary
// file is also removed when the process is interrupted by a signal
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
  // false when any write, the flush, the close or the rename failed.
  bool Close();

 private:
  bool OpenOwnDescriptor(int own);
  bool OpenInPlace();
  bool OpenTemporary(mode_t mode, gid_t group);
  bool Buffered();
  void WriteOut();

  std::FILE* file_ = nullptr;
  std::string buffer_;
  bool failed_ = false;
  std::string target_;     // the file that the rename replaces
  std::string temporary_;  // empty when writing in place
  int slot_ = -1;          // where the signal handler finds temporary_
};

// True when `path` names one of this process's own descriptors (/dev/stdout,
// /dev/stderr, /dev/fd/N, /proc/self/fd/N), which OutputFile writes through.
bool NamesOwnDescriptor(const std::string& path);

}  // namespace brickweave
