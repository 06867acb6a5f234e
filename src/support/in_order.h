#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace brickweave {

// Makes the texts of pieces 0 to count - 1 on `workers` threads and hands
// them to `consume` on the calling thread, one at a time and in index order:
// the file gets the same bytes as from one thread, while the formatting of
// later pieces overlaps the writing of earlier ones. At most `ahead` pieces
// wait to be consumed, so memory stays bounded whatever the count.
//
// `make(worker, index, text)` appends the text of piece `index` to the empty
// `text`; `worker` (0 to workers - 1) selects the scratch space it may keep.
// With workers < 2 everything runs on the calling thread. The first
// exception thrown by either function stops the work and is rethrown here,
// once every thread has finished.
void MakeInOrder(
    std::size_t count, unsigned workers, std::size_t ahead,
    const std::function<void(unsigned worker, std::size_t index, std::string& text)>& make,
    const std::function<void(std::string& text)>& consume);

// The worker threads for CPU-bound work on this machine: one per core, at
// most `limit`, at least 1.
unsigned WorkerThreads(unsigned limit);

}  // namespace brickweave
