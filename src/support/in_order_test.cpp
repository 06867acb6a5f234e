#include "support/in_order.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace brickweave {
namespace {

// Pieces that take uneven times to make must still reach the consumer in
// index order, one at a time, each with its own text, whatever the thread
// count.
TEST(MakeInOrderTest, HandsPiecesOverInIndexOrder) {
  struct Case {
    std::size_t count;
    unsigned workers;
  };
  for (const Case& c : {Case{0, 4}, Case{1, 4}, Case{50, 0}, Case{50, 1}, Case{50, 2}, Case{200, 4},
                        Case{200, 8}}) {
    SCOPED_TRACE(std::to_string(c.count) + " pieces, " + std::to_string(c.workers) + " workers");
    std::string consumed;
    std::string expected;
    for (std::size_t i = 0; i < c.count; ++i) expected += std::to_string(i) + ";";
    std::atomic<int> consuming{0};
    std::atomic<bool> overlapped{false};
    MakeInOrder(
        c.count, c.workers,
        [](unsigned, std::size_t index, PieceText& text) {
          EXPECT_TRUE(text.empty());
          if (index % 7 == 3) std::this_thread::sleep_for(std::chrono::microseconds(200));
          text.Append(std::to_string(index) + ";");
        },
        [&](PieceText& text) {
          if (consuming.fetch_add(1) != 0) overlapped = true;
          std::this_thread::sleep_for(std::chrono::microseconds(c.count % 3 == 2 ? 20 : 0));
          consumed += text.View();
          consuming.fetch_sub(1);
        });
    EXPECT_EQ(consumed, expected);
    EXPECT_FALSE(overlapped);
  }
}

// Each worker gets scratch space of its own: two threads never hold the same
// worker number at once.
TEST(MakeInOrderTest, WorkerNumbersAreNeverShared) {
  constexpr unsigned kWorkers = 4;
  std::atomic<int> busy[kWorkers + 1] = {};
  std::atomic<bool> shared{false};
  MakeInOrder(
      400, kWorkers,
      [&](unsigned worker, std::size_t, PieceText& text) {
        ASSERT_LE(worker, kWorkers);
        if (busy[worker].fetch_add(1) != 0) shared = true;
        std::this_thread::sleep_for(std::chrono::microseconds(20));
        busy[worker].fetch_sub(1);
        text.Append("x");
      },
      [](PieceText&) {});
  EXPECT_FALSE(shared);
}

// A failure in making or in consuming a piece ends the work and reaches the
// caller, after the threads are done; nothing after it is consumed.
TEST(MakeInOrderTest, FirstFailureReachesTheCaller) {
  for (unsigned workers : {0u, 1u, 4u}) {
    SCOPED_TRACE(std::to_string(workers) + " workers");
    std::size_t consumed = 0;
    EXPECT_THROW(MakeInOrder(
                     100, workers,
                     [](unsigned, std::size_t index, PieceText& text) {
                       if (index == 40) throw std::runtime_error("make");
                       text.Append("x");
                     },
                     [&](PieceText&) { ++consumed; }),
                 std::runtime_error);
    // Threads may stop before all earlier pieces are handed over.
    if (workers == 0) {
      EXPECT_EQ(consumed, 40u);
    }
    EXPECT_LE(consumed, 40u);

    consumed = 0;
    EXPECT_THROW(MakeInOrder(
                     100, workers, [](unsigned, std::size_t, PieceText& text) { text.Append("x"); },
                     [&](PieceText&) {
                       if (++consumed == 10) throw std::runtime_error("consume");
                     }),
                 std::runtime_error);
    EXPECT_EQ(consumed, 10u);
  }
}

// Text written through Room and Extend, or appended, stays whole as the
// text grows past its capacity, and Clear keeps nothing.
TEST(PieceTextTest, KeepsWhatWasWrittenAsItGrows) {
  PieceText text;
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    const std::string part = std::to_string(i) + ",";
    if (i % 2 == 0) {
      char* end = text.Room(part.size() + 100);
      end = std::copy(part.begin(), part.end(), end);
      text.Extend(end);
    } else {
      text.Append(part);
    }
    expected += part;
  }
  EXPECT_EQ(text.View(), expected);
  text.Clear();
  EXPECT_TRUE(text.empty());
  text.Append("x");
  EXPECT_EQ(text.View(), "x");
}

// Workers run beside the caller on the other cores of its affinity mask: none
// for a thread pinned to one core, however many the machine has.
TEST(WorkerThreadsTest, FollowTheAffinityMask) {
  std::thread pinned([] {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    ASSERT_EQ(::sched_getaffinity(0, sizeof mask, &mask), 0);
    int first = 0;
    while (!CPU_ISSET(first, &mask)) ++first;
    const int allowed = CPU_COUNT(&mask);
    EXPECT_EQ(UsableCores(), static_cast<unsigned>(allowed));
    EXPECT_EQ(WorkerThreads(64), static_cast<unsigned>(std::min(allowed - 1, 64)));
    EXPECT_EQ(WorkerThreads(0), 0u);
    CPU_ZERO(&mask);
    CPU_SET(first, &mask);
    ASSERT_EQ(::sched_setaffinity(0, sizeof mask, &mask), 0);
    EXPECT_EQ(UsableCores(), 1u);
    EXPECT_EQ(WorkerThreads(4), 0u);
  });
  pinned.join();
}

}  // namespace
}  // namespace brickweave
