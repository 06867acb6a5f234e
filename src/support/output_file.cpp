#include "support/output_file.h"

namespace brickweave {
namespace {

constexpr std::size_t kChunk = 1 << 20;

}  // namespace

OutputFile::~OutputFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool OutputFile::Open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "w");
  if (file_ == nullptr) return false;
  // The buffer here is ours; a second one inside stdio would only copy.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  buffer_.reserve(2 * kChunk);
  return true;
}

void OutputFile::Write(std::string_view text) {
  buffer_.append(text);
  Drain();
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
  return !failed_;
}

}  // namespace brickweave
