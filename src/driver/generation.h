#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "driver/run_options.h"

namespace brickweave {

// One generation run: load, check, build, rotate, write the tile set file
// and the seed file, and report success. Throws Fatal on the first fault;
// files already written stay as they are.
void RunGeneration(std::ostream& console, const RunOptions& options);

// The whole program on its arguments (the program name first): prints on
// `console` and returns the exit status.
int BrickweaveMain(const std::vector<std::string>& argv, std::ostream& console);

}  // namespace brickweave
