/*
 * Builds the bracketed and decimal texts used in labels, and reads a counter's bit back out of a
 * mark; the functions keep no state.
 */
#include "tiles/labels.h"

#include "support/fatal.h"

namespace brickweave {

std::string WrapLabel(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '(';
  out += s;
  out += ')';
  return out;
}

std::string TildeWrapLabel(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 3);
  out += "~(";
  out += s;
  out += ')';
  return out;
}

std::string IntToString(std::int32_t n) { return std::to_string(n); }

int GetCounterBit(std::string_view mark) {
  for (char c : mark) {
    // Characters before the digit are skipped, so "M1*L" and "x10" both give 1.
    if (c == '0') return 0;
    if (c == '1') return 1;
  }
  throw Fatal("ERROR: Illegal value '" + std::string(mark) + " in GetCounterBit");
}

}  // namespace brickweave
