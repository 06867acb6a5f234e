#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brickweave {

// A table of text cells under a row of headings.
struct Table {
  std::vector<std::string> headings;
  // Per column: true to align the cells on the right (numbers).
  std::vector<bool> alignRight;
  std::vector<std::vector<std::string>> rows;
};

// The table as console text: columns padded to their widest cell and
// separated by two blanks, no trailing blanks, every line ended by "\n".
std::string FormatTable(const Table& table);

// The table as CSV: the headings, then the rows; a cell holding a comma, a
// double quote or a line break is quoted, with its double quotes doubled.
std::string FormatCsv(const Table& table);

// A count with thousands separators: 18342 gives "18,342".
std::string WithThousands(std::uint64_t n);

// A count and its noun: "1 mismatch", "2,048 mismatches".
std::string CountOf(std::uint64_t n, const char* one, const char* many);

// A large count rounded to two significant digits, in words past a million:
// 920,000, "14 million", "1.4 billion".
std::string RoughCount(double n);

}  // namespace brickweave
