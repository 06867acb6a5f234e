#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "grow/assembly.h"
#include "grow/growth.h"
#include "grow/tile_index.h"
#include "support/text_table.h"

namespace brickweave {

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
