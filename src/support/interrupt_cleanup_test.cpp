#include "support/interrupt_cleanup.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace brickweave {
namespace {

// Under nohup, or as a background job of a script, a signal is ignored on
// purpose: the program must not start dying of it.
TEST(InterruptCleanupTest, SignalIgnoredAtStartStaysIgnored) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction oldHup {
  }, oldInt{}, oldTerm{};
  ::sigaction(SIGHUP, &ignore, &oldHup);
  ::sigaction(SIGINT, nullptr, &oldInt);
  ::sigaction(SIGTERM, nullptr, &oldTerm);

  RemoveTemporariesOnSignals();
  struct sigaction hup {
  }, term{};
  ::sigaction(SIGHUP, nullptr, &hup);
  ::sigaction(SIGTERM, nullptr, &term);
  EXPECT_EQ(hup.sa_handler, SIG_IGN);
  EXPECT_NE(term.sa_handler, SIG_IGN);
  EXPECT_NE(term.sa_handler, SIG_DFL);

  ::sigaction(SIGHUP, &oldHup, nullptr);
  ::sigaction(SIGINT, &oldInt, nullptr);
  ::sigaction(SIGTERM, &oldTerm, nullptr);
}

}  // namespace
}  // namespace brickweave
