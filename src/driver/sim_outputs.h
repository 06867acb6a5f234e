#pragma once

#include <memory>
#include <string>
#include <vector>

#include "driver/sim_command_line.h"
#include "sim/outputs.h"
#include "support/output_file.h"

namespace brickweave {

// One file that a brickweave-sim run reads or writes, as the option table
// declares it.
struct SimFileName {
  const SimOptionRow* row = nullptr;  // the option that names it
  std::string path;                   // as the run opens it
  // An output of each of several tile sets: the tile set's name; else empty.
  std::string tileSet;
};

// The file of one tile set when several are grown: FILE-rotated.svg.
std::string LayoutFileFor(const std::string& file, const std::string& layout);

// The inputs, and the outputs with one file per tile set of the plan
// (PlanTileSets) where their row of the output registry says so, in the
// order of the option table.
std::vector<SimFileName> SimInputFiles(const SimOptions& options);
std::vector<SimFileName> SimOutputFiles(const SimOptions& options);

// True when an output is named kStandardOutputName: standard output then
// holds that file alone.
bool WritesToStandardOutput(const SimOptions& options);

// The usage error when two outputs are named kStandardOutputName, or one of
// several files (one per tile set) is, or when an output names an input or another output, whatever
// the path (SameFile: links, "./", ".." and hard links included), else the
// empty string. Two outputs on the process's own descriptors (/dev/stdout)
// are written one after the other and replace nothing.
std::string OutputOverlapFault(const SimOptions& options);

// Every output of a run, opened (its temporary stand-in created) before
// anything is read or grown, so that a bad path fails at once. Each is
// written and closed by its writer (WriteOutputs); what is not closed is
// removed with this object, so a run that fails later leaves no debris and
// earlier files whole.
class SimOutputs : public OpenedOutputs {
 public:
  // Throws Fatal with "Error:  Failed to open the <option> file '<path>'\n"
  // for the first output that cannot be created.
  explicit SimOutputs(const SimOptions& options);
};

}  // namespace brickweave
