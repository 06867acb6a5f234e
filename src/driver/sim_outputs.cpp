/*
 * Derives from the option table which files a run reads and writes, finds outputs that would
 * collide, and opens the outputs. SimOutputFiles is where option values become paths, so the
 * collision check and the SimOutputs constructor work on the same names. The constructor does not
 * look for collisions itself, so OutputOverlapFault has to be asked first.
 */
#include "driver/sim_outputs.h"

#include <cerrno>
#include <cstring>

#include "sim/plan.h"
#include "support/fatal.h"
#include "support/same_file.h"
#include "tiles/layout.h"

namespace brickweave {
namespace {

constexpr const char* kOpenError = "Error:  Failed to open the %s file '%s': %s\n";

// The row's field must be a text, or std::get throws. Callers therefore test row.file before they
// call this.
const std::string& ValueOf(const SimOptions& options, const SimOptionRow& row) {
  return options.*std::get<std::string SimOptions::*>(row.field);
}

// The option as a message names it: "-svg", or "-svg (rotated)" for one of
// several tile sets.
std::string OptionText(const SimFileName& file) {
  const std::string option = file.row->names;
  return file.tileSet.empty() ? option : option + " (" + file.tileSet + ")";
}

// Whether an output option writes one file per tile set: its row of the
// output registry says so.
bool PerTileSet(const SimOptionRow& row) {
  const OutputRow* output = OutputRowOf(std::get<std::string SimOptions::*>(row.field));
  return output != nullptr && output->scope == OutputScope::kTileSet;
}

}  // namespace

std::string LayoutFileFor(const std::string& file, const std::string& layout) {
  // Only a dot after the last slash starts an extension: "out/a.svg" becomes "out/a-rotated.svg",
  // but "a.d/pic" becomes "a.d/pic-rotated".
  const std::size_t slash = file.find_last_of('/');
  const std::size_t dot = file.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return file + "-" + layout;
  }
  return file.substr(0, dot) + "-" + layout + file.substr(dot);
}

std::vector<SimFileName> SimInputFiles(const SimOptions& options) {
  std::vector<SimFileName> files;
  for (const SimOptionRow& row : SimOptionTable()) {
    // An empty value means that the option was not given.
    if (row.file == SimFile::kInput && !ValueOf(options, row).empty()) {
      files.push_back({&row, ValueOf(options, row), ""});
    }
  }
  return files;
}

std::vector<SimFileName> SimOutputFiles(const SimOptions& options) {
  std::vector<SimFileName> files;
  const std::vector<PlannedTileSet> plan = PlanTileSets(options);
  for (const SimOptionRow& row : SimOptionTable()) {
    if (row.file != SimFile::kOutput) continue;
    const std::string& value = ValueOf(options, row);
    if (value.empty()) continue;
    // From here on '-' is an ordinary path that can be opened and compared like the others.
    const std::string path = value == kStandardOutputName ? kStandardOutputPath : value;
    // A plan of one tile set keeps the file name as typed, with no layout added.
    if (!PerTileSet(row) || plan.size() == 1) {
      files.push_back({&row, path, ""});
      continue;
    }
    for (const PlannedTileSet& tileSet : plan) {
      files.push_back({&row, LayoutFileFor(path, tileSet.name), tileSet.name});
    }
  }
  return files;
}

bool WritesToStandardOutput(const SimOptions& options) {
  for (const SimOptionRow& row : SimOptionTable()) {
    // The value is compared as typed, so "/dev/stdout" does not count.
    if (row.file == SimFile::kOutput && ValueOf(options, row) == kStandardOutputName) {
      return true;
    }
  }
  return false;
}

std::string OutputOverlapFault(const SimOptions& options) {
  const SimOptionRow* toStandardOutput = nullptr;
  for (const SimOptionRow& row : SimOptionTable()) {
    if (row.file != SimFile::kOutput || ValueOf(options, row) != kStandardOutputName) {
      continue;
    }
    if (toStandardOutput != nullptr) {
      return std::string("the outputs ") + toStandardOutput->names + " and " + row.names +
             " both name standard output ('-'); it holds one";
    }
    toStandardOutput = &row;
    // Several files cannot share the one stream, so '-' is refused here unless the plan holds a
    // single tile set.
    if (PerTileSet(row) && PlanTileSets(options).size() > 1) {
      return std::string(row.names) +
             " - writes one file to standard output; with -tm alone choose a layout with -layout";
    }
  }
  const std::vector<SimFileName> inputs = SimInputFiles(options);
  std::vector<SimFileName> outputs = SimOutputFiles(options);
  // A file that an output writes beside itself (a board's FILE.names) may
  // no more overwrite a file of the run than the output itself.
  for (std::size_t i = 0, n = outputs.size(); i < n; ++i) {
    // The count n was taken before the loop, so the names appended here are not visited in turn.
    // The registry row is used without a null test, which relies on each output option having one;
    // sim_outputs_test checks that.
    const OutputRow* row = OutputRowOf(std::get<std::string SimOptions::*>(outputs[i].row->field));
    if (row->besideFile != nullptr && outputs[i].path != kStandardOutputPath) {
      outputs.push_back({outputs[i].row, row->besideFile(outputs[i].path), outputs[i].tileSet});
    }
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const SimFileName& output = outputs[i];
    for (const SimFileName& input : inputs) {
      if (SameFile(output.path, input.path)) {
        return "the output " + OptionText(output) + " '" + EscapedInput(output.path) +
               "' is the same file as the input " + OptionText(input) + " '" +
               EscapedInput(input.path) + "'";
      }
    }
    // With j below i each pair is compared once, and the message names the earlier output first.
    for (std::size_t j = 0; j < i; ++j) {
      const SimFileName& other = outputs[j];
      const bool bothDescriptors =
          NamesOwnDescriptor(output.path) && NamesOwnDescriptor(other.path);
      // Only a pair that is entirely on the process's own descriptors is exempt; if one of the two
      // is a plain file, they are compared.
      if (!bothDescriptors && SameFile(output.path, other.path)) {
        return "the outputs " + OptionText(other) + " '" + EscapedInput(other.path) + "' and " +
               OptionText(output) + " '" + EscapedInput(output.path) + "' are the same file";
      }
    }
  }
  return "";
}

SimOutputs::SimOutputs(const SimOptions& options) {
  for (SimFileName& name : SimOutputFiles(options)) {
    auto opened = std::make_unique<OpenedOutput>();
    opened->row = OutputRowOf(std::get<std::string SimOptions::*>(name.row->field));
    opened->option = name.row->names;
    opened->path = std::move(name.path);
    opened->tileSet = std::move(name.tileSet);
    if (!opened->file.Open(opened->path)) {
      // Kept at once, because the calls that build the message may change errno.
      const int error = errno;
      // The base class is already built at this point, so its destructor runs and releases the
      // outputs opened before this one.
      throw Fatal(
          Format(kOpenError, opened->option, EscapedInput(opened->path), std::strerror(error)));
    }
    opened_.push_back(std::move(opened));
  }
}

}  // namespace brickweave
