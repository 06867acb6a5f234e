#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace brickweave {

// The text of one piece: bytes written in place at its end. Unlike a
// std::string grown by resize, room made here is not zero-filled first, so
// a piece's bytes are written once.
class PieceText {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view View() const { return {data_.get(), size_}; }
  void Clear() { size_ = 0; }

  // Capacity for `bytes` in all; what is held stays.
  void Reserve(std::size_t bytes);

  // Room for `bytes` more at the end, not yet part of the text: write up to
  // that many through the pointer, then hand the end of what was written to
  // Extend.
  char* Room(std::size_t bytes) {
    if (capacity_ - size_ < bytes) Reserve(size_ + bytes + size_ / 2);
    return data_.get() + size_;
  }
  void Extend(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }

  void Append(std::string_view text);

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Makes the texts of pieces 0 to count - 1 on the calling thread and
// `workers` more, and hands each to `consume` in index order, one at a time,
// on the thread that made it: the file gets the same bytes as from one
// thread, while later pieces are made as earlier ones are written, and each
// text is written from the cache of the core that has just made it. A thread
// holds one piece at a time, so memory stays bounded whatever the count.
//
// `make(worker, index, text)` appends the text of piece `index` to the empty
// `text`; `worker` (0 to `workers`, 0 the calling thread) selects the
// scratch space it may keep. With no workers everything runs on the calling
// thread. The first exception thrown by either function stops the work and
// is rethrown here, once every thread has finished.
void MakeInOrder(
    std::size_t count, unsigned workers,
    const std::function<void(unsigned worker, std::size_t index, PieceText& text)>& make,
    const std::function<void(PieceText& text)>& consume);

// The cores this process may run on (its affinity mask, as taskset sets it),
// at least 1.
unsigned UsableCores();

// The worker threads to run beside the calling thread: one per usable core
// besides the caller's, at most `limit`; none on a single core, where a
// thread of its own would only take turns with the caller.
unsigned WorkerThreads(unsigned limit);

}  // namespace brickweave
