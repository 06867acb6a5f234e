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

// Whether a signal ends the process at once (kRunning), waits for a
// HeldSignals to end (kHolding), or has already begun to end it (kEnding).
enum RunState : int { kRunning, kHolding, kEnding };
std::atomic<int> runState{kRunning};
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
  int state = kRunning;
  if (runState.compare_exchange_strong(state, kEnding) || state == kEnding) {
    RemoveAndReraise(signal);
  }
  // Held: the holder ends the process once its copy is complete.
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
  int state = kRunning;
  holding_ = runState.compare_exchange_strong(state, kHolding);
}

HeldSignals::~HeldSignals() {
  if (!holding_) return;
  runState.store(kRunning);
  const int signal = heldSignal.exchange(0);
  if (signal == 0) return;
  runState.store(kEnding);
  // Outside the handler the signal must not be blocked here, or raise
  // would only leave it pending.
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  RemoveAndReraise(signal);
}

}  // namespace brickweave
