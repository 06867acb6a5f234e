/*
 * Caps the address space of the calling process, and ends a process with its console text.
 */
#include "support/memory_limit_test_util.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace brickweave::testing {

void LimitAddressSpace(std::size_t extra) {
  long pages = 0;
  // The first field is the total virtual size, counted in pages.
  std::ifstream("/proc/self/statm") >> pages;
  const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::getpagesize()) + extra;
  const rlimit address{limit, limit};
  ::setrlimit(RLIMIT_AS, &address);
}

void ExitWithConsole(const std::string& console, int status) {
  std::fputs(console.c_str(), stderr);
  // Skips atexit handlers and static destructors.
  std::_Exit(status);
}

}  // namespace brickweave::testing
