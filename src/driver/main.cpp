#include <iostream>
#include <string>
#include <vector>

#include "driver/generation.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const int status =
      brickweave::BrickweaveMain(std::vector<std::string>(argv, argv + argc), std::cout);
  std::cout.flush();
  return status;
}
