/*
 * Grows many independent trials of one system on several threads and returns the results in trial
 * order. Workers draw trial numbers from a shared atomic counter, so a thread whose trials are
 * short takes more of them. The first exception stops the drawing and is rethrown to the caller
 * once the pool has joined.
 */
#include "kinetic/trials.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "kinetic/ktam_tables.h"
#include "kinetic/random.h"

namespace brickweave {

std::uint64_t TrialSeed(std::uint64_t seed, std::uint64_t trial) {
  std::uint64_t state = seed;
  std::uint64_t base = SplitMix64(state);
  // The multiplier is odd, so different trial numbers give different products modulo 2^64, and no
  // two trials of one seed share a `mixed`.
  std::uint64_t mixed = base ^ (trial * 0xd1b54a32d192ed03ULL);
  return SplitMix64(mixed);
}

std::vector<KineticResult> RunKineticTrials(const KineticSystem& system,
                                            const KineticOptions& options, std::size_t trials,
                                            unsigned threads, bool keepBoards) {
  return RunKineticTrials(
      system, [&options](std::size_t) { return options; }, trials, threads, keepBoards);
}

std::vector<KineticResult> RunKineticTrials(
    const KineticSystem& system, const std::function<KineticOptions(std::size_t)>& optionsOf,
    std::size_t trials, unsigned threads, bool keepBoards) {
  std::vector<KineticResult> results(trials);
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(trials, 1)));
  // The tables once for all trials, and each thread's buffers once for its
  // trials: a trial then allocates nothing that scales with the board.
  const std::shared_ptr<const KineticTables> tables = PrepareKinetic(system);
  std::atomic<std::size_t> next{0};
  std::mutex failure;
  std::exception_ptr first;
  auto work = [&] {
    std::shared_ptr<KineticBuffers> buffers;
    for (std::size_t trial; (trial = next.fetch_add(1)) < trials;) {
      try {
        KineticOptions own = optionsOf(trial);
        own.rngSeed = TrialSeed(own.rngSeed, trial);
        if (!buffers) buffers = MakeKineticBuffers();
        // An index is drawn by one worker only and `results` is never resized, so this write needs
        // no lock.
        results[trial] = GrowKinetic(*tables, own, *buffers, keepBoards);
      } catch (...) {
        std::lock_guard<std::mutex> lock(failure);
        if (!first) first = std::current_exception();
        // Later draws are then at or past `trials`, so each worker stops after the trial it is in.
        next.store(trials);
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& thread : pool) thread.join();
  if (first) std::rethrow_exception(first);
  return results;
}

}  // namespace brickweave
