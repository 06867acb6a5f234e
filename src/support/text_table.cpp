/*
 * Lays out a table as aligned text or CSV and writes counts for people to read. The aligned form
 * takes two passes, because no line can be padded before the widest cell of each column is known.
 * The count functions build on one another, with the thousands separators put in at one place.
 */
#include "support/text_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "support/escape.h"

namespace brickweave {
std::string FormatTable(const Table& table) {
  // The headings fix the number of columns: cells beyond them are left out, and a shorter row is
  // filled with blanks.
  std::vector<std::size_t> widths(table.headings.size(), 0);
  auto measure = [&widths](const std::vector<std::string>& row) {
    for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) {
      widths[i] = std::max(widths[i], row[i].size());
    }
  };
  measure(table.headings);
  for (const auto& row : table.rows) measure(row);
  std::string out;
  auto append = [&](const std::vector<std::string>& row) {
    std::string line;
    for (std::size_t i = 0; i < widths.size(); ++i) {
      const std::string cell = i < row.size() ? row[i] : std::string();
      // Cannot go below zero, since every row appended was measured first.
      const std::string pad(widths[i] - cell.size(), ' ');
      if (i > 0) line += "  ";
      const bool right = i < table.alignRight.size() && table.alignRight[i];
      line += right ? pad + cell : cell + pad;
    }
    // For a line of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole line
    // is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += '\n';
  };
  append(table.headings);
  for (const auto& row : table.rows) append(row);
  return out;
}

std::string FormatCsv(const Table& table) {
  std::string out;
  auto append = [&out](const std::vector<std::string>& row) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) out += ',';
      AppendCsvCell(out, row[i]);
    }
    out += '\n';
  };
  append(table.headings);
  for (const auto& row : table.rows) append(row);
  return out;
}

std::string WithThousands(std::uint64_t n) {
  std::string digits = std::to_string(n);
  // Works from the right, so positions still to come do not shift: 1234567 becomes 1234,567, then
  // 1,234,567.
  for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
  return digits;
}

std::string CountOf(std::uint64_t n, const char* one, const char* many) {
  return WithThousands(n) + " " + (n == 1 ? one : many);
}

std::string RoughCount(double n) {
  // Written as a negation so that NaN ends here too, before the logarithm.
  if (!(n >= 1)) return "0";
  const double digits = std::floor(std::log10(n));
  // The place of the second digit: 918,372 gives digits 5 and unit 10,000, so 91.8 rounds to 92
  // and the result is 920,000.
  const double unit = std::pow(10.0, digits - 1);
  const double rounded = std::round(n / unit) * unit;
  static constexpr struct {
    double size;
    const char* name;
  } kWords[] = {{1e12, "trillion"}, {1e9, "billion"}, {1e6, "million"}};
  for (const auto& word : kWords) {
    // Compares the rounded value, so 999,999 counts as a million.
    if (rounded < word.size) continue;
    const double scaled = rounded / word.size;
    char text[32];
    // Two significant digits: one decimal below ten, none above.
    std::snprintf(text, sizeof text, scaled < 10 ? "%.1f %s" : "%.0f %s", scaled, word.name);
    std::string written = text;
    if (written.find(".0 ") != std::string::npos) written.erase(written.find(".0 "), 2);
    return written;
  }
  return WithThousands(static_cast<std::uint64_t>(rounded));
}

}  // namespace brickweave
