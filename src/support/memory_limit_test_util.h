#pragma once

// Test-only help for running a program out of memory on purpose.

#include <cstddef>
#include <string>

namespace brickweave::testing {

// True when address space limits can be set: not under the address
// sanitizer, which reserves more address space than any such limit leaves.
constexpr bool kCanLimitAddressSpace =
#if defined(__SANITIZE_ADDRESS__)
    false;
#else
    true;
#endif

// Limits this process to the address space it holds now and `extra` bytes
// more; for the child of a death test.
void LimitAddressSpace(std::size_t extra);

// Writes `console` on standard error, where a death test reads it, and ends
// the process with `status` at once.
[[noreturn]] void ExitWithConsole(const std::string& console, int status);

}  // namespace brickweave::testing
