/*
 * Hands the arguments, program name included, and the standard streams to SimMain and returns its
 * status.
 */
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "driver/sim_run.h"
#include "support/interrupt_cleanup.h"

int main(int argc, char** argv) {
  // Has to come before any use of the streams.
  std::ios::sync_with_stdio(false);
  brickweave::RemoveTemporariesOnSignals();
  const int status = brickweave::SimMain(std::vector<std::string>(argv, argv + argc), std::cout,
                                         std::cerr, isatty(STDERR_FILENO) == 1);
  std::cout.flush();
  return status;
}
