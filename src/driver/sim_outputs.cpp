#include "driver/sim_outputs.h"

#include <cerrno>
#include <cstring>

#include "formats/board_file.h"
#include "support/fatal.h"
#include "support/same_file.h"
#include "tiles/layout.h"

namespace brickweave {
namespace {

constexpr const char* kOpenError = "Error:  Failed to open the %s file '%s': %s\n";

const std::string& ValueOf(const SimOptions& options, const SimOptionRow& row) {
  return options.*std::get<std::string SimOptions::*>(row.field);
}

// The option as a message names it: "-svg", or "-svg (rotated)" for one of
// several tile sets.
std::string OptionText(const SimFileName& file) {
  const std::string option = file.row->names;
  return file.tileSet.empty() ? option : option + " (" + file.tileSet + ")";
}

}  // namespace

std::vector<std::string> TileSetNames(const SimOptions& options) {
  if (!options.tileSetFile.empty()) return {options.tileSetFile};
  if (!options.layout.empty()) return {options.layout};
  std::vector<std::string> names;
  for (const Layout layout : Layout::kAll) names.emplace_back(layout.Name());
  return names;
}

std::string LayoutFileFor(const std::string& file, const std::string& layout) {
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
    if (row.file == SimFile::kInput && !ValueOf(options, row).empty()) {
      files.push_back({&row, ValueOf(options, row), ""});
    }
  }
  return files;
}

std::vector<SimFileName> SimOutputFiles(const SimOptions& options) {
  std::vector<SimFileName> files;
  const std::vector<std::string> tileSets = TileSetNames(options);
  for (const SimOptionRow& row : SimOptionTable()) {
    if (row.file != SimFile::kOutput && row.file != SimFile::kOutputPerTileSet) continue;
    const std::string& value = ValueOf(options, row);
    if (value.empty()) continue;
    const std::string path = value == kStandardOutputName ? kStandardOutputPath : value;
    if (row.file == SimFile::kOutput || tileSets.size() == 1) {
      files.push_back({&row, path, ""});
      continue;
    }
    for (const std::string& tileSet : tileSets) {
      files.push_back({&row, LayoutFileFor(path, tileSet), tileSet});
    }
  }
  return files;
}

bool WritesToStandardOutput(const SimOptions& options) {
  for (const SimOptionRow& row : SimOptionTable()) {
    if ((row.file == SimFile::kOutput || row.file == SimFile::kOutputPerTileSet) &&
        ValueOf(options, row) == kStandardOutputName) {
      return true;
    }
  }
  return false;
}

std::string OutputOverlapFault(const SimOptions& options) {
  const SimOptionRow* toStandardOutput = nullptr;
  for (const SimOptionRow& row : SimOptionTable()) {
    if ((row.file != SimFile::kOutput && row.file != SimFile::kOutputPerTileSet) ||
        ValueOf(options, row) != kStandardOutputName) {
      continue;
    }
    if (toStandardOutput != nullptr) {
      return std::string("the outputs ") + toStandardOutput->names + " and " + row.names +
             " both name standard output ('-'); it holds one";
    }
    toStandardOutput = &row;
    if (row.file == SimFile::kOutputPerTileSet && TileSetNames(options).size() > 1) {
      return std::string(row.names) +
             " - writes one file to standard output; with -tm alone choose a layout with -layout";
    }
  }
  const std::vector<SimFileName> inputs = SimInputFiles(options);
  std::vector<SimFileName> outputs = SimOutputFiles(options);
  // A board's FILE.names is written too, and may no more overwrite a file
  // of the run than the board itself.
  for (std::size_t i = 0, n = outputs.size(); i < n; ++i) {
    const auto* field = std::get_if<std::string SimOptions::*>(&outputs[i].row->field);
    if (field != nullptr && *field == &SimOptions::boardFile &&
        outputs[i].path != kStandardOutputPath) {
      outputs.push_back({outputs[i].row, BoardNamesFile(outputs[i].path), outputs[i].tileSet});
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
    for (std::size_t j = 0; j < i; ++j) {
      const SimFileName& other = outputs[j];
      const bool bothDescriptors =
          NamesOwnDescriptor(output.path) && NamesOwnDescriptor(other.path);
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
    auto opened = std::make_unique<Opened>();
    opened->name = std::move(name);
    if (!opened->file.Open(opened->name.path)) {
      const int error = errno;
      throw Fatal(Format(kOpenError, opened->name.row->names, EscapedInput(opened->name.path),
                         std::strerror(error)));
    }
    opened_.push_back(std::move(opened));
  }
}

SimOutputs::Opened* SimOutputs::Find(std::string SimOptions::*field, const std::string& tileSet) {
  for (const std::unique_ptr<Opened>& opened : opened_) {
    const auto* rowField = std::get_if<std::string SimOptions::*>(&opened->name.row->field);
    if (rowField != nullptr && *rowField == field &&
        (opened->name.tileSet.empty() || opened->name.tileSet == tileSet)) {
      return opened.get();
    }
  }
  return nullptr;
}

}  // namespace brickweave
