/*
 * Recognises a tile set's format from the start of its text and passes the input to the matching
 * parser. FormatOfFile only looks, while ReadAnyTileSet also reports the format and parses. Both
 * decide through TileSetFormatOf on at most kStartBytes.
 */
#include "assembly/tile_set_formats.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "assembly/rgrow_file.h"
#include "assembly/tile_set_reader.h"
#include "assembly/xgrow_file.h"
#include "support/fatal.h"
#include "support/input_file.h"

namespace brickweave {
namespace {

constexpr const char* kOpenTileSet = "Error:  Unable to open the tile set file '%s'\n";
constexpr const char* kReadFailed = "Error:  Failed to read the file '%s'\n";
// Enough of the start of a file to pass a long comment at its head.
constexpr std::size_t kStartBytes = 64 * 1024;

ImportedTileSet ReadText(const std::string& path, std::istream& in, std::int32_t temperature,
                         TileSetFormat format) {
  // The xgrow parser takes the stream itself, the rgrow parser the whole text as one string.
  if (format == TileSetFormat::kXgrow) return ParseXgrowTiles(path, in, temperature);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw Fatal(Format(kReadFailed, path));
  return ParseRgrowTileSet(path, text, temperature);
}

}  // namespace

// The first match wins, so the order decides for text that more than one test accepts; text that
// none accepts falls to the last format.
TileSetFormat TileSetFormatOf(const std::string& start) {
  if (LooksLikeRgrowJson(start)) return TileSetFormat::kRgrow;
  if (LooksLikeXgrowTiles(start)) return TileSetFormat::kXgrow;
  if (LooksLikeRgrowYaml(start)) return TileSetFormat::kRgrow;
  return TileSetFormat::kTileSetFile;
}

std::optional<TileSetFormat> FormatOfFile(const std::string& path) {
  struct stat info {};
  // A pipe is turned away before it is opened, since sampling would use up its bytes.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::ifstream in(path, std::ios::in | std::ios::binary);
  if (!in.is_open()) return std::nullopt;
  std::string start(kStartBytes, '\0');
  in.read(start.data(), static_cast<std::streamsize>(start.size()));
  if (in.bad()) return std::nullopt;
  // Cuts the unused zero bytes: a 300-byte file must give a 300-byte start.
  start.resize(static_cast<std::size_t>(in.gcount()));
  return TileSetFormatOf(start);
}

ImportedTileSet ReadAnyTileSet(const std::string& path, std::int32_t temperature,
                               TileSetFormat& format) {
  std::ifstream in = OpenTextInput(path, kOpenTileSet);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    // A pipe is read once: whole, then told and parsed from memory.
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) throw Fatal(Format(kReadFailed, path));
    // Taking str() leaves the read position alone, so the parser still starts at the first byte.
    format = TileSetFormatOf(text.str().substr(0, kStartBytes));
    if (format != TileSetFormat::kTileSetFile) return ReadText(path, text, temperature, format);
    ImportedTileSet ours;
    ours.tiles = ParseTileSet(path, text);
    return ours;
  }
  std::string start(kStartBytes, '\0');
  in.read(start.data(), static_cast<std::streamsize>(start.size()));
  start.resize(static_cast<std::size_t>(in.gcount()));
  if (in.bad()) throw Fatal(Format(kReadFailed, path));
  format = TileSetFormatOf(start);
  if (format == TileSetFormat::kTileSetFile) {
    ImportedTileSet ours;
    // Opens the file anew by its path, so this branch needs no rewinding.
    ours.tiles = ReadTileSetFile(path);
    return ours;
  }
  // A file shorter than kStartBytes leaves failbit set, and seekg would not move until it is
  // cleared.
  in.clear();
  in.seekg(0);
  return ReadText(path, in, temperature, format);
}

}  // namespace brickweave
