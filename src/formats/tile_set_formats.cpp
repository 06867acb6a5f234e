/*
 * Tells the format of a tile set file from its first bytes and hands the file to the parser for
 * that format. TileSetFormatOf decides on text alone; FormatOfFile applies it to a regular file
 * without throwing, and ReadAnyTileSet applies it to an input that it then goes on to parse, so
 * that the input is opened once.
 */
#include "formats/tile_set_formats.h"

#include <sys/stat.h>

#include <fstream>

#include "formats/rgrow_file.h"
#include "formats/xgrow_file.h"
#include "support/text_input.h"
#include "tiles/tile_set_reader.h"

namespace brickweave {
namespace {

// Enough of the start of a file to pass a long comment at its head.
constexpr std::size_t kStartBytes = 64 * 1024;

}  // namespace

TileSetFormat TileSetFormatOf(const std::string& start) {
  // The tests run in this order and the first match wins. What matches none goes to the tile set
  // parser, whose errors the user then sees.
  if (LooksLikeRgrowJson(start)) return TileSetFormat::kRgrow;
  if (LooksLikeXgrowTiles(start)) return TileSetFormat::kXgrow;
  if (LooksLikeRgrowYaml(start)) return TileSetFormat::kRgrow;
  return TileSetFormat::kTileSetFile;
}

std::optional<TileSetFormat> FormatOfFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::ifstream in(path, std::ios::in | std::ios::binary);
  if (!in.is_open()) return std::nullopt;
  std::string start(kStartBytes, '\0');
  in.read(start.data(), static_cast<std::streamsize>(start.size()));
  // A file shorter than the buffer sets the fail and end bits, which is no error here; only bad()
  // means that reading failed.
  if (in.bad()) return std::nullopt;
  start.resize(static_cast<std::size_t>(in.gcount()));
  return TileSetFormatOf(start);
}

bool IsBlankFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  std::ifstream in(path, std::ios::in | std::ios::binary);
  if (!in.is_open()) return false;
  char buffer[4096];
  // The last block is usually short: read() then fails but gcount() is above 0, so the block is
  // still examined. An empty file counts as blank.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      const char c = buffer[i];
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    }
  }
  return !in.bad();
}

ImportedTileSet ReadAnyTileSet(const std::string& path, std::int32_t temperature,
                               TileSetFormat& format) {
  // Read once, from its start, whatever it is (a pipe too).
  TextInput in(path, "tile set file");
  format = TileSetFormatOf(std::string(in.Start()));
  ImportedTileSet read;
  switch (format) {
    case TileSetFormat::kTileSetFile:
      read.tiles = ParseTileSet(path, in);
      break;
    case TileSetFormat::kXgrow:
      read = ParseXgrowTiles(path, in, temperature);
      break;
    case TileSetFormat::kRgrow: {
      std::string text;
      in.ReadRest(text);
      read = ParseRgrowTileSet(path, text, temperature);
      break;
    }
  }
  return read;
}

}  // namespace brickweave
