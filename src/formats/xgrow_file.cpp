/*
 * Reads xgrow's .tiles files into an ImportedTileSet and writes a KineticExport as such a file.
 * Reading has two stages: XgrowReader first goes through the whole text and keeps words, counts
 * and joins with their line numbers, since sections may come in different orders; it then checks
 * them against each other, builds a BindingTileSet and converts that to tiles. Writing assumes
 * that CheckXgrowBoard has accepted the export, as FormatXgrowTiles repeats none of its checks.
 * Tile and binding type numbers count from 1 in the file, and tile indices from 0 in the results.
 */
#include "formats/xgrow_file.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "support/fatal.h"
#include "support/whole_number.h"
#include "tiles/tile_set_reader.h"

namespace brickweave {
namespace {

// The kinetic parameters beside the threshold model: Gmc a little below T
// times Gse (19 at temperature 2) keeps a kinetic run near temperature T
// too, should T be dropped.
constexpr std::int64_t kGse = 10;

// Parameters that shape a kinetic run, its display or its output files but
// not which tiles an abstract growth places.
const std::set<std::string_view> kKineticParameters = {
    "block",      "rand",          "k",           "Gmc",        "Gse",
    "Gmch",       "Gseh",          "Ghyd",        "Gas",        "Gam",
    "Gae",        "Gah",           "Gao",         "Gfc",        "fission",
    "no_fission", "chunk_fission", "update_rate", "untiltiles", "untilmismatches",
    "untiltime",  "untilevents",   "emax",        "smax",       "datafile",
    "arrayfile",  "exportfile",    "pause"};

// Strengths are kept as std::int32_t, and the same bound serves for counts and for tile and
// binding type numbers, so the narrowing casts further down cannot lose anything.
constexpr std::int64_t kStrengthLimit = std::numeric_limits<std::int32_t>::max();

// The places in these texts are all strings, so numbers go through std::to_string before Format.
// Each text brings its own prefix and line end, unlike the messages passed to Fail.
constexpr const char* kBoardTooLarge =
    "Error:  %s: the assembly with its margin needs a board of %s x %s cells, and xgrow's board "
    "is at most %s cells a side; ask for fewer -values, or write it with -rgrow\n";
constexpr const char* kSeveralSeeds =
    "Error:  %s: the tile set grows from %s seed tiles together, and an xgrow file holds one; "
    "write it with -rgrow\n";
constexpr const char* kDoubleApart =
    "Error:  %s: tiles %s and %s are the halves of a double tile whose sides between them have "
    "other binding types, and xgrow refuses such a double tile; write it with -rgrow\n";
constexpr const char* kSeedSecondHalf =
    "Error:  %s: the seed, tile %s, is the %s half of a double tile, which xgrow does not place "
    "as one; write it with -rgrow\n";
constexpr const char* kUnknownParameter =
    "Warning:  %s: parameter '%s' means nothing to an abstract growth and is ignored\n";

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // Text of nothing but blanks gives an empty view. Otherwise the result points into the text
  // passed in and lives no longer than that.
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool ParseWhole(std::string_view text, std::int64_t low, std::int64_t high, std::int64_t& value) {
  return ParseWholeNumber(text, low, high, value);
}

// A whole number that may be written as a decimal ("2" or "2.0").
bool ParseStrength(std::string_view text, std::int64_t& value) {
  // Plain digits are settled here; only other spellings, such as "2.0", go through floating point.
  if (ParseWhole(text, 0, kStrengthLimit, value)) return true;
  double real = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, real);
  // Written as !(real >= 0), the test refuses not-a-number as well as negative values. The limit
  // has to be checked before the cast below, which is undefined for a value out of range. "2.0"
  // equals its floor and passes; "1.5" does not.
  if (error != std::errc() || ptr != end || text.empty() || !(real >= 0) ||
      real > static_cast<double>(kStrengthLimit) || real != std::floor(real)) {
    return false;
  }
  value = static_cast<std::int64_t>(real);
  return true;
}

// The characters that may stand in an edge or a list entry. Brackets end a word, so "{1 2 3 4}"
// needs no blank before the brace; a comma is part of the word.
bool IsWordCharacter(char c) {
  return c != ' ' && c != '\t' && c != '{' && c != '}' && c != '[' && c != ']' && c != '(' &&
         c != ')' && c != '=';
}

// A word of a block with the line it stands on.
struct Word {
  std::string text;
  std::size_t line = 0;
};

// A tile as written. Its edges stay words, because the binding type names and counts they refer to
// may come later in the file.
struct RawTile {
  std::vector<Word> edges;
  std::string colour;
  std::string name;
  std::size_t line = 0;
  bool neverAttaches = false;  // [0]: no such tile in the solution
};

// xgrow's board: "size=" kept within 32 to 4096 and rounded up to a power of
// two, 256 when not given.
constexpr std::int64_t kDefaultBoard = 256;
// Both bounds are powers of two, so rounding up after clamping cannot pass the upper one.
constexpr std::int64_t kSmallestBoard = 32;
constexpr std::int64_t kLargestBoard = 4096;
// The seed where a file names none: tile 1 at row 250, column 250, halved
// while off the board, as xgrow places it.
constexpr std::int64_t kDefaultSeedPlace = 250;

// Reads one file, once: Read uses up the stream and moves the warnings out. The position is shared
// state: line_ holds the current line, content_ and comment_ are views into it, and position_ is
// an index into content_ that the small helpers move forward. The file name and the stream are
// held by reference and must outlive the reader.
class XgrowReader {
 public:
  XgrowReader(const std::string& fileName, std::istream& in, std::int32_t temperature)
      : fileName_(fileName), in_(in), temperature_(temperature) {}

  ImportedTileSet Read();

 private:
  void ReadSeed(std::string_view word, std::string_view value);
  void ReadDoubleTile(std::string_view word, std::string_view key, std::string_view value);
  // The steps of Read, in order.
  void ReadKeys();
  void ReadKey(int id, std::string_view keyText);
  std::int64_t CheckedBindingTypes(std::size_t lastLine) const;
  BindingTileSet MakeSet(std::int64_t bindingTypes) const;
  void AddJoins(std::int64_t bindingTypes, BindingTileSet& set) const;
  void ReadDoubles(const BindingTileSet& set, std::size_t lastLine,
                   ImportedTileSet& imported) const;
  void WarnOfTheSeed(std::int64_t board, std::int64_t askedRow, std::int64_t askedColumn);

  // Adds the place and the line end, so messages are passed without either.
  [[noreturn]] void Fail(std::size_t line, const std::string& message) const {
    throw Fatal(AtLine(fileName_, line, message + "\n"));
  }
  std::string Here(std::size_t line) const { return FileLine(fileName_, line); }

