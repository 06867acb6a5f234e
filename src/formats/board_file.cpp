/*
 * Writes a grown assembly as a text grid, and the list of tile numbers with their names as a
 * second text. Both writers append to the output file's own buffer, call Drain after each row or
 * name, and end with Close, whose result decides whether a write failure is thrown. The grid goes
 * to a file handed in by the caller, while the list of names opens its own.
 */
#include "formats/board_file.h"

#include <charconv>

#include "formats/binding_types.h"
#include "support/fatal.h"

namespace brickweave {
namespace {

constexpr const char* kBoardWriteError = "Error:  Failed to write the board file '%s'\n";

// The longest value, -9223372036854775808, takes 20 characters, so 24 are enough and the error
// code can be ignored.
void AppendNumber(std::string& out, std::int64_t value) {
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  (void)error;
  out.append(digits, end);
}

}  // namespace

void WriteBoardFile(OutputFile& file, const std::string& path, const Assembly& assembly) {
  std::string& out = file.Buffer();
  if (assembly.Placed() == 0) {
    out += "# 0 0 0 0\n";
  } else {
    const std::int64_t minX = assembly.MinX();
    const std::int64_t maxX = assembly.MaxX();
    const std::int64_t minY = assembly.MinY();
    const std::int64_t maxY = assembly.MaxY();
    out += "# ";
    // Both bounds are inclusive, hence the 1: y from -2 to 3 gives 3 + 2 + 1 = 6 rows.
    AppendNumber(out, maxY - minY + 1);
    out += ' ';
    AppendNumber(out, maxX - minX + 1);
    out += ' ';
    AppendNumber(out, minX);
    out += ' ';
    AppendNumber(out, maxY);
    out += '\n';
    // North first: the row of the largest y.
    for (std::int64_t y = maxY; y >= minY; --y) {
      for (std::int64_t x = minX; x <= maxX; ++x) {
        if (x != minX) out += ' ';
        AppendNumber(out, assembly.At(x, y));
      }
      out += '\n';
      file.Drain();
    }
  }
  if (!file.Close()) throw Fatal(Format(kBoardWriteError, path));
}

void WriteBoardNames(const std::string& path, const TileIndex& index) {
  TileList tiles;
  tiles.reserve(index.Size());
  for (std::uint32_t id = 0; id < index.Size(); ++id) tiles.push_back(index.TileAt(id));
  const std::vector<std::string> names = ExportedTileNames(tiles);
  OutputFile file;
  if (!file.Open(path)) throw Fatal(Format(kBoardWriteError, path));
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string& out = file.Buffer();
    AppendNumber(out, static_cast<std::int64_t>(i + 1));
    out += ' ';
    out += names[i];
    out += '\n';
    file.Drain();
  }
  if (!file.Close()) throw Fatal(Format(kBoardWriteError, path));
}

}  // namespace brickweave
