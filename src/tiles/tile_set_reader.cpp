/*
 * Turns tile set files into tiles and seed files into a SeedPlacement, stopping with a Fatal at
 * the first thing out of place. ParseTileSet keeps one open record: it splits a line into keyword
 * and value, checks order and repetition, and leaves the value to SetField, which on CREATE has
 * FinishRecord check the record and store the tile. ParseSeed takes the seed line apart from its
 * right end. ReadTileSetFile and ReadSeedFile put a TextInput in front of these parsers, and
 * SeedNamesOtherTileSet works on the finished placement and returns a warning instead of throwing.
 */
#include "tiles/tile_set_reader.h"

#include <array>
#include <limits>
#include <string_view>

#include "support/fatal.h"
#include "support/same_file.h"
#include "support/text_input.h"
#include "support/whole_number.h"

namespace brickweave {
namespace {

// The files as the messages of TextInput name them.
constexpr const char* kTileSetFile = "tile set file";
constexpr const char* kSeedFile = "seed file";
constexpr const char* kReadFailed = "Error:  Failed to read the file '%s'\n";
constexpr const char* kUnknownKeyword = "unknown keyword '%s'\n";
constexpr const char* kOutsideRecord = "'%s' outside a tile record (records begin with TILENAME)\n";
constexpr const char* kNoCreate = "the record of tile '%s' has no CREATE line\n";
constexpr const char* kRepeated = "'%s' given twice in the record of tile '%s'\n";
constexpr const char* kMissingLine = "the record of tile '%s' has no %s line\n";
constexpr const char* kBadStrength = "%s needs a whole number from 0 to 2147483647, not '%s'\n";
constexpr const char* kEmptyGlue = "%s is empty (a side without glue is written -99)\n";
constexpr const char* kEmptyName = "TILENAME needs a name\n";
constexpr const char* kCreateValue = "CREATE takes nothing after it, not '%s'\n";
constexpr const char* kNoSeedLine =
    "no seed line; the second line names the seed tile and its position, as in SEED -1 0\n";
constexpr const char* kBadSeedLine =
    "the seed line needs a tile name and two whole numbers, as in SEED -1 0, not '%s'\n";
constexpr const char* kOtherTileSet =
    "Warning:  the seed file '%s' names the tile set '%s', but the tile set grown is '%s'\n";
constexpr const char* kExtraSeedLine = "a seed file holds one seed line, but here is more: '%s'\n";

// The order matters twice. It matches kKeywords entry by entry, and the bind and label groups each
// run north, east, south, west, so that subtracting the first of a group gives the index into the
// tile's sides. kCount is the number of keywords and also the search result for "not found".
enum class Field {
  kName,
  kColour,
  kLabel,
  kNorthBind,
  kEastBind,
  kSouthBind,
  kWestBind,
  kNorthLabel,
  kEastLabel,
  kSouthLabel,
  kWestLabel,
  kCreate,
  kCount,
};

// Indexed by Field. A keyword left out would still compile: the array would then end in an empty
// view, which matches a line that begins with a blank.
constexpr std::array<std::string_view, static_cast<int>(Field::kCount)> kKeywords = {
    "TILENAME", "TILECOLOR",  "LABEL",     "NORTHBIND",  "EASTBIND",  "SOUTHBIND",
    "WESTBIND", "NORTHLABEL", "EASTLABEL", "SOUTHLABEL", "WESTLABEL", "CREATE",
};

// A line end may carry a carriage return before the line feed.
bool ReadLine(std::istream& in, std::string& line) {
  // A last line without a line feed still counts as read. False means the end or a read error
  // alike; CheckRead tells them apart.
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// To be asked once ReadLine has returned false and before the end of the input is judged;
// otherwise a failed read would pass for a short file.
void CheckRead(const std::string& path, const std::istream& in) {
  if (in.bad()) throw Fatal(Format(kReadFailed, path));
}

// One record while it is read: the tile and which keywords it has seen.
struct OpenRecord {
  Tile tile;
  // The line of TILENAME, used for errors that belong to the whole record, such as a missing
  // CREATE.
  std::size_t firstLine = 0;
  // Indexed by Field; refuses repeated lines and shows FinishRecord which ones are missing.
  std::array<bool, static_cast<int>(Field::kCount)> seen{};
};

// TILECOLOR and LABEL are not in the list and so may be absent. Of several missing lines, the
// first in list order is reported. The tile is moved out, so the record must not be used again
// until TILENAME resets it.
void FinishRecord(const std::string& fileName, OpenRecord& record, TileList& tiles) {
  for (Field required :
       {Field::kNorthBind, Field::kEastBind, Field::kSouthBind, Field::kWestBind,
        Field::kNorthLabel, Field::kEastLabel, Field::kSouthLabel, Field::kWestLabel}) {
    if (!record.seen[static_cast<int>(required)]) {
      throw Fatal(AtLine(fileName, record.firstLine,
                         Format(kMissingLine, EscapedInput(record.tile.name),
                                std::string(kKeywords[static_cast<int>(required)]))));
    }
  }
  tiles.push_back(std::move(record.tile));
}

}  // namespace

// Puts the value of a field's line into the open record; CREATE closes the
// record into `tiles` (then true).
bool SetField(const std::string& fileName, std::size_t lineNumber, Field f,
              std::string_view keyword, const std::string& value, OpenRecord& record,
              TileList& tiles) {
  const int field = static_cast<int>(f);
  switch (f) {
    case Field::kColour:
      record.tile.colour = value;
      break;
    case Field::kLabel:
      record.tile.label = value;
      break;
    case Field::kNorthBind:
    case Field::kEastBind:
    case Field::kSouthBind:
    case Field::kWestBind: {
      // Parsed in 64 bits against the 32-bit maximum, so 2147483648 is refused and the cast below
      // cannot lose anything.
      std::int64_t strength = 0;
      if (!ParseWholeNumber<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max(),
                                          strength)) {
        throw Fatal(AtLine(fileName, lineNumber,
                           Format(kBadStrength, std::string(keyword), EscapedInput(value))));
      }
      // SOUTHBIND, for example, is field 5 and NORTHBIND field 3, which gives side 2.
      record.tile.sides[field - static_cast<int>(Field::kNorthBind)].strength =
          static_cast<std::int32_t>(strength);
      break;
    }
    case Field::kNorthLabel:
    case Field::kEastLabel:
    case Field::kSouthLabel:
    case Field::kWestLabel:
      if (value.empty())
        throw Fatal(AtLine(fileName, lineNumber, Format(kEmptyGlue, std::string(keyword))));
      record.tile.sides[field - static_cast<int>(Field::kNorthLabel)].label = value;
      break;
    case Field::kCreate:
      if (!value.empty())
        throw Fatal(AtLine(fileName, lineNumber, Format(kCreateValue, EscapedInput(value))));
      FinishRecord(fileName, record, tiles);
      return true;
    // ParseTileSet handles TILENAME and refuses unknown keywords before it calls here. Listing
    // both cases keeps the switch complete without a default.
    case Field::kName:
    case Field::kCount:
      break;
  }
  return false;
}

TileList ParseTileSet(const std::string& fileName, std::istream& in) {
  TileList tiles;
  OpenRecord record;
  bool inRecord = false;
  std::string line;
  std::size_t lineNumber = 0;
  while (ReadLine(in, line)) {
    // Counted before blank lines are skipped, so messages give the line as an editor shows it.
    ++lineNumber;
    if (IsBlank(line)) continue;
    // Only the first blank splits, so "TILENAME x y" names the tile "x y". A tab does not split:
    // it stays in the keyword, which is then unknown.
    const std::size_t space = line.find(' ');
    // Without a blank the keyword is the whole line, as with CREATE. The view points into `line`
    // and lasts only until the next ReadLine.
    const std::string_view keyword = std::string_view(line).substr(0, space);
    const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
    int field = 0;
    while (field < static_cast<int>(Field::kCount) && kKeywords[field] != keyword) ++field;
    if (field == static_cast<int>(Field::kCount)) {
      throw Fatal(AtLine(fileName, lineNumber, Format(kUnknownKeyword, EscapedInput(keyword))));
    }
    const Field f = static_cast<Field>(field);
    if (f == Field::kName) {
      if (inRecord)
        throw Fatal(
            AtLine(fileName, record.firstLine, Format(kNoCreate, EscapedInput(record.tile.name))));
      if (value.empty()) throw Fatal(AtLine(fileName, lineNumber, kEmptyName));
      // Clears the seen flags and replaces the tile that FinishRecord moved out, so nothing
      // carries over from the record before.
      record = OpenRecord{};
      record.tile.name = value;
      record.firstLine = lineNumber;
      record.seen[field] = true;
      inRecord = true;
      continue;
    }
    if (!inRecord) {
      throw Fatal(AtLine(fileName, lineNumber, Format(kOutsideRecord, EscapedInput(keyword))));
    }
    if (record.seen[field]) {
      throw Fatal(AtLine(fileName, lineNumber,
                         Format(kRepeated, EscapedInput(keyword), EscapedInput(record.tile.name))));
    }
    record.seen[field] = true;
    if (SetField(fileName, lineNumber, f, keyword, value, record, tiles)) inRecord = false;
  }
  // Comes before the check for an open record; otherwise a read that broke off halfway would be
  // reported as a missing CREATE.
  CheckRead(fileName, in);
  if (inRecord)
    throw Fatal(
        AtLine(fileName, record.firstLine, Format(kNoCreate, EscapedInput(record.tile.name))));
  return tiles;
}

TileList ReadTileSetFile(const std::string& path) {
  TextInput in(path, kTileSetFile);
  return ParseTileSet(path, in);
}

SeedPlacement ParseSeed(const std::string& fileName, std::istream& in) {
  SeedPlacement seed;
  std::string line;
  const bool named = ReadLine(in, seed.tileSetName);
  if (!named || !ReadLine(in, line)) {
    CheckRead(fileName, in);
    throw Fatal(AtLine(fileName, named ? 2 : 1, kNoSeedLine));
  }
  // The name is everything before the last two words, so a name with blanks
  // survives; the words are separated by blanks or tabs.
  const auto lastWord = [](std::string_view text, std::string_view& rest) {
    const std::size_t end = text.find_last_not_of(" \t");
    if (end == std::string_view::npos) return std::string_view();
    // text[end] is not a blank, so this finds the blank just before the last word, or none when
    // the word starts the text.
    const std::size_t begin = text.find_last_of(" \t", end);
    const std::size_t start = begin == std::string_view::npos ? 0 : begin + 1;
    rest = text.substr(0, start);
    return text.substr(start, end + 1 - start);
  };
  std::string_view rest;
  // "my seed 0 1" gives y "1" and leaves "my seed 0 ", then gives x "0" and leaves "my seed ". The
  // lambda takes its text by value, so `rest` can be both input and output.
  const std::string_view yText = lastWord(line, rest);
  const std::string_view xText = lastWord(rest, rest);
  const std::size_t nameEnd = rest.find_last_not_of(" \t");
  const std::size_t nameBegin = rest.find_first_not_of(" \t");
  // With fewer than three words nothing is left for the name, so "0 1" is refused here although
  // both numbers are good. Past this check nameBegin is valid too.
  if (nameEnd == std::string_view::npos ||
      !ParseWholeNumber(xText, -kSeedCoordinateLimit, kSeedCoordinateLimit, seed.x) ||
      !ParseWholeNumber(yText, -kSeedCoordinateLimit, kSeedCoordinateLimit, seed.y)) {
    throw Fatal(AtLine(fileName, 2, Format(kBadSeedLine, EscapedInput(line))));
  }
  // Has to be copied before the loop below, since `rest` points into `line` and the next ReadLine
  // overwrites it.
  seed.tileName = std::string(rest.substr(nameBegin, nameEnd + 1 - nameBegin));
  std::size_t lineNumber = 2;
  while (ReadLine(in, line)) {
    ++lineNumber;
    if (!IsBlank(line))
      throw Fatal(AtLine(fileName, lineNumber, Format(kExtraSeedLine, EscapedInput(line))));
  }
  CheckRead(fileName, in);
  return seed;
}

std::string SeedNamesOtherTileSet(const SeedPlacement& seed, const std::string& seedFile,
                                  const std::string& tileSetFile) {
  const std::string& named = seed.tileSetName;
  // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path is returned.
  const auto lastPart = [](const std::string& path) { return path.substr(path.rfind('/') + 1); };
  const std::size_t slash = seedFile.rfind('/');
  // The seed file's folder can only be put before a relative name, and only when the seed path has
  // a folder part.
  const bool besideSeed = !named.empty() && named.front() != '/' && slash != std::string::npos;
  // Equal last parts settle it without the named file having to exist, as for a name written
  // relative to another folder. Beside "d/seed.txt" the name "t.txt" is tried as "d/t.txt".
  if (lastPart(named) == lastPart(tileSetFile) || SameFile(named, tileSetFile) ||
      (besideSeed && SameFile(seedFile.substr(0, slash + 1) + named, tileSetFile))) {
    return "";
  }
  return Format(kOtherTileSet, EscapedInput(seedFile), EscapedInput(named),
                EscapedInput(tileSetFile));
}

SeedPlacement ReadSeedFile(const std::string& path) {
  TextInput in(path, kSeedFile);
  return ParseSeed(path, in);
}

}  // namespace brickweave