  // The next line, split at its first "%" into content and comment.
  bool NextLine() {
    if (!std::getline(in_, line_)) return false;
    if (in_.bad()) throw Fatal("Error:  Failed to read the file '" + fileName_ + "'\n");
    // Drops the carriage return of files with Windows line ends, which would otherwise become part
    // of the last word or of a tile's name.
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    ++lineNumber_;
    const std::size_t percent = line_.find('%');
    // Both views point into line_ and go stale with the next getline. Whatever must outlast the
    // line is copied into a string, as ReadWord does. Without a "%" the length is npos and the
    // content is the whole line.
    content_ = std::string_view(line_).substr(0, percent);
    comment_ = percent == std::string::npos ? std::string_view()
                                            : std::string_view(line_).substr(percent + 1);
    position_ = 0;
    tilesStartedOnLine_ = 0;
    return true;
  }
  // Skips blanks, across lines; false at the end of the file.
  bool SkipSpace() {
    // After true, content_[position_] is a character that is not blank, which callers read without
    // a further check. Since content_ ends before the "%", comments inside a block are passed over
    // as well.
    for (;;) {
      while (position_ < content_.size() &&
             (content_[position_] == ' ' || content_[position_] == '\t')) {
        ++position_;
      }
      if (position_ < content_.size()) return true;
      if (!NextLine()) return false;
    }
  }
  // The character that opens a block after "key=", which may stand on a
  // later line.
  void ExpectOpening(std::string_view key, std::size_t keyLine) {
    // A file that ends too soon is reported at the key, the last useful place; a wrong character
    // is reported where it stands.
    if (!SkipSpace()) Fail(keyLine, "the file ends before the '{' of '" + std::string(key) + "='");
    if (content_[position_] != '{') {
      Fail(lineNumber_, "'" + std::string(key) + "=' is followed by a list in braces, not '" +
                            EscapedInput(content_.substr(position_)) + "'");
    }
    ++position_;
  }
  std::string ReadWord() {
    // Gives an empty word, and does not move, when the position is at a bracket or "=". The
    // callers test IsWordCharacter first, as their loops would not advance otherwise.
    const std::size_t start = position_;
    while (position_ < content_.size() && IsWordCharacter(content_[position_])) ++position_;
    return std::string(content_.substr(start, position_ - start));
  }
  // The words of "{ ... }" up to its closing brace.
  std::vector<Word> ReadList(std::string_view key, std::size_t keyLine) {
    ExpectOpening(key, keyLine);
    std::vector<Word> words;
    for (;;) {
      if (!SkipSpace()) Unclosed(key, keyLine);
      const char c = content_[position_];
      if (c == '}') {
        ++position_;
        return words;
      }
      // Also catches a forgotten closing brace: in "{ 1 1" followed by a line "T=2", the T is
      // taken as a word and the "=" is refused here.
      if (!IsWordCharacter(c)) {
        Fail(lineNumber_, "'" + EscapedInput(std::string_view(&c, 1)) + "' inside '" +
                              std::string(key) + "={...}'");
      }
      words.push_back({ReadWord(), lineNumber_});
    }
  }
  // The error stands at the last line read, and the text names the line where the block was
  // opened, which is where to look for the missing brace.
  [[noreturn]] void Unclosed(std::string_view key, std::size_t keyLine) {
    Fail(lineNumber_, "the file ends inside '" + std::string(key) + "={' opened on line " +
                          std::to_string(keyLine) + " (no closing '}')");
  }
  // The text up to `close` after a tile's [stoichiometry] or (colour).
  std::string ReadEnclosed(char close) {
    // Expects the position on the opening character and leaves it behind the closing one, which
    // must follow on the same line. "[ 0 ]" gives "0". A "%" in between ends the content, so the
    // closing character after it is not found.
    ++position_;
    const std::size_t end = content_.find(close, position_);
    if (end == std::string_view::npos) {
      Fail(lineNumber_, std::string("no closing '") + close + "' on this line");
    }
    std::string text(Trim(content_.substr(position_, end - position_)));
    position_ = end + 1;
    return text;
  }
  void ReadTiles(std::size_t keyLine);
  void ReadParameters();
  void ReadParameter(std::string_view word);
  void ReadJoin();
  // Marks a section as read; a second one is an error.
  void Once(std::string_view key, std::size_t& line) {
    // Line numbers start at 1, so 0 means that the section has not been seen. The same fields
    // later tell whether a section was given at all.
    if (line != 0) {
      Fail(lineNumber_, "'" + std::string(key) + "' is given twice (first on line " +
                            std::to_string(line) + ")");
    }
    line = lineNumber_;
  }
  std::uint32_t ResolveEdge(const Word& word, std::int64_t bindingTypes,
                            const std::unordered_map<std::string, std::uint32_t>& byName) const;

  const std::string& fileName_;
  std::istream& in_;
  std::int32_t temperature_;
  std::string line_;
  std::string_view content_;
  std::string_view comment_;
  std::size_t position_ = 0;
  std::size_t lineNumber_ = 0;
  // Counts the tiles opened on the current line, so that its comment names only the first of them;
  // NextLine sets it back to 0.
  std::size_t tilesStartedOnLine_ = 0;

