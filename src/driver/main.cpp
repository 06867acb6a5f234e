/*
 * Runs the generator on the process's arguments, installing signal cleanup before any work and
 * flushing the console before returning.
 */
#include <iostream>
#include <string>
#include <vector>

#include "driver/generation.h"
#include "support/interrupt_cleanup.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  brickweave::RemoveTemporariesOnSignals();
  const int status =
      brickweave::BrickweaveMain(std::vector<std::string>(argv, argv + argc), std::cout);
  std::cout.flush();
  return status;
}
