#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "assembly/assembly.h"
#include "assembly/growth.h"
#include "assembly/tile_index.h"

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

// The tiles that a growth needs for the results of the first `values`
// values, from one that placed `placed` tiles and had then read the results
// of the first `found` (and, on average, half of the next one's tiles). A
// generated tile set's assembly widens by a cell per
// row, so its tiles grow with the square of its rows; value n takes `rows[n]`
// of them (the machine's steps and the counter's rows). With no rows given,
// each value is taken to cost as much as those before it, and the tiles to
// grow with the values to the power `exponent`. 0 when nothing was found to
// scale from.
double TilesNeeded(std::uint64_t placed, std::uint64_t found, std::uint64_t values,
                   std::span<const std::uint64_t> rows, double exponent = 2);

// The power with which an assembly's tiles grow with its extent, as far as
// its shape shows: 1 for a line, 2 for one that fills its bounding box, in
// between for one that fills a part of it that widens.
double ShapeExponent(std::uint64_t placed, std::uint64_t width, std::uint64_t height);

// A site as the report writes it: "(3, -1)".
std::string PointText(std::int64_t x, std::int64_t y);

// The conflicts of a growth of the tile set `name`, one per line: the first
// 20 of each kind (the first three competing attachments in full, with the
// tiles and the glues of their neighbours) and a count of the rest.
void PrintConflicts(std::ostream& console, const std::string& name, const TileIndex& index,
                    const Assembly& assembly, const GrowthReport& report);

}  // namespace brickweave