  // Empty when the file does not give the count, which differs from a count of 0: only a given
  // count is compared with the lists.
  std::optional<std::int64_t> tileTypes_;
  std::optional<std::int64_t> bindingTypes_;
  std::size_t tileTypesLine_ = 0;
  std::size_t bindingTypesLine_ = 0;
  std::size_t namesLine_ = 0;
  std::size_t tilesLine_ = 0;
  std::size_t tilesEndLine_ = 0;
  std::size_t strengthsLine_ = 0;
  std::size_t seedLine_ = 0;
  std::vector<Word> names_;
  std::vector<Word> strengths_;
  std::vector<RawTile> tiles_;
  // Kept in the order of the file, because the last join of a pair is the one that counts.
  std::vector<GlueJoin> joins_;
  // Meaningful only once seedLine_ is set or Read has filled in the default place.
  std::int64_t seedRow_ = 0;
  std::int64_t seedColumn_ = 0;
  std::int64_t seedType_ = 0;
  std::int64_t boardSize_ = kDefaultBoard;
  // doubletile=A,B (B east of A) and vdoubletile=A,B (B south of A), by
  // tile number, with their lines.
  struct DoublePair {
    // Numbers as in the file, from 1; ReadDoubles checks them and turns them into indices.
    std::int64_t first = 0;
    std::int64_t second = 0;
    bool vertical = false;
    std::size_t line = 0;
  };
  std::vector<DoublePair> doubles_;
  // Filled while reading, in the order of the file. WarnOfTheSeed adds to it last, before Read
  // moves it into the result.
  std::vector<std::string> warnings_;
};

// Reads the whole block of tiles. The four edges of a tile may run over several lines, but what
// follows its closing brace must stand on the line of that brace.
void XgrowReader::ReadTiles(std::size_t keyLine) {
  ExpectOpening("tile edges", keyLine);
  for (;;) {
    if (!SkipSpace()) Unclosed("tile edges", keyLine);
    const char c = content_[position_];
    if (c == '}') {
      ++position_;
      tilesEndLine_ = lineNumber_;
      return;
    }
    if (c != '{') {
      Fail(lineNumber_,
           "a tile is written {N E S W}, not '" + EscapedInput(content_.substr(position_)) + "'");
    }
    ++position_;
    RawTile tile;
    // The line of the opening brace, used for errors about the tile as a whole; each edge word
    // carries its own line besides.
    tile.line = lineNumber_;
    // The comment of the line names the first tile that starts on it.
    if (tilesStartedOnLine_++ == 0 && !comment_.empty()) {
      // Taken now, before the edges, since edges that continue on the next line would replace
      // comment_. A <name> after the tile still overrides it.
      std::string_view name = comment_;
      // Exactly one blank is dropped, the one FormatXgrowTiles writes after "%": "% SEED" names
      // the tile SEED, and further blanks stay part of the name.
      if (name[0] == ' ') name.remove_prefix(1);
      tile.name = std::string(name);
    }
    for (;;) {
      if (!SkipSpace()) Unclosed("tile edges", keyLine);
      const char d = content_[position_];
      if (d == '}') {
        ++position_;
        break;
      }
      if (!IsWordCharacter(d))
        Fail(lineNumber_, "'" + EscapedInput(std::string_view(&d, 1)) + "' inside a tile's edges");
      tile.edges.push_back({ReadWord(), lineNumber_});
    }
    // The loop above collects words up to the brace without counting, so both too few and too many
    // edges end here.
    if (tile.edges.size() != 4) {
      Fail(tile.line, "a tile has four edges, N E S W, not " + std::to_string(tile.edges.size()));
    }
    // [stoichiometry] and (colour) may follow on the same line.
    for (;;) {
      // SkipSpace would not do here: it moves on to the next line, while these additions belong to
      // the line of the closing brace.
      while (position_ < content_.size() &&
             (content_[position_] == ' ' || content_[position_] == '\t')) {
        ++position_;
      }
      if (position_ >= content_.size()) break;
      if (content_[position_] == '[') {
        // A stoichiometry of 0 keeps the tile out of the solution; another
        // value only weighs a kinetic run.
        const std::string stoic = ReadEnclosed(']');
        // Starts at 1, so a stoichiometry that cannot be read leaves the tile an ordinary one.
        double value = 1;
        const auto [ptr, error] = std::from_chars(stoic.data(), stoic.data() + stoic.size(), value);
        // "[0]" and "[0.0]" mark the tile. Text after the number is not looked at.
        if (error == std::errc() && ptr != stoic.data() && value == 0) tile.neverAttaches = true;
      } else if (content_[position_] == '(') {
        tile.colour = ReadEnclosed(')');
      } else if (content_[position_] == '<') {
        // <name> names the tile, as a comment does.
        tile.name = ReadEnclosed('>');
      } else {
        // Left to the outer loop, which accepts another "{" or the closing "}" and refuses
        // anything else.
        break;
      }
    }
    tiles_.push_back(std::move(tile));
  }
}

// Expects the position on the "g" of "g(" and leaves it behind the strength. For "g(1,2)=1" it
// finds the bracket, the equals sign and the comma first, then reads i between "g(" and the comma,
// and j between the comma and the bracket.
void XgrowReader::ReadJoin() {
  // g(i,j)=s
  const std::size_t close = content_.find(')', position_);
  const std::size_t equals = close == std::string_view::npos ? close : content_.find('=', close);
  const std::size_t comma = content_.find(',', position_);
  // With an equals sign the word ends at the next blank after it. Without one it runs to the end
  // of the content, just to be quoted in the error.
  std::size_t end = equals == std::string_view::npos ? content_.size() : equals + 1;
  while (end < content_.size() && content_[end] != ' ' && content_[end] != '\t') ++end;
  const std::string_view whole = content_.substr(position_, end - position_);
  std::int64_t a = 0;
  std::int64_t b = 0;
  std::int64_t strength = 0;
  // The equals sign must follow the bracket directly, and the comma must come before the bracket;
  // a comma found later in the line belongs to something else.
  const bool shaped = close != std::string_view::npos && equals == close + 1 &&
                      comma != std::string_view::npos && comma < close;
  // The order of the conditions matters: the lengths of the pieces make sense only when the join
  // has the right shape, so that is tested first. Trim lets blanks stand around the numbers, as in
  // "g( 1 , 2 )=1".
  if (!shaped ||
      !ParseWhole(Trim(content_.substr(position_ + 2, comma - position_ - 2)), 1, kStrengthLimit,
                  a) ||
      !ParseWhole(Trim(content_.substr(comma + 1, close - comma - 1)), 1, kStrengthLimit, b)) {
    Fail(lineNumber_, "a join is written g(i,j)=s with binding types i and j from 1 on, not '" +
                          EscapedInput(whole) + "'");
  }
  const std::string_view value = content_.substr(equals + 1, end - equals - 1);
  if (!ParseStrength(value, strength)) {
    Fail(lineNumber_, "the strength of '" + EscapedInput(whole) +
                          "' is a whole number from 0 to 2147483647 here; strengths between "
                          "whole numbers are not grown here");
  }
  // Whether types i and j exist is checked in AddJoins, as the number of binding types may not be
  // known yet.
  joins_.push_back({static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b),
                    static_cast<std::int32_t>(strength), lineNumber_});
  position_ = end;
}

// seed=ROW,COLUMN[,TILE]: without a tile number the seed is tile 1.
void XgrowReader::ReadSeed(std::string_view word, std::string_view value) {
  Once("seed", seedLine_);
  const std::size_t first = value.find(',');
  const std::size_t second = first == std::string_view::npos ? first : value.find(',', first + 1);
  // Without a second comma the length is computed from npos and is far too large, which substr
  // cuts to the rest of the text. For "3,4,2" the commas are at 1 and 3, and the column is the one
  // character between them.
  const std::string_view column = first == std::string_view::npos
                                      ? std::string_view()
                                      : value.substr(first + 1, second - first - 1);
  // Set before parsing, so that it stands when no third number is given.
  seedType_ = 1;
  // Negative places and a tile number of 0 pass this test on purpose; the checks below give them
  // clearer messages than the general one.
  if (first == std::string_view::npos ||
      !ParseWhole(value.substr(0, first), -kSeedCoordinateLimit, kSeedCoordinateLimit, seedRow_) ||
      !ParseWhole(column, -kSeedCoordinateLimit, kSeedCoordinateLimit, seedColumn_) ||
      (second != std::string_view::npos &&
       !ParseWhole(value.substr(second + 1), 0, kStrengthLimit, seedType_))) {
    Fail(lineNumber_, "the seed is written seed=ROW,COLUMN,TILE with whole numbers, not '" +
                          EscapedInput(word) + "'");
  }
  if (seedRow_ < 0 || seedColumn_ < 0) {
    Fail(lineNumber_,
         "the seed's row and column count from 0 at the board's north-west "
         "corner, not '" +
             EscapedInput(word) + "'");
  }
  if (seedType_ == 0) {
    Fail(lineNumber_, "the seed tile is numbered from 1 (tile 0 is the empty cell), in '" +
                          EscapedInput(word) + "'");
  }
}

