#pragma once

#include <array>
#include <string>
#include <string_view>

namespace brickweave {

// The marks of the leading counter cell, on which the machine's head starts.
// The order of every mark table fixes the order of tiles in the tile set file.
inline constexpr std::array<std::string_view, 4> leadMarks = {"M0*L", "M1*L", "M1", "M1*"};

// The other marks that hold a bit.
inline constexpr std::array<std::string_view, 5> bitMarks = {"0*L", "1L", "0", "0*", "1"};

// Every mark a column can carry: leadMarks, bitMarks, then the two blanks.
inline constexpr std::array<std::string_view, 11> counterMarks = {
    "M0*L", "M1*L", "M1", "M1*", "0*L", "1L", "0", "0*", "1", "_", "_*"};

// A star mark holds the counter's carry; the result row hands it upward with
// strength 2.
bool IsStarMark(std::string_view mark);

// "0" or "1": the first digit of the mark. Throws Fatal (GetCounterBit's
// message) for a mark without a digit, which no lead or bit mark is.
std::string MarkBit(std::string_view mark);

}  // namespace brickweave
