#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brickweave {

// "(" + s + ")": the mark suffix of a glue or label.
std::string WrapLabel(std::string_view s);

// "~(" + s + ")": the counter glue of a mark.
std::string TildeWrapLabel(std::string_view s);

// Signed decimal text, no padding: "0", "-90", "270".
std::string IntToString(std::int32_t n);

// The bit of a counter mark: the first "0" or "1" in it decides. Throws
// Fatal with "ERROR: Illegal value '<mark> in GetCounterBit" (no line end)
// when the mark holds neither digit.
int GetCounterBit(std::string_view mark);

}  // namespace brickweave