// Double tiles are two tile types that attach as one, covering two cells.
void XgrowReader::ReadDoubleTile(std::string_view word, std::string_view key,
                                 std::string_view value) {
  const std::size_t comma = value.find(',');
  DoublePair pair;
  // ReadParameter calls this for just two keys, so what is not vertical is the horizontal one.
  pair.vertical = key == "vdoubletile";
  pair.line = lineNumber_;
  if (comma == std::string_view::npos ||
      !ParseWhole(value.substr(0, comma), 1, kStrengthLimit, pair.first) ||
      !ParseWhole(value.substr(comma + 1), 1, kStrengthLimit, pair.second)) {
    Fail(lineNumber_, "a double tile is written " + std::string(key) +
                          "=A,B with two tile numbers from 1, not '" + EscapedInput(word) + "'");
  }
  // That the tiles exist is checked in ReadDoubles, since this parameter may stand before the
  // tiles.
  doubles_.push_back(pair);
}

// Handles one blank-separated word. The tests go from special keys to the general set, and their
// order matters where a key is in both. A wrong form of seed, size or a double tile is an error;
// the rest at most adds a warning.
void XgrowReader::ReadParameter(std::string_view word) {
  const std::size_t equals = word.find('=');
  // A word without "=", such as no_fission, is all key and has an empty value.
  const std::string_view key = word.substr(0, equals);
  const std::string_view value =
      equals == std::string_view::npos ? std::string_view() : word.substr(equals + 1);
  if (key == "seed") {
    ReadSeed(word, value);
    return;
  }
  if (key == "size") {
    std::int64_t size = 0;
    if (!ParseWhole(value, 0, kStrengthLimit, size)) {
      Fail(lineNumber_,
           "the board is written size=N with a whole number, not '" + EscapedInput(word) + "'");
    }
    // Stored as written, 0 included: Read brings it into range, and the warning about a moved seed
    // quotes the number from the file. A later size= replaces an earlier one.
    boardSize_ = size;
    return;
  }
  if (key == "doubletile" || key == "vdoubletile") {
    ReadDoubleTile(word, key, value);
    return;
  }
  if (key == "testing") {
    warnings_.push_back("Warning:  " + Here(lineNumber_) +
                        ": 'testing' makes xgrow run its own tests instead of growing the tiles; "
                        "they are grown here as without it\n");
    return;
  }
  // Must come before the lookup in kKineticParameters, which holds smax and emax too and would
  // pass over them in silence.
  if (key == "smax" || key == "emax" || key == "tmax") {
    warnings_.push_back("Warning:  " + Here(lineNumber_) + ": '" + EscapedInput(word) +
                        "' stops xgrow's growth early; it is grown here until nothing more "
                        "attaches\n");
    return;
  }
  if (key == "stoic") {
    // stoic=N[S]: xgrow refuses 0 here, and any other value only weighs a
    // kinetic run.
    return;
  }
  if (key == "T") {
    std::int64_t t = 0;
    // A T that is no whole number is treated like another temperature: both give the warning, and
    // the temperature passed to the reader is used.
    if (!ParseWhole(value, 0, kStrengthLimit, t) || t != temperature_) {
      warnings_.push_back("Warning:  " + Here(lineNumber_) + ": T=" + EscapedInput(value) +
                          ", but the tile set is grown at temperature " +
                          std::to_string(temperature_) + " (-temperature)\n");
    }
    return;
  }
  if (kKineticParameters.count(key) == 0) {
    warnings_.push_back(Format(kUnknownParameter, Here(lineNumber_), EscapedInput(key)));
  }
}

// Takes the rest of the current line, so a section key that follows a parameter on the same line
// is not recognised as one.
void XgrowReader::ReadParameters() {
  for (;;) {
    while (position_ < content_.size() &&
           (content_[position_] == ' ' || content_[position_] == '\t')) {
      ++position_;
    }
    if (position_ >= content_.size()) return;
    // Joins are split off before the words are, because blanks may stand inside their brackets.
    if (content_.substr(position_).starts_with("g(")) {
      ReadJoin();
      continue;
    }
    std::size_t end = position_;
    while (end < content_.size() && content_[end] != ' ' && content_[end] != '\t') ++end;
    const std::string_view word = content_.substr(position_, end - position_);
    // Moved on before the word is handled; ReadParameter does not use the position.
    position_ = end;
    ReadParameter(word);
  }
}

// Turns an edge word into a binding type number, 0 being no glue. A whole number is tried first,
// so an edge "3" means type 3 even when some type has the name 3.
std::uint32_t XgrowReader::ResolveEdge(
    const Word& word, std::int64_t bindingTypes,
    const std::unordered_map<std::string, std::uint32_t>& byName) const {
  std::int64_t number = 0;
  if (ParseWhole(word.text, 0, kStrengthLimit, number)) {
    // The types are numbered from 1, so the count itself is still a valid number.
    if (number > bindingTypes) {
      Fail(word.line, "binding type " + EscapedInput(word.text) + " is beyond the " +
                          std::to_string(bindingTypes) + " binding types");
    }
    return static_cast<std::uint32_t>(number);
  }
  const auto it = byName.find(word.text);
  if (it == byName.end()) {
    Fail(word.line, "'" + EscapedInput(word.text) +
                        "' is neither a binding type number nor one of the binding "
                        "type names");
  }
  return it->second;
}

