/*
 * Passes the command line to MakeMachineMain and exits with its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "synthetic_machine.h"

int main(int argc, char** argv) {
  // Must come before any stream output; afterwards its effect is implementation-defined.
  std::ios::sync_with_stdio(false);
  const int status = brickweave::MakeMachineMain(std::vector<std::string>(argv, argv + argc),
                                                 std::cout, std::cerr);
  std::cout.flush();
  return status;
}
