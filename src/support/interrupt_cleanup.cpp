#include "support/interrupt_cleanup.h"

#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace brickweave {
namespace {

// A run has a handful of outputs open at once (a tile set and a seed file, or
// a picture per layout and a few tables).
constexpr int kSlots = 64;

enum SlotState : int { kFree, kFilling, kReady };

struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slot states");

Slot slots[kSlots];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};

// How many HeldSignals exist, which a signal waits for; kEnding once a
// signal has begun to end the process.
constexpr int kEnding = -1;
std::atomic<int> holders{0};
std::atomic<int> heldSignal{0};

// Only async-signal-safe calls: unlink, sigaction, raise.
void RemoveAndReraise(int signal) {
  for (Slot& slot : slots) {
    if (slot.state.load() == kReady) ::unlink(slot.path);
  }
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  ::sigaction(signal, &defaultAction, nullptr);
  // In the handler the signal is blocked until it returns, and then
  // delivered with its default action.
  ::raise(signal);
}

extern "C" void OnSignal(int signal) {
  // Noted first, so that a holder ending at this moment cannot miss it.
  heldSignal.store(signal);
  int count = 0;
  if (holders.compare_exchange_strong(count, kEnding) || count == kEnding) {
    RemoveAndReraise(signal);
  }
  // Held: the last holder ends the process once its copy is complete.
}

}  // namespace

void RemoveTemporariesOnSignals() {
  for (const int signal : kSignals) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    // A handler that returns (signals held) lets the interrupted system
    // call go on.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    // One cleanup at a time: the other signals wait while it runs.
    for (const int other : kSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(signal, &action, nullptr);
  }
}

int RegisterTemporary(const char* path) {
  if (std::strlen(path) >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
    std::strcpy(slots[i].path, path);
    slots[i].state.store(kReady);
    return i;
  }
  return -1;
}

void ForgetTemporary(int slot) {
  if (slot >= 0 && slot < kSlots) slots[slot].state.store(kFree);
}

HeldSignals::HeldSignals() {
  int count = holders.load();
  while (count != kEnding && !holders.compare_exchange_weak(count, count + 1)) {
  }
  holding_ = count != kEnding;
}

HeldSignals::~HeldSignals() {
  if (!holding_) return;
  int count = holders.load();
  while (!holders.compare_exchange_weak(count, count - 1)) {
  }
  if (count != 1) return;  // another holder ends the process, if need be
  const int signal = heldSignal.exchange(0);
  if (signal == 0) return;
  holders.store(kEnding);
  // Outside the handler the signal must not be blocked here, or raise
  // would only leave it pending.
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  RemoveAndReraise(signal);
}

}  // namespace brickweave