// The order of the steps matters. The text is read to its end before anything is compared, the
// number of binding types is settled before edges are resolved, and the seed has its final tile
// number before ReadDoubles tests it against the halves.
ImportedTileSet XgrowReader::Read() {
  ReadKeys();
  // The place for errors about things the file does not contain, which have no line of their own.
  const std::size_t lastLine = lineNumber_;
  const std::int64_t bindingTypes = CheckedBindingTypes(lastLine);
  const BindingTileSet set = MakeSet(bindingTypes);
  // The board, and the seed on it as xgrow puts it: halved while off it.
  std::int64_t board = std::clamp(boardSize_, kSmallestBoard, kLargestBoard);
  // A size of 100 gives a board of 128, a size of 10 is raised to 32, and 5000 is cut to 4096.
  board = static_cast<std::int64_t>(std::bit_ceil(static_cast<std::uint64_t>(board)));
  // Here rather than in the field initialisers, so that seedLine_ alone tells a default seed from
  // one in the file.
  if (seedLine_ == 0) {
    seedRow_ = kDefaultSeedPlace;
    seedColumn_ = kDefaultSeedPlace;
    seedType_ = 1;
  }
  // Kept so that WarnOfTheSeed can tell whether the seed was moved. Row and column are halved
  // independently: on a board of 32, the default of 250 becomes 125, 62 and then 31.
  const std::int64_t askedRow = seedRow_;
  const std::int64_t askedColumn = seedColumn_;
  while (seedRow_ >= board) seedRow_ /= 2;
  while (seedColumn_ >= board) seedColumn_ /= 2;
  // Also refuses an empty list of tiles, as even the default seed is tile 1 of none. After this
  // the seed's number can be used as an index into the tiles.
  if (seedType_ > static_cast<std::int64_t>(set.tiles.size())) {
    Fail(seedLine_ != 0 ? seedLine_ : lastLine,
         (seedLine_ != 0 ? "the seed is tile " : "the default seed (no seed=) is tile ") +
             std::to_string(seedType_) + ", but there are " + std::to_string(set.tiles.size()) +
             " tiles");
  }

  ImportedTileSet imported;
  ReadDoubles(set, lastLine, imported);
  // Either half of a double tile may attach by its own sides in xgrow, unlike the rule set for
  // files of rgrow.
  imported.binding = DoubleBinding::kEachHalf;
  try {
    imported.tiles = FromBindingTiles(set);
  } catch (const BindingTileError& error) {
    // The last character of the message, its line end, is dropped because Fail adds one.
    Fail(error.where, error.message.substr(0, error.message.size() - 1));
  }
  imported.hasSeed = true;
  imported.seedName = imported.tiles[static_cast<std::size_t>(seedType_ - 1)].name;
  imported.seedRow = seedRow_;
  imported.seedColumn = seedColumn_;
  imported.seeds.push_back({static_cast<std::size_t>(seedType_ - 1), seedRow_, seedColumn_});
  imported.hasBoard = true;
  imported.firstRow = 0;
  // The whole board can be used, from 0 to its size less 1; there is no border as on rgrow's
  // square board.
  imported.lastRow = board - 1;
  imported.firstColumn = 0;
  imported.lastColumn = board - 1;
  bool anyNever = false;
  for (const RawTile& raw : tiles_) anyNever = anyNever || raw.neverAttaches;
  // seedOnly stays empty when no tile is marked [0]; otherwise it has one entry for each tile, in
  // the order of the tiles.
  if (anyNever) {
    for (const RawTile& raw : tiles_) imported.seedOnly.push_back(raw.neverAttaches);
  }
  // Has to run before the warnings are moved out in the next statement.
  WarnOfTheSeed(board, askedRow, askedColumn);
  imported.warnings = std::move(warnings_);
  return imported;
}

void XgrowReader::ReadKeys() {
  // Keys are matched at the start of a line; "key=" may be spaced.
  struct Key {
    std::string_view text;
    int id;
  };
  // The position in this table must equal the id, since the call of ReadKey below looks up the
  // text by id.
  constexpr Key kKeys[] = {{"num tile types", 0},
                           {"num binding types", 1},
                           {"binding type names", 2},
                           {"tile edges", 3},
                           {"binding strengths", 4}};
  // ReadKey may itself read on over many lines. The inner loop then continues behind the closing
  // brace, on whatever line that is.
  while (NextLine()) {
    for (;;) {
      while (position_ < content_.size() &&
             (content_[position_] == ' ' || content_[position_] == '\t')) {
        ++position_;
      }
      if (position_ >= content_.size()) break;
      const std::string_view rest = content_.substr(position_);
      // A heading that describes the format and holds no data. Without this test its words would
      // be taken for parameters and give warnings.
      if (rest.starts_with("tile edges matches")) break;
      int id = -1;
      std::size_t after = 0;
      for (const Key& key : kKeys) {
        if (!rest.starts_with(key.text)) continue;
        std::size_t p = key.text.size();
        while (p < rest.size() && (rest[p] == ' ' || rest[p] == '\t')) ++p;
        // Only a key with its "=" counts, with blanks allowed before it: "num tile types =5" is
        // accepted.
        if (p < rest.size() && rest[p] == '=') {
          id = key.id;
          after = p + 1;
          break;
        }
      }
      // Not a section, so the rest of the line holds parameters.
      if (id < 0) {
        ReadParameters();
        break;
      }
      position_ += after;
      ReadKey(id, kKeys[id].text);
    }
  }
}

void XgrowReader::ReadKey(int id, std::string_view keyText) {
  // Remembered because reading a list moves lineNumber_ on, and errors should name the line of the
  // key.
  const std::size_t keyLine = lineNumber_;
  if (id <= 1) {
    std::int64_t count = 0;
    std::size_t end = position_;
    while (end < content_.size() && content_[end] != ' ' && content_[end] != '\t') ++end;
    const std::string_view value = Trim(content_.substr(position_, end - position_));
    if (!ParseWhole(value, 0, kStrengthLimit, count)) {
      Fail(keyLine, "'" + std::string(keyText) + "=' needs a whole number from 0 to " +
                        std::to_string(kStrengthLimit) + ", not '" + EscapedInput(value) + "'");
    }
    // Both branches are fields of the same type, so the choice yields a reference and Once records
    // the line in the right one.
    Once(keyText, id == 0 ? tileTypesLine_ : bindingTypesLine_);
    (id == 0 ? tileTypes_ : bindingTypes_) = count;
    position_ = end;
  } else if (id == 2) {
    // Called before the list is read: Once stores the current line, which afterwards would be that
    // of the closing brace.
    Once(keyText, namesLine_);
    names_ = ReadList(keyText, keyLine);
  } else if (id == 3) {
    Once(keyText, tilesLine_);
    ReadTiles(keyLine);
  } else {
    Once(keyText, strengthsLine_);
    strengths_ = ReadList(keyText, keyLine);
  }
}

std::int64_t XgrowReader::CheckedBindingTypes(std::size_t lastLine) const {
  // The counts, and the binding types they number.
  if (tilesLine_ == 0) Fail(lastLine, "no 'tile edges={...}': the file lists no tiles");
  // Compared only when the file gives a count, and reported at the end of the list, where the
  // number of tiles is known.
  if (tileTypes_ && *tileTypes_ != static_cast<std::int64_t>(tiles_.size())) {
    Fail(tilesEndLine_, "'tile edges' lists " + std::to_string(tiles_.size()) +
                            " tiles, but 'num tile types=" + std::to_string(*tileTypes_) +
                            "' (line " + std::to_string(tileTypesLine_) + ")");
  }
  // Without "num binding types" the list of strengths decides, then the list of names. Three names
  // and no strengths make three types; neither list makes none, and edges can then only be 0.
  const std::int64_t bindingTypes = bindingTypes_.value_or(
      static_cast<std::int64_t>(strengths_.empty() ? names_.size() : strengths_.size()));
  // A given list must have exactly this length, empty lists included. MakeSet uses the type number
  // as an index into both lists and relies on it.
  if (strengthsLine_ != 0 && static_cast<std::int64_t>(strengths_.size()) != bindingTypes) {
    Fail(strengthsLine_, "'binding strengths' lists " + std::to_string(strengths_.size()) +
                             " strengths for " + std::to_string(bindingTypes) + " binding types");
  }
  if (namesLine_ != 0 && static_cast<std::int64_t>(names_.size()) != bindingTypes) {
    Fail(namesLine_, "'binding type names' lists " + std::to_string(names_.size()) + " names for " +
                         std::to_string(bindingTypes) + " binding types");
  }
  return bindingTypes;
}

