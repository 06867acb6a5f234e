#pragma once

#include <string>
#include <vector>

#include "driver/run_options.h"

namespace brickweave {

// The usage text, exactly as printed.
extern const char* const kUsageText;

// What the command line asks for.
struct Command {
  enum class Kind { kUsage, kTemplate, kGenerate };
  Kind kind = Kind::kUsage;
  std::string templateFile;  // with kTemplate
  RunOptions options;        // with kGenerate
};

// Scans the arguments after the program name, left to right. Unknown
// arguments are skipped; a missing value or a missing -tm or -out asks for the
// usage text; -tmpl decides at once and the rest is never looked at.
Command ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace brickweave
