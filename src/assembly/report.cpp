/*
 * Turns the results of a growth into text: tables for the console or CSV, counts in figures or
 * words, and lists of conflicts, along with estimates of the tiles that more values would take.
 * Everything but PrintConflicts returns its result and touches no other state; PrintConflicts
 * writes straight to the stream. It builds its lines from the quoting helpers in the unnamed
 * namespace, CountOf and PointText, and looks up tiles in the index and their neighbours in the
 * assembly, so both must belong to the growth that the report describes.
 */
#include "assembly/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "support/fatal.h"

namespace brickweave {
namespace {

// Conflicts of each kind listed one per line, the first few of them in full.
constexpr std::size_t kListedConflicts = 20;
constexpr std::size_t kConflictsInFull = 3;

// A cell with none of these four characters goes out unchanged, so plain numbers and words stay
// unquoted. Otherwise the whole cell is wrapped: a"b becomes "a""b".
void AppendCsvCell(std::string& out, const std::string& cell) {
  if (cell.find_first_of(",\"\r\n") == std::string::npos) {
    out += cell;
    return;
  }
  out += '"';
  for (char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// Names and glues come from the tile set file as they are; a report line
// quotes them escaped, and cuts only names far longer than generated ones.
constexpr std::size_t kMostQuoted = 200;

std::string Quoted(const std::string& text) { return "'" + EscapedInput(text, kMostQuoted) + "'"; }

std::string SideText(const TileSide& side) {
  return EscapedInput(side.label, kMostQuoted) + " / " + std::to_string(side.strength);
}

std::string TileText(const Tile& tile) {
  std::string text = Quoted(tile.name) + ":";
  for (int side = 0; side < 4; ++side) {
    text +=
        std::string(side == 0 ? " " : ", ") + kSideNames[side] + " " + SideText(tile.sides[side]);
  }
  return text;
}

}  // namespace

std::string FormatTable(const Table& table) {
  std::vector<std::size_t> widths(table.headings.size(), 0);
  // The headings fix the number of columns: cells past the last heading are neither measured here
  // nor printed below.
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
      // A row shorter than the headings is filled up with empty cells. Each cell was measured
      // before, so the subtraction on the next line cannot go below zero.
      const std::string cell = i < row.size() ? row[i] : std::string();
      const std::string pad(widths[i] - cell.size(), ' ');
      if (i > 0) line += "  ";
      const bool right = i < table.alignRight.size() && table.alignRight[i];
      line += right ? pad + cell : cell + pad;
    }
    // For a line of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole line is erased.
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
  // Rows keep their own length here: nothing is filled up or cut to the headings, and alignRight
  // plays no part.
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
  // Commas go in from the right, so an insertion shifts only digits already dealt with. 20000000
  // gets one at 5 and then one at 2; the test i > 3 keeps a comma from standing in front of 999.
  for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
  return digits;
}

std::string CountOf(std::uint64_t n, const char* one, const char* many) {
  return WithThousands(n) + " " + (n == 1 ? one : many);
}

std::string RoughCount(double n) {
  // Written as a negation so that a NaN, which fails the comparison, gives "0" too. It also keeps
  // zero and negative numbers away from log10.
  if (!(n >= 1)) return "0";
  const double digits = std::floor(std::log10(n));
  // The worth of the second digit: 918,372 has digits 5 and unit 10,000, so 91.8 rounds to 92 and
  // gives 920,000.
  const double unit = std::pow(10.0, digits - 1);
  const double rounded = std::round(n / unit) * unit;
  static constexpr struct {
    double size;
    const char* name;
  } kWords[] = {{1e12, "trillion"}, {1e9, "billion"}, {1e6, "million"}};
  for (const auto& word : kWords) {
    // The rounded value picks the word, not n, so 999,999 counts as a million. The sizes run from
    // large to small and the first that fits is used.
    if (rounded < word.size) continue;
    const double scaled = rounded / word.size;
    char text[32];
    // Two significant digits: one decimal below ten, none above.
    std::snprintf(text, sizeof text, scaled < 10 ? "%.1f %s" : "%.0f %s", scaled, word.name);
    std::string written = text;
    if (written.find(".0 ") != std::string::npos) written.erase(written.find(".0 "), 2);
    return written;
  }
  // Values that round to a million or more have returned above, so the cast fits.
  return WithThousands(static_cast<std::uint64_t>(rounded));
}

double TilesNeeded(std::uint64_t placed, std::uint64_t found, std::uint64_t values,
                   std::span<const std::uint64_t> rows, double exponent) {
  if (found == 0 || placed == 0) return 0;
  // The tiles placed hold the first `found` values and, on average, half of
  // the next one's.
  if (rows.empty()) {
    // With 1,000 tiles for 4 values and 9 wanted, 9 / 4.5 is 2: exponent 2 gives 4,000 tiles,
    // exponent 1 gives 2,000.
    return static_cast<double>(placed) *
           std::pow(static_cast<double>(values) / (static_cast<double>(found) + 0.5), exponent);
  }
  const auto rowsUpTo = [&rows](std::uint64_t end) {
    double sum = 0;
    for (std::uint64_t n = 0; n < end && n < rows.size(); ++n) sum += static_cast<double>(rows[n]);
    return sum;
  };
  // Rows count from 0, so rows[found] belongs to the first value not yet found. Past the end of
  // the list there is no such value and nothing is added.
  const double next = found < rows.size() ? static_cast<double>(rows[found]) / 2 : 0;
  const double scale = rowsUpTo(values) / (rowsUpTo(found) + next);
  // With rows 2, 2, 5, one value found and three wanted, 9 / (2 + 1) is 3, so nine times the tiles
  // are needed. The exponent is not used on this path.
  return static_cast<double>(placed) * scale * scale;
}

double ShapeExponent(std::uint64_t placed, std::uint64_t width, std::uint64_t height) {
  const std::uint64_t extent = std::max(width, height);
  // The logarithm of an extent of 1 is 0 and would be divided by; too small a shape gets the
  // exponent of a filled one.
  if (extent < 2 || placed < 2) return 2;
  // Solves placed = extent^e for e: 5,050 tiles in a box of 100 by 100 give about 1.85. Fewer
  // tiles than the extent would give less than 1, which the clamp lifts to 1.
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
            << Quoted(index.TileAt(c.placed).name) << " or " << Quoted(index.TileAt(c.other).name);
    // Two tiles are named already, so the number tells something new only from three on.
    if (c.candidates > 2) console << " (" << c.candidates << " tile types fit)";
    console << "\n";
    if (listed++ < kConflictsInFull) {
      console << "  placed " << TileText(index.TileAt(c.placed)) << "\n";
      console << "  also   " << TileText(index.TileAt(c.other)) << "\n";
      for (int side = 0; side < 4; ++side) {
        // A cell holds the tile's index plus one, so the test for kEmpty has to come before the
        // subtraction below.
        const std::uint32_t cell = assembly.At(c.x + kStepX[side], c.y + kStepY[side]);
        if (cell == Assembly::kEmpty) continue;
        const Tile& neighbour = index.TileAt(cell - 1);
        // The glue that faces this site is on the neighbour's opposite side: its own side of the
        // same name points away.
        console << "  " << kSideNames[side] << " neighbour " << Quoted(neighbour.name) << " offers "
                << SideText(neighbour.sides[kOpposite[side]]) << "\n";
      }
    }
  }
  // The full count is kept apart from the list, so the rest is that count less the lines printed.
  if (report.competingCount > listed) {
    console << name << ": "
            << CountOf(report.competingCount - listed, "more competing attachment",
                       "more competing attachments")
            << "\n";
  }
  listed = 0;
  // Mismatches and strength disagreements come in one list and share one limit, which is why the
  // rest is worked out from the sum of both counts.
  for (const Mismatch& m : report.mismatches) {
    if (listed++ == kListedConflicts) break;
    const Tile& placed = index.TileAt(m.placed);
    const Tile& neighbour = index.TileAt(m.neighbour);
    const TileSide& mine = placed.sides[m.side];
    const TileSide& theirs = neighbour.sides[kOpposite[m.side]];
    const std::string where = PointText(m.x + kStepX[m.side], m.y + kStepY[m.side]);
    if (m.strengthOnly) {
      console << name << ": strength disagreement at " << PointText(m.x, m.y) << ": glue "
              << Quoted(mine.label) << " has strength " << mine.strength << " on the "
              << kSideNames[m.side] << " side of " << Quoted(placed.name) << " and "
              << theirs.strength << " on the " << kSideNames[kOpposite[m.side]] << " side of "
              << Quoted(neighbour.name) << " at " << where << "\n";
    } else {
      console << name << ": mismatch at " << PointText(m.x, m.y) << ": the " << kSideNames[m.side]
              << " glue " << Quoted(mine.label) << " of " << Quoted(placed.name) << " faces "
              << Quoted(theirs.label) << " of " << Quoted(neighbour.name) << " at " << where
              << "\n";
    }
  }
  const std::uint64_t all = report.mismatchCount + report.strengthCount;
  if (all > kListedConflicts) {
    console << name << ": "
            << CountOf(all - kListedConflicts, "more mismatch or strength disagreement",
                       "more mismatches and strength disagreements")
            << "\n";
  }
}

}  // namespace brickweave