// Builds the types first, then applies the joins, then resolves the edges of the tiles. It
// requires a count that has passed CheckedBindingTypes.
BindingTileSet XgrowReader::MakeSet(std::int64_t bindingTypes) const {
  BindingTileSet set;
  // Number 0, no glue, goes in first, so that the index in types equals the number used in the
  // file.
  set.types.push_back({"0", 0, kNoGlue, 0});
  std::unordered_map<std::string, std::uint32_t> byName;
  for (std::int64_t i = 0; i < bindingTypes; ++i) {
    BindingType type;
    std::int64_t strength = 0;
    // Without "binding strengths" every type starts at 0, as in xgrow, and
    // may get its strength from g(i,i).
    if (strengthsLine_ != 0) {
      if (!ParseStrength(strengths_[i].text, strength)) {
        Fail(strengths_[i].line,
             "binding strength '" + EscapedInput(strengths_[i].text) +
                 "' is not a whole number from 0 to 2147483647; strengths between whole "
                 "numbers are not grown here");
      }
      type.where = strengths_[i].line;
    } else {
      // There is no strength to point at, so errors about the type name the line of the tile
      // count, or else of the tiles.
      type.where = tileTypesLine_ != 0 ? tileTypesLine_ : tilesLine_;
    }
    type.strength = static_cast<std::int32_t>(strength);
    if (!names_.empty()) {
      type.name = names_[i].text;
      // The names count from 1. When a name is given twice, the first type keeps it, as
      // try_emplace does not replace an entry.
      byName.try_emplace(type.name, static_cast<std::uint32_t>(i + 1));
    }
    set.types.push_back(std::move(type));
  }
  AddJoins(bindingTypes, set);
  for (const RawTile& raw : tiles_) {
    BindingTile tile;
    for (int side = 0; side < 4; ++side) {
      tile.edges[side] = ResolveEdge(raw.edges[side], bindingTypes, byName);
    }
    tile.colour = raw.colour;
    tile.name = raw.name;
    tile.where = raw.line;
    set.tiles.push_back(std::move(tile));
  }
  return set;
}

void XgrowReader::AddJoins(std::int64_t bindingTypes, BindingTileSet& set) const {
  // g(i,j) sets the bond of i and j, the last one given counting; for
  // g(i,i) xgrow adds it to the type's own strength.
  std::map<std::pair<std::uint32_t, std::uint32_t>, GlueJoin> lastJoin;
  for (const GlueJoin& join : joins_) {
    if (join.a > bindingTypes || join.b > bindingTypes) {
      Fail(join.where, "g(" + std::to_string(join.a) + "," + std::to_string(join.b) +
                           ") names a binding type beyond the " + std::to_string(bindingTypes));
    }
    // With the smaller number first, g(1,2) and g(2,1) share one entry, and the later of them
    // replaces the earlier. This also folds the two lines that FormatXgrowTiles writes for one
    // join.
    lastJoin[{std::min(join.a, join.b), std::max(join.a, join.b)}] = join;
  }
  for (const auto& [pair, join] : lastJoin) {
    if (join.a != join.b) {
      set.joins.push_back(join);
      continue;
    }
    // Added in 64 bits, since two strengths near the limit would overflow 32. A type of strength 1
    // with g(1,1)=1 ends at 2; of several g(1,1) only the last is added.
    const std::int64_t sum = static_cast<std::int64_t>(set.types[join.a].strength) + join.strength;
    if (sum > kStrengthLimit) {
      Fail(join.where, "binding type " + std::to_string(join.a) +
                           " with g(i,i) added is stronger than 2147483647");
    }
    set.types[join.a].strength = static_cast<std::int32_t>(sum);
    // From here on an error about this type points at the join that gave it its final strength.
    set.types[join.a].where = join.where;
  }
}

// Turns the pairs of the file into DoubleTile entries with indices from 0. Both seedType_ and the
// list of tiles must be final when it is called.
void XgrowReader::ReadDoubles(const BindingTileSet& set, std::size_t lastLine,
                              ImportedTileSet& imported) const {
  // Each half in one double tile, and the sides between the halves alike,
  // as xgrow asks.
  std::vector<bool> isHalf(set.tiles.size(), false);
  for (const DoublePair& pair : doubles_) {
    const char* key = pair.vertical ? "vdoubletile" : "doubletile";
    // The first tile is marked before the second is looked at, so a pair of one tile with itself,
    // such as 2,2, is refused too.
    for (const std::int64_t tile : {pair.first, pair.second}) {
      if (tile > static_cast<std::int64_t>(set.tiles.size())) {
        Fail(pair.line, std::string(key) + "= names tile " + std::to_string(tile) +
                            ", but there are " + std::to_string(set.tiles.size()) + " tiles");
      }
      if (isHalf[static_cast<std::size_t>(tile - 1)]) {
        Fail(pair.line, std::string(key) + "= makes tile " + std::to_string(tile) +
                            " a half of a second double tile");
      }
      isHalf[static_cast<std::size_t>(tile - 1)] = true;
    }
    const BindingTile& first = set.tiles[static_cast<std::size_t>(pair.first - 1)];
    const BindingTile& second = set.tiles[static_cast<std::size_t>(pair.second - 1)];
    const int side = pair.vertical ? kSouth : kEast;
    // The numbers of the binding types must be equal. Two different types joined by a g(i,j) are
    // not enough, even though their sides would bond.
    if (first.edges[side] != second.edges[kOpposite[side]]) {
      Fail(pair.line, std::string(key) + "=" + std::to_string(pair.first) + "," +
                          std::to_string(pair.second) + ": the halves of a double tile meet with " +
                          "the same binding type, and tile " + std::to_string(pair.first) + "'s " +
                          (pair.vertical ? "south" : "east") + " side is " +
                          std::to_string(first.edges[side]) + ", tile " +
                          std::to_string(pair.second) + "'s " + (pair.vertical ? "north" : "west") +
                          " side " + std::to_string(second.edges[kOpposite[side]]));
    }
    imported.doubles.push_back({static_cast<std::uint32_t>(pair.first - 1),
                                static_cast<std::uint32_t>(pair.second - 1), pair.vertical});
  }
  // A separate pass, so that errors in the pairs themselves are reported first. A first half may
  // be the seed; only second halves are refused.
  for (const DoubleTile& pair : imported.doubles) {
    // xgrow moves a seed that is an east half one cell west and puts its
    // west half there, but the east half two cells east of it; a seed that
    // is a south half stops it.
    if (pair.second == static_cast<std::uint32_t>(seedType_ - 1)) {
      Fail(seedLine_ != 0 ? seedLine_ : lastLine,
           "the seed, tile " + std::to_string(seedType_) + ", is the " +
               (pair.vertical ? "south" : "east") +
               " half of a double tile, which xgrow does not place as one; seed its " +
               (pair.vertical ? "north" : "west") + " half, tile " +
               std::to_string(pair.first + 1));
    }
  }
}

