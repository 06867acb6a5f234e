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

// The pieces in flight, in a ring of `ahead` slots: piece i lives in slot
// i % ahead from the moment a worker takes it until it is consumed.
class Pipeline {
 public:
  Pipeline(std::size_t count, std::size_t ahead) : count_(count), slots_(ahead) {}

  // Takes the next piece to make; false when there is none or work stopped.
  bool Take(std::size_t& index) {
    std::unique_lock lock(mutex_);
    room_.wait(lock,
               [&] { return stopped_ || next_ >= count_ || next_ < consumed_ + slots_.size(); });
    if (stopped_ || next_ >= count_) return false;
    index = next_++;
    return true;
  }

  PieceText& Text(std::size_t index) { return slots_[index % slots_.size()].text; }

  void Made(std::size_t index) {
    {
      std::lock_guard lock(mutex_);
      slots_[index % slots_.size()].ready = true;
    }
    made_.notify_all();
  }

  // Waits for piece `index`; false when work stopped first.
  bool AwaitMade(std::size_t index) {
    std::unique_lock lock(mutex_);
    made_.wait(lock, [&] { return stopped_ || slots_[index % slots_.size()].ready; });
    return !stopped_;
  }

  void Consumed(std::size_t index) {
    {
      std::lock_guard lock(mutex_);
      slots_[index % slots_.size()].ready = false;
      consumed_ = index + 1;
    }
    room_.notify_all();
  }

  // Stops all work; the first failure is the one reported.
  void Stop(std::exception_ptr failure) {
    {
      std::lock_guard lock(mutex_);
      if (!failure_) failure_ = failure;
      stopped_ = true;
    }
    room_.notify_all();
    made_.notify_all();
  }

  std::exception_ptr Failure() {
    std::lock_guard lock(mutex_);
    return failure_;
  }

 private:
  struct Slot {
    PieceText text;
    bool ready = false;
  };

  const std::size_t count_;
  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable room_;  // a slot was freed, or work stopped
  std::condition_variable made_;  // a piece was made, or work stopped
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

void MakeInOrder(std::size_t count, unsigned workers, std::size_t ahead,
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

  Pipeline pipeline(count, std::max<std::size_t>(ahead, workers));
  std::vector<std::thread> threads;
  // Room made first: running out of memory with threads started would end
  // the process instead of reaching the caller.
  threads.reserve(workers);
  auto work = [&](unsigned worker) {
    std::size_t index = 0;
    while (pipeline.Take(index)) {
      try {
        PieceText& text = pipeline.Text(index);
        text.Clear();
        make(worker, index, text);
      } catch (...) {
        pipeline.Stop(std::current_exception());
        return;
      }
      pipeline.Made(index);
    }
  };
  try {
    // A machine that runs out of threads does the work with those it got.
    for (unsigned worker = 0; worker < workers; ++worker) threads.emplace_back(work, worker);
  } catch (const std::system_error&) {
    if (threads.empty()) return oneThread();
  } catch (...) {
    // Out of memory: the threads already started must end before the
    // failure leaves, as a running thread may not be let go.
    pipeline.Stop(std::current_exception());
    for (std::thread& thread : threads) thread.join();
    throw;
  }
  try {
    for (std::size_t index = 0; index < count; ++index) {
      if (!pipeline.AwaitMade(index)) break;
      consume(pipeline.Text(index));
      pipeline.Consumed(index);
    }
  } catch (...) {
    pipeline.Stop(std::current_exception());
  }
  pipeline.Stop(nullptr);
  for (std::thread& thread : threads) thread.join();
  if (std::exception_ptr failure = pipeline.Failure()) std::rethrow_exception(failure);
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
