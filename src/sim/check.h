#pragma once

#include <ostream>

#include "sim/options.h"

namespace brickweave {

// -check: the definition's findings (on `warnings`) and its checks (their
// refusal on `errors`), then one summary line on `summary`: "FILE: no
// findings", or the count of findings and of those to fix. Nothing is grown
// or written. Returns 1 when something must be fixed, else 0; throws Fatal
// when the definition cannot be read at all.
int CheckTheDefinition(std::ostream& warnings, std::ostream& errors, std::ostream& summary,
                       const SimOptions& options);

}  // namespace brickweave