void XgrowReader::WarnOfTheSeed(std::int64_t board, std::int64_t askedRow,
                                std::int64_t askedColumn) {
  const std::string boardText = std::to_string(board) + " x " + std::to_string(board);
  // The two warnings exclude each other. A default seed is announced whether or not it had to be
  // moved. A seed from the file is mentioned only when it was moved: with size=64, a seed at
  // 100,10 is grown at 50,10.
  if (seedLine_ == 0) {
    warnings_.push_back("Warning:  " + fileName_ +
                        ": no seed=ROW,COL,TILE; tile 1 is the seed at " +
                        std::to_string(seedRow_) + "," + std::to_string(seedColumn_) +
                        ", where xgrow puts it on its board of " + boardText + "\n");
  } else if (seedRow_ != askedRow || seedColumn_ != askedColumn) {
    warnings_.push_back(
        "Warning:  " + Here(seedLine_) + ": the seed at " + std::to_string(askedRow) + "," +
        std::to_string(askedColumn) + " is off the board of " + boardText +
        " (size=" + std::to_string(boardSize_) +
        ", kept within 32 to 4096 and rounded up to a power of two); it is grown "
        "at " +
        std::to_string(seedRow_) + "," + std::to_string(seedColumn_) + ", where xgrow moves it\n");
  }
}

// Text for a comment, which ends at the line's end.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// xgrow reads a "%" comment into a buffer of 256 bytes and takes what is
// left of a longer line as the file's next words; every comment line written
// stays within kCommentWidth bytes, and a text of one line is cut to fit.
constexpr std::size_t kCommentWidth = 100;
// For comment lines that are not broken into several, those of the tile names and of the list of
// binding types. It stays below the 256 bytes of xgrow's buffer.
constexpr std::size_t kLongestComment = 250;

// The result has at most the given width in bytes, the three dots included; the width must be at
// least 3. Line ends become blanks first, so the text cannot run out of its comment.
std::string CutToFit(std::string text, std::size_t width) {
  text = OneLine(std::move(text));
  if (text.size() > width) {
    text.resize(width - 3);
    text += "...";
  }
  return text;
}

// Appends `text` as "%" comment lines of at most kCommentWidth bytes, broken
// between words (a word too long for a line is cut across lines).
void AppendComment(std::string& out, std::string_view text) {
  // A line of the "%" alone means that nothing has been collected, which is why the code below
  // compares the size with 1.
  std::string line = "%";
  auto flush = [&] {
    out += line;
    out += '\n';
    line = "%";
  };
  std::size_t at = 0;
  while (at < text.size()) {
    // At the last word find gives npos, which the minimum turns into the end of the text.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    std::string_view word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    // The extra 1 is the blank before the word. A line without words is not flushed, so no empty
    // comment lines are written.
    if (line.size() > 1 && line.size() + 1 + word.size() > kCommentWidth) flush();
    // Each piece has at most 98 bytes, as "% " takes two of the 100. A word of 200 bytes gives two
    // full lines, and its last 4 bytes begin a third that further words may join.
    while (word.size() + 2 > kCommentWidth) {
      if (line.size() > 1) flush();
      line += ' ';
      line += word.substr(0, kCommentWidth - 2);
      word.remove_prefix(kCommentWidth - 2);
      flush();
    }
    if (word.empty()) continue;
    line += ' ';
    line += word;
  }
  if (line.size() > 1) flush();
}

// Writes the list on a single line. The items are separated by blanks alone and must not contain
// blanks or braces, or ReadList would split them differently.
void AppendList(std::string& out, const char* key, const std::vector<std::string>& items) {
  out += key;
  out += "={";
  for (const std::string& item : items) {
    out += ' ';
    out += item;
  }
  out += " }\n";
}

}  // namespace

// Refuses what an xgrow file cannot express, before anything is written. Several seeds come first,
// then double tiles, then the size of the board, and the first problem found is the one reported.
void CheckXgrowBoard(const KineticExport& exported, const std::string& path) {
  const BoardPlacement& board = exported.board;
  if (!exported.moreSeeds.empty()) {
    // The first seed is kept apart from moreSeeds, hence the 1 that is added.
    throw Fatal(Format(kSeveralSeeds, path, std::to_string(exported.moreSeeds.size() + 1)));
  }
  for (const DoubleTile& pair : exported.doubles) {
    // Both are indices from 0; the message adds 1 to give the number the tile has in the file.
    if (pair.second == exported.seedTile) {
      throw Fatal(Format(kSeedSecondHalf, path, std::to_string(pair.second + 1),
                         pair.vertical ? "south" : "east"));
    }
    const int side = pair.vertical ? kSouth : kEast;
    // The same comparison as in ReadDoubles, on numbers of binding types, so that a pair accepted
    // here is not refused when the file is read back.
    if (exported.set.tiles[pair.first].edges[side] !=
        exported.set.tiles[pair.second].edges[kOpposite[side]]) {
      throw Fatal(Format(kDoubleApart, path, std::to_string(pair.first + 1),
                         std::to_string(pair.second + 1)));
    }
  }
  // The board is square, so its side decides, while the message shows the columns and rows that
  // the assembly itself asks for.
  if (board.size > BoardPlacement::kLargestSquare) {
    throw Fatal(Format(kBoardTooLarge, path, std::to_string(board.columns),
                       std::to_string(board.rows), std::to_string(BoardPlacement::kLargestSquare)));
  }
}

