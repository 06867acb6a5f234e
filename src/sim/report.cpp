/*
 * Estimates how many tiles a growth still needs and prints the conflicts it met. TilesNeeded
 * scales the tiles placed up to all the values, by the rows of each value or else by a power such
 * as ShapeExponent gives. PrintConflicts lists competing attachments first, then mismatches and
 * strength disagreements together, and ends each of the two lists with a count of what it left
 * out.
 */
#include "sim/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "support/fatal.h"

namespace brickweave {
namespace {

// Conflicts of each kind listed one per line, the first few of them in full.
constexpr std::size_t kListedConflicts = 20;
constexpr std::size_t kConflictsInFull = 3;

// Names and glues come from the tile set file as they are; a report line
// quotes them escaped, and cuts only names far longer than generated ones.
constexpr std::size_t kMostQuoted = 200;

std::string SideText(const TileSide& side) {
  return EscapedInput(side.label, kMostQuoted) + " / " + std::to_string(side.strength);
}

// Gives the quoted name and the four sides in the order of kSideNames, each as label / strength.
std::string TileText(const Tile& tile) {
  std::string text = QuotedInput(tile.name, kMostQuoted) + ":";
  for (int side = 0; side < 4; ++side) {
    text +=
        std::string(side == 0 ? " " : ", ") + kSideNames[side] + " " + SideText(tile.sides[side]);
  }
  return text;
}

}  // namespace

double TilesNeeded(std::uint64_t placed, std::uint64_t found, std::uint64_t values,
                   std::span<const std::uint64_t> rows, double exponent) {
  if (found == 0 || placed == 0) return 0;
  // The tiles placed hold the first `found` values and, on average, half of
  // the next one's.
  if (rows.empty()) {
    // With 100 tiles placed, 2 of 10 values found and exponent 2, the ratio is 10 / 2.5 = 4, so
    // 100 * 16 = 1600 tiles are needed.
    return static_cast<double>(placed) *
           std::pow(static_cast<double>(values) / (static_cast<double>(found) + 0.5), exponent);
  }
  // Values past the end of `rows` add nothing to the sum, so `end` may exceed its size.
  const auto rowsUpTo = [&rows](std::uint64_t end) {
    double sum = 0;
    for (std::uint64_t n = 0; n < end && n < rows.size(); ++n) sum += static_cast<double>(rows[n]);
    return sum;
  };
  const double next = found < rows.size() ? static_cast<double>(rows[found]) / 2 : 0;
  // For rows 2, 4, 6 with 1 of 3 values found, this is 12 / (2 + 4 / 2) = 3, and the tiles grow by
  // its square, 9.
  const double scale = rowsUpTo(values) / (rowsUpTo(found) + next);
  return static_cast<double>(placed) * scale * scale;
}

double ShapeExponent(std::uint64_t placed, std::uint64_t width, std::uint64_t height) {
  const std::uint64_t extent = std::max(width, height);
  // An extent of 1 has logarithm 0, which would be divided by below; so small a shape shows
  // nothing, and 2 is assumed.
  if (extent < 2 || placed < 2) return 2;
  // 1000 tiles in an extent of 100 give 3 / 2 = 1.5. A full square gives 2 and a line gives 1.
  return std::clamp(std::log(static_cast<double>(placed)) / std::log(static_cast<double>(extent)),
                    1.0, 2.0);
}

std::string PointText(std::int64_t x, std::int64_t y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

void PrintConflicts(std::ostream& console, const std::string& name, const TileIndex& index,
                    const Assembly& assembly, const GrowthReport& report) {
  std::size_t listed = 0;
  for (const CompetingAttachment& c : report.competing) {
    if (listed == kListedConflicts) break;
    console << name << ": competing attachment at " << PointText(c.x, c.y) << ": "
            << QuotedInput(index.TileAt(c.placed).name, kMostQuoted) << " or "
            << QuotedInput(index.TileAt(c.other).name, kMostQuoted);
    if (c.candidates > 2) console << " (" << c.candidates << " tile types fit)";
    console << "\n";
    // The count goes up after the comparison, so the entries counted 0, 1 and 2 are printed in
    // full.
    if (listed++ < kConflictsInFull) {
      console << "  placed " << TileText(index.TileAt(c.placed)) << "\n";
      console << "  also   " << TileText(index.TileAt(c.other)) << "\n";
      for (int side = 0; side < 4; ++side) {
        const std::uint32_t cell = assembly.At(c.x + kStepX[side], c.y + kStepY[side]);
        if (cell == Assembly::kEmpty) continue;
        // A cell holds the tile's id plus one, as kEmpty marks a free site, so one is taken off to
        // look the tile up.
        const Tile& neighbour = index.TileAt(cell - 1);
        console << "  " << kSideNames[side] << " neighbour "
                << QuotedInput(neighbour.name, kMostQuoted) << " offers "
                << SideText(neighbour.sides[kOpposite[side]]) << "\n";
      }
    }
  }
  // competingCount can be larger than the list kept in the report, so the rest is counted from the
  // lines printed.
  if (report.competingCount > listed) {
    console << name << ": "
            << CountOf(report.competingCount - listed, "more competing attachment",
                       "more competing attachments")
            << "\n";
  }
  listed = 0;
  for (const Mismatch& m : report.mismatches) {
    // Leaving by this break makes `listed` 21, one more than the lines printed, which is why the
    // closing count below uses the limit itself.
    if (listed++ == kListedConflicts) break;
    const Tile& placed = index.TileAt(m.placed);
    const Tile& neighbour = index.TileAt(m.neighbour);
    const TileSide& mine = placed.sides[m.side];
    // The side that touches is the neighbour's opposite one: what lies on the placed tile's east
    // meets the neighbour's west.
    const TileSide& theirs = neighbour.sides[kOpposite[m.side]];
    const std::string where = PointText(m.x + kStepX[m.side], m.y + kStepY[m.side]);
    // Only the strengths differ here, so one label is quoted, with both strengths.
    if (m.strengthOnly) {
      console << name << ": strength disagreement at " << PointText(m.x, m.y) << ": glue "
              << QuotedInput(mine.label, kMostQuoted) << " has strength " << mine.strength
              << " on the " << kSideNames[m.side] << " side of "
              << QuotedInput(placed.name, kMostQuoted) << " and " << theirs.strength << " on the "
              << kSideNames[kOpposite[m.side]] << " side of "
              << QuotedInput(neighbour.name, kMostQuoted) << " at " << where << "\n";
    } else {
      console << name << ": mismatch at " << PointText(m.x, m.y) << ": the " << kSideNames[m.side]
              << " glue " << QuotedInput(mine.label, kMostQuoted) << " of "
              << QuotedInput(placed.name, kMostQuoted) << " faces "
              << QuotedInput(theirs.label, kMostQuoted) << " of "
              << QuotedInput(neighbour.name, kMostQuoted) << " at " << where << "\n";
    }
  }
  // Both kinds share one list and one limit: 25 mismatches and 3 strength disagreements leave 8 to
  // be counted.
  const std::uint64_t all = report.mismatchCount + report.strengthCount;
  if (all > kListedConflicts) {
    console << name << ": "
            << CountOf(all - kListedConflicts, "more mismatch or strength disagreement",
                       "more mismatches and strength disagreements")
            << "\n";
  }
}

}  // namespace brickweave
