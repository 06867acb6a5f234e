#include "support/interrupt_cleanup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>

namespace brickweave {
namespace {

// Under nohup, or as a background job of a script, a signal is ignored on
// purpose: the program must not start dying of it.
TEST(InterruptCleanupTest, SignalIgnoredAtStartStaysIgnored) {
  const int handled[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};
  struct sigaction old[std::size(handled)]{};
  for (std::size_t i = 0; i < std::size(handled); ++i) ::sigaction(handled[i], nullptr, &old[i]);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGHUP, &ignore, nullptr);

  RemoveTemporariesOnSignals();
  struct sigaction hup {
  }, term{};
  ::sigaction(SIGHUP, nullptr, &hup);
  ::sigaction(SIGTERM, nullptr, &term);
  EXPECT_EQ(hup.sa_handler, SIG_IGN);
  EXPECT_NE(term.sa_handler, SIG_IGN);
  EXPECT_NE(term.sa_handler, SIG_DFL);

  for (std::size_t i = 0; i < std::size(handled); ++i) ::sigaction(handled[i], &old[i], nullptr);
}

// A signal that arrives while outputs are copied over their targets waits for
// the last copy to end, and then ends the process as it would have, removing
// the temporary files.
TEST(InterruptCleanupTest, HeldSignalEndsTheProcessWhenTheHolderEnds) {
  const std::string base = ::testing::TempDir() + "held_signal_" + std::to_string(::getpid());
  const std::string copied = base + ".copied";
  const std::string temporary = base + ".temporary";
  std::filesystem::remove(copied);
  EXPECT_EXIT(
      {
        RemoveTemporariesOnSignals();
        RegisterTemporary(temporary.c_str());
        ::close(::open(temporary.c_str(), O_WRONLY | O_CREAT, 0600));
        {
          const HeldSignals outer;
          {
            const HeldSignals inner;  // two copies at once
            if (!outer.Holding() || !inner.Holding()) std::_Exit(3);
            ::kill(::getpid(), SIGTERM);
          }
          // The copies go on until the last one ends.
          ::close(::open(copied.c_str(), O_WRONLY | O_CREAT, 0600));
        }
        std::_Exit(4);  // not reached: the held signal ends the process
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_TRUE(std::filesystem::exists(copied));
  EXPECT_FALSE(std::filesystem::exists(temporary));
  std::filesystem::remove(copied);
}

}  // namespace
}  // namespace brickweave