namespace {

// The comments at the head of an export: where it comes from, how its board
// and binding types are laid out, and what its parameters select.
void AppendXgrowHead(std::string& out, const KineticExport& exported) {
  const BoardPlacement& board = exported.board;
  // The source is text from outside. A line end in it would close the comment and leave the rest
  // to be read as parameters, so it goes through CutToFit first.
  AppendComment(out, "xgrow tile set of " + CutToFit(exported.source, kLongestComment) +
                         ", written by brickweave-sim");
  // The values count from 0: 16 of them are written as 0 to 15. The test for 0 keeps the
  // subtraction from going below zero.
  AppendComment(out, "Grown by brickweave-sim at temperature " +
                         std::to_string(exported.temperature) + " for the results of 0 to " +
                         std::to_string(exported.values == 0 ? 0 : exported.values - 1) + ": " +
                         std::to_string(exported.grown) +
                         " tiles. The board holds that assembly with a margin of " +
                         std::to_string(BoardPlacement::kBoardMargin) +
                         " cells; further values grow past its edge.");
  AppendComment(out, "Rows count down from the north edge, columns east:");
  // With an originRow of 5 and an originColumn of 7, the point (-1, 0) is row 5 - 0 = 5 and column
  // 7 - 1 = 6.
  AppendComment(out, "brickweave-sim's (x, y) is row " + std::to_string(board.originRow) +
                         " - y, column " + std::to_string(board.originColumn) + " + x.");
  AppendComment(
      out,
      "Binding type 0 is no glue (-99, and any side of strength 0). Every other type is one glue "
      "label at one strength; a label that the tiles carry at several strengths has one type per "
      "strength (its name ends in _s and the strength), and the g(i,j) lines join every two of "
      "them, both ways, at the weaker strength, as brickweave-sim bonds two sides of one label, so "
      "that both grow the same tile system.");
  AppendComment(out,
                "Names are the labels with every character other than a letter, digit or _ "
                "written as _ and two hex digits, and g in front of a leading digit; a name "
                "longer than 100 bytes is cut and ends in _t and its number.");
  AppendComment(out,
                "T selects xgrow's abstract model. Gse and Gmc below are for its kinetic model, "
                "should T be left out: they are untested, and at these values a kinetic run puts "
                "a few percent of the tiles in with a mismatch.");
  // Only files with double tiles need this, and the wording depends on the rule under which the
  // export was grown, because xgrow knows only one of the two.
  if (!exported.doubles.empty()) {
    AppendComment(out, exported.binding == DoubleBinding::kEachHalf
                           ? "The doubletile= and vdoubletile= pairs are double tiles: either half "
                             "attaches where its own sides bind, and brings the other."
                           : "The doubletile= and vdoubletile= pairs are double tiles, grown by "
                             "brickweave-sim as rgrow binds them, the outer sides of both halves "
                             "together; xgrow asks either half to bind on its own, which may grow "
                             "less.");
  }
  AppendComment(out,
                "The binding types, with the glue label and strength of each, are listed at "
                "the end of the file.");
}

}  // namespace

// Writes the sections in a fixed order: heading, counts, names, tiles, strengths, joins, board,
// seed, double tiles and parameters, with the explaining list last. Indices become numbers from 1
// on the way out, which ReadSeed and ReadDoubles expect.
std::string FormatXgrowTiles(const KineticExport& exported) {
  const BindingTileSet& set = exported.set;
  // Type 0 is not written, so it must be present in the set; the subtraction would wrap around on
  // an empty one.
  const std::size_t types = set.types.size() - 1;
  std::string out;
  AppendXgrowHead(out, exported);
  // The first line that is not a comment. LooksLikeXgrowTiles recognises the file by it, and
  // ReadKeys skips it.
  out += "tile edges matches {{N E S W}*}\n";
  out += "num tile types=" + std::to_string(set.tiles.size()) + "\n";
  out += "num binding types=" + std::to_string(types) + "\n";
  std::vector<std::string> names;
  std::vector<std::string> strengths;
  for (std::size_t t = 1; t <= types; ++t) {
    names.push_back(set.types[t].name);
    strengths.push_back(std::to_string(set.types[t].strength));
  }
  AppendList(out, "binding type names", names);
  out += "tile edges={\n";
  for (const BindingTile& tile : set.tiles) {
    out += "{";
    for (int side = 0; side < 4; ++side) {
      if (side > 0) out += ' ';
      out += std::to_string(tile.edges[side]);
    }
    // [0]: not in the solution, so it never attaches, as read.
    out += tile.neverAttaches ? "}[0](" : "}(";
    // The tile's name follows as the comment, and ReadTiles takes it back without the one blank.
    // One tile per line is needed for that, as a comment names only the first tile on its line.
    out += tile.colour + ") " + CutToFit("% " + tile.name, kLongestComment) + "\n";
  }
  out += "}\n";
  AppendList(out, "binding strengths", strengths);
  for (const GlueJoin& join : set.joins) {
    const std::string s = std::to_string(join.strength);
    out += "g(" + std::to_string(join.a) + "," + std::to_string(join.b) + ")=" + s + "\n";
    out += "g(" + std::to_string(join.b) + "," + std::to_string(join.a) + ")=" + s + "\n";
  }
  out += "size=" + std::to_string(exported.board.size) + "\n";
  // The place is that on the board, written as it is; the tile index 0 becomes tile number 1.
  out += "seed=" + std::to_string(exported.seedRow) + "," + std::to_string(exported.seedColumn) +
         "," + std::to_string(exported.seedTile + 1) + "\n";
  for (const DoubleTile& pair : exported.doubles) {
    out += (pair.vertical ? "vdoubletile=" : "doubletile=") + std::to_string(pair.first + 1) + "," +
           std::to_string(pair.second + 1) + "\n";
  }
  out += "T=" + std::to_string(exported.temperature) + "\n";
  out += "Gse=" + std::to_string(kGse) + "\n";
  // At temperature 2 this is 10 * 2 - 1 = 19, at temperature 3 it is 29. The reader knows Gse, Gmc
  // and no_fission as kinetic parameters and passes over them without a warning.
  out += "Gmc=" + std::to_string(kGse * exported.temperature - 1) + "\n";
  out += "no_fission\n";
  // At the end, so that the head of a file of many glues still shows what
  // kind of file it is within a few lines.
  out += "% binding types, number: name = glue label / strength\n";
  // These lines give the label itself beside the encoded name. Being comments, they are not read
  // back, so cutting a long one loses nothing that the tile set needs.
  for (std::size_t t = 1; t <= types; ++t) {
    out += CutToFit("%   " + std::to_string(t) + ": " + set.types[t].name + " = " +
                        set.types[t].label + " / " + std::to_string(set.types[t].strength),
                    kLongestComment) +
           "\n";
  }
  return out;
}

// Makes a new reader for each call, since one cannot be used twice. The stream is read from where
// it stands to its end.
ImportedTileSet ParseXgrowTiles(const std::string& fileName, std::istream& in,
                                std::int32_t temperature) {
  return XgrowReader(fileName, in, temperature).Read();
}

// Only the beginning of the first line with content is compared, and no "=" is required, so the
// heading "tile edges matches" counts as well. A file that starts with parameters instead of one
// of these keys is not recognised.
bool LooksLikeXgrowTiles(const std::string& start) {
  const std::string_view line = FirstContentLine(start, '%');
  for (const char* key : {"tile edges", "num tile types", "num binding types", "binding type names",
                          "binding strengths"}) {
    if (line.starts_with(key)) return true;
  }
  return false;
}

}  // namespace brickweave
