#pragma once

// Test-only: the message of a fault.

#include <functional>
#include <string>

#include "support/fatal.h"

namespace brickweave::testing {

// The message of the Fatal that `run` throws, or "(no error)" when it
// returns.
inline std::string FatalMessageOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const Fatal& fatal) {
    return fatal.Message();
  }
  return "(no error)";
}

}  // namespace brickweave::testing
