#include "support/in_order.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace brickweave {
namespace {

// The turn to consume: pieces are taken in index order, and the thread that
// made piece i consumes it once piece i - 1 is consumed.
class Turns {
 public:
  explicit Turns(std::size_t count) : count_(count) {}

  // Takes the next piece to make; false when there is none or work stopped.
  bool Take(std::size_t& index) {
    std::lock_guard lock(mutex_);
    if (stopped_ || next_ >= count_) return false;
    index = next_++;
    return true;
  }

  // Waits until piece `index` is next to be consumed; false when work
  // stopped first.
  bool AwaitTurn(std::size_t index) {
    std::unique_lock lock(mutex_);
    turn_.wait(lock, [&] { return stopped_ || consumed_ == index; });
    return !stopped_;
  }

  void Consumed(std::size_t index) {
    {
      std::lock_guard lock(mutex_);
      consumed_ = index + 1;
    }
    turn_.notify_all();
  }

  // Stops all work; the first failure is the one reported.
  void Stop(std::exception_ptr failure) {
    {
      std::lock_guard lock(mutex_);
      if (!failure_) failure_ = failure;
      stopped_ = true;
    }
    turn_.notify_all();
  }

  std::exception_ptr Failure() {
    std::lock_guard lock(mutex_);
    return failure_;
  }

 private:
  const std::size_t count_;
  std::mutex mutex_;
  std::condition_variable turn_;
  std::size_t next_ = 0;
  std::size_t consumed_ = 0;
  bool stopped_ = false;
  std::exception_ptr failure_;
};

}  // namespace

void PieceText::Reserve(std::size_t bytes) {
  if (bytes <= capacity_) return;
  // Uninitialised on purpose: every byte is written before it is read.
  std::unique_ptr<char[]> grown(new char[bytes]);
  if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
  data_ = std::move(grown);
  capacity_ = bytes;
}

void PieceText::Append(std::string_view text) {
  char* end = Room(text.size());
  if (!text.empty()) std::memcpy(end, text.data(), text.size());
  Extend(end + text.size());
}

void MakeInOrder(std::size_t count, unsigned workers,
                 const std::function<void(unsigned, std::size_t, PieceText&)>& make,
                 const std::function<void(PieceText&)>& consume) {
  auto oneThread = [&] {
    PieceText text;
    for (std::size_t index = 0; index < count; ++index) {
      text.Clear();
      make(0, index, text);
      consume(text);
    }
  };
  if (workers == 0 || count < 2) return oneThread();

  Turns turns(count);
  std::vector<std::thread> threads;
  // Room made first: running out of memory with threads started would end
  // the process instead of reaching the caller.
  threads.reserve(workers);
  std::vector<PieceText> texts(workers + 1);
  auto work = [&](unsigned worker) {
    PieceText& text = texts[worker];
    std::size_t index = 0;
    try {
      while (turns.Take(index)) {
        text.Clear();
        make(worker, index, text);
        if (!turns.AwaitTurn(index)) return;
        consume(text);
        turns.Consumed(index);
      }
    } catch (...) {
      turns.Stop(std::current_exception());
    }
  };
  try {
    // A machine that runs out of threads does the work with those it got.
    for (unsigned worker = 1; worker <= workers; ++worker) threads.emplace_back(work, worker);
  } catch (const std::system_error&) {
  } catch (...) {
    // Out of memory: the threads already started must end before the
    // failure leaves, as a running thread may not be let go.
    turns.Stop(std::current_exception());
    for (std::thread& thread : threads) thread.join();
    throw;
  }
  work(0);
  for (std::thread& thread : threads) thread.join();
  if (std::exception_ptr failure = turns.Failure()) std::rethrow_exception(failure);
}

unsigned UsableCores() {
  // A process pinned to fewer cores than the machine has (taskset, a
  // container's cpuset) gains nothing from more threads than it may use.
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (::sched_getaffinity(0, sizeof mask, &mask) == 0) {
    return static_cast<unsigned>(std::max(CPU_COUNT(&mask), 1));
  }
  return std::max(std::thread::hardware_concurrency(), 1u);
}

unsigned WorkerThreads(unsigned limit) { return std::min(UsableCores() - 1, limit); }

}  // namespace brickweave
