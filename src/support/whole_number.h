#pragma once

#include <charconv>
#include <string_view>

namespace brickweave {

// Reads all of `text` as a whole number in decimal (a minus sign first for a
// signed type) from `low` to `high`; false, with `value` unspecified, when
// the text is empty, holds anything else, or the number is out of range.
template <typename Number>
bool ParseWholeNumber(std::string_view text, Number low, Number high, Number& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && ptr == end && !text.empty() && value >= low && value <= high;
}

}  // namespace brickweave
