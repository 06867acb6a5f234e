#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace brickweave {

// A text file written through one large buffer. Every failure of writing,
// flushing or closing is remembered, so that a full disk is never reported as
// a completed file.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Creates or truncates the file. Returns false when it cannot be opened.
  bool Open(const std::string& path);

  // Appends text; written out in large pieces.
  void Write(std::string_view text);

  // The buffer that Write appends to, for callers that format straight into
  // it; call Drain() after appending.
  std::string& Buffer() { return buffer_; }
  void Drain();

  // Writes what is buffered and closes the file. Returns false when any write,
  // the flush or the close failed.
  bool Close();

 private:
  void WriteOut();

  std::FILE* file_ = nullptr;
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace brickweave
