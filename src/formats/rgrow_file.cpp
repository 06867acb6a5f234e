/*
 * Reads and writes rgrow tile set files. A text that opens with a brace is parsed as JSON and
 * other text as YAML; both end as one JSON value and a table of line numbers, which a reader
 * object walks in steps that fill fields later steps depend on. The result is a tile set for
 * abstract growth or a record of a kinetic run. Writing joins the JSON by hand, so that tiles and
 * glues stand one to a line. Built without the JSON and YAML libraries, readers and writer end in
 * a fatal error, while the board check and format guesses still work.
 */
#include "formats/rgrow_file.h"

#include <algorithm>
#include <string_view>

#include "support/fatal.h"
#include "tiles/tile_set_reader.h"

#if BRICKWEAVE_RGROW
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>
#include <vector>

namespace brickweave {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Held as a double because strengths are compared as doubles before they are narrowed. 2147483647
// has an exact double, so a value that passes the comparison fits the 32-bit integer it is cast
// to.
constexpr double kStrengthLimit = std::numeric_limits<std::int32_t>::max();
// Glue numbers name binding types one by one: a number this large is a slip.
constexpr std::uint64_t kMostGlueNumber = 1'000'000;
// rgrow's board when the file gives no size, and the border of its square
// canvas where no tile is placed.
constexpr std::int64_t kDefaultBoard = 64;
constexpr std::int64_t kCanvasBorder = 2;

// Keys of a kinetic run that an abstract growth has no use for.
const std::set<std::string_view> kKineticKeys = {
    "gse", "Gse",     "gmc",   "Gmc",  "alpha",       "\u03b1",         "kf",
    "k_f", "fission", "block", "smax", "update_rate", "chunk_handling", "chunk_size"};

// The line of each top-level key's value, and of each element of a
// top-level list, found by walking the text that the parser has accepted.
struct JsonLines {
  // Lines count from 1. Only keys of the outermost object are recorded, so a key inside a tile has
  // no entry of its own.
  std::unordered_map<std::string, std::size_t> key;
  std::unordered_map<std::string, std::vector<std::size_t>> elements;
};

JsonLines FindLines(const std::string& text) {
  JsonLines lines;
  std::size_t line = 1;
  std::vector<char> open;  // the containers around the position
  std::string currentKey;  // the top-level key whose value is being read
  bool expectKey = false;
  bool expectValue = false;  // in a top-level list: the next value is an element
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') continue;
    const std::size_t depth = open.size();
    // Must come before the string and bracket cases below, since either can begin an element. The
    // height is still 2 here because the element's own bracket has not been pushed, and a closing
    // bracket is excluded so that an empty list records nothing.
    if (depth == 2 && open[0] == '{' && open[1] == '[' && expectValue && c != ']') {
      lines.elements[currentKey].push_back(line);
      expectValue = false;
    }
    if (c == '"') {
      const std::size_t start = i;
      // Steps over the whole string, so that brackets, commas and colons inside it are not taken
      // for structure. A backslash also skips the character after it, so an escaped quote does not
      // end the string.
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
      }
      if (depth == 1 && expectKey) {
        try {
          currentKey = Json::parse(text.substr(start, i - start + 1)).get<std::string>();
        } catch (const Json::exception&) {
          currentKey.clear();
        }
        expectKey = false;
      }
      continue;
    }
    if (depth == 1 && c == ':') {
      // The value starts at the next character that is not blank.
      std::size_t j = i + 1;
      // Looking ahead needs a line counter of its own: i does not move here, and the outer loop
      // will meet the same newlines again and count them in line.
      std::size_t valueLine = line;
      while (j < text.size() &&
             (text[j] == ' ' || text[j] == '\t' || text[j] == '\r' || text[j] == '\n')) {
        if (text[j] == '\n') ++valueLine;
        ++j;
      }
      lines.key[currentKey] = valueLine;  // the last of a key given twice counts
      continue;
    }
    if (c == '{' || c == '[') {
      open.push_back(c);
      if (open.size() == 1 && c == '{') expectKey = true;
      if (open.size() == 2 && c == '[') expectValue = true;
      continue;
    }
    if (c == '}' || c == ']') {
      if (!open.empty()) open.pop_back();
      continue;
    }
    // A comma makes the next string a key at height 1 and the next value an element at height 2 in
    // a list. Commas deeper down, such as those between the edges of a tile, change nothing.
    if (c == ',') {
      if (depth == 1) expectKey = true;
      if (depth == 2 && open[1] == '[') expectValue = true;
    }
  }
  return lines;
}

// A value as a message shows it: a number, true, false or null as written,
// a string quoted and cut short, a list or object by its kind alone (it may
// be large, or nested deeper than printing should go).
std::string Shown(const Json& value) {
  // A short list of plain values is quoted, so that a seed or glue pair
  // with one wrong element shows it; a longer or nested one only by kind.
  if (value.is_array()) {
    const bool plain = std::none_of(value.begin(), value.end(), [](const Json& element) {
      return element.is_array() || element.is_object();
    });
    // A seed such as [3, "a", 2] has three plain elements and is quoted; a list of six edges is
    // named by its kind alone. Replacing bad UTF-8 in the dump keeps the making of a message from
    // throwing an exception of its own.
    if (value.empty() || value.size() > 4 || !plain) return "a list";
    return "the list " +
           EscapedInput(value.dump(-1, ' ', false, Json::error_handler_t::replace), 60);
  }
  if (value.is_object()) return "an object";
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    return "\"" + EscapedInput(text, 40) + "\"";
  }
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The line of a YAML mark, counted from 1 (a mark of no place is line 1).
std::size_t LineOf(const YAML::Mark& mark) {
  return static_cast<std::size_t>(std::max(mark.line, 0)) + 1;
}

// rgrow's own files are YAML: read with yaml-cpp and turned into the JSON
// value the reader walks, with the lines of the keys and list elements. An
// anchor may be used many times over, so the nodes walked are counted.
class YamlToJson {
 public:
  explicit YamlToJson(std::size_t most) : left_(most) {}

  // Converts by recursion and takes one from the budget for each node reached, counting a node
  // again when an alias leads back to it. This bounds the work for a short file whose anchors are
  // nested in one another. The outermost node has depth 0, so depth 200 still passes and 201 is
  // refused.
  Json Convert(const YAML::Node& node, int depth) {
    if (left_ == 0 || depth > kMostDepth) {
      throw TooLarge{depth > 0 ? keyLine_ : LineOf(node.Mark())};
    }
    --left_;
    switch (node.Type()) {
      case YAML::NodeType::Scalar:
        return Scalar(node);
      case YAML::NodeType::Sequence: {
        Json list = Json::array();
        for (const YAML::Node& item : node) list.push_back(Convert(item, depth + 1));
        return list;
      }
      case YAML::NodeType::Map: {
        Json map = Json::object();
        for (const auto& entry : node) {
          // An alias's nodes carry the place of their anchor: a fault is
          // told at the top-level key that reached it.
          if (depth == 0) keyLine_ = LineOf(entry.first.Mark());
          // A key that is itself a list or a map has no text and becomes a question mark, so two
          // of them in one map count as a key given twice.
          const std::string key = entry.first.IsScalar() ? entry.first.Scalar() : std::string("?");
          if (map.contains(key)) duplicates_.push_back({key, LineOf(entry.first.Mark())});
          map[key] = Convert(entry.second, depth + 1);
        }
        return map;
      }
      // Null and undefined nodes both become null. An empty document ends here too, and Read then
      // refuses it because null is not a map.
      default:
        return nullptr;
    }
  }

  // Thrown by Convert and caught in ReadYaml, which turns it into a message at this line. It does
  // not derive from a standard exception, so it needs the handler of its own there.
  struct TooLarge {
    std::size_t line;
  };
  // Keys given twice in one map, with the line of the second: the last
  // one counts.
  struct Duplicate {
    std::string key;
    std::size_t line;
  };
  // Filled while Convert runs, in the order the repeats are met; ReadYaml makes warnings of them
  // once the conversion is done.
  std::vector<Duplicate> duplicates_;

 private:
  static constexpr int kMostDepth = 200;

  // A plain scalar that reads as a number, true, false or null is one; a
  // quoted one is always text.
  static Json Scalar(const YAML::Node& node) {
    const std::string& text = node.Scalar();
    // yaml-cpp gives a quoted scalar without an explicit tag the tag "!", so a 12 in quotes stays
    // text while a bare 12 goes on to the number tests below.
    if (node.Tag() == "!") return text;
    if (text == "true" || text == "True") return true;
    if (text == "false" || text == "False") return false;
    if (text.empty() || text == "~" || text == "null" || text == "Null") return nullptr;
    const char* end = text.data() + text.size();
    std::int64_t whole = 0;
    // Each number test must use up the whole text. 12 is a signed whole number;
    // 18446744073709551615 overflows that type and is taken by the unsigned test; 1e3 becomes the
    // real 1000. 12ab and +5 fail all three and stay text, since from_chars accepts no plus sign.
    if (const auto [p, e] = std::from_chars(text.data(), end, whole);
        e == std::errc() && p == end) {
      return whole;
    }
    std::uint64_t large = 0;
    if (const auto [p, e] = std::from_chars(text.data(), end, large);
        e == std::errc() && p == end) {
      return large;
    }
    double real = 0;
    // from_chars also reads inf and nan as numbers; the test for a finite value leaves names
    // spelled that way as text.
    if (const auto [p, e] = std::from_chars(text.data(), end, real);
        e == std::errc() && p == end && std::isfinite(real)) {
      return real;
    }
    return text;
  }

  std::size_t left_;
  // Line of the outermost key now being converted, used for a fault found anywhere beneath it.
  std::size_t keyLine_ = 1;
};

// Holds the state of one reading: Read parses, Interpret runs the steps, and the results are then
// moved out of the fields, so an object serves for a single call of Read. A null kinetic_ means an
// abstract reading, and the steps look at it wherever the two kinds differ. A fault leaves by an
// exception, so the caller gets no partly filled tile set.
class RgrowReader {
 public:
  // With `kinetic`, the file is read as rgrow's kinetic model reads it, into
  // *kinetic: strengths may be fractions, and the keys of a kinetic run are
  // kept instead of warned of.
  RgrowReader(const std::string& fileName, const std::string& text, std::int32_t temperature,
              RgrowKineticFile* kinetic = nullptr)
      : fileName_(fileName), text_(text), temperature_(temperature), kinetic_(kinetic) {}

  ImportedTileSet Read();

 private:
  void ReadYaml(Json& root);
  void ReadJson(Json& root);
  ImportedTileSet Interpret(const Json& root);
  // The steps of Interpret, in order.
  Json Merged(const Json& given);
  void NameBondGlues(const Json& bonds);
  void ReadTiles(const Json& tiles);
  std::size_t SidesOf(const Json& tile, std::size_t line, const std::string& what,
                      bool& vertical) const;
  void ReadTileKey(const std::string& key, const Json& value, std::size_t i, std::size_t sides,
                   BindingTile& kinetic, std::array<std::uint32_t, 6>& edges);
  void ReadBondStrengths(const Json& bonds);
  void ReadGluePairs(const Json& glues);
  void ReadCanvasType();
  void ReadSize();
  void ReadSeeds(const Json& seed, ImportedTileSet& imported);
  std::size_t SeedTile(const Json& ident, std::size_t seedLine) const;
  void ReadOtherKeys();
  void KeepKineticKey(const std::string& key, const Json& value, std::size_t line);
  void ReadDoubleTiles(const std::string& key, const Json& value, std::size_t line);
  void CheckHalves() const;
  void KeepKineticRun(const ImportedTileSet& imported);
  ImportedTileSet Abstract(ImportedTileSet imported);
  // Does not return, so the code after a failed check needs no else branch and may take the value
  // to be of the kind just tested.
  [[noreturn]] void Fail(std::size_t line, const std::string& message) const {
    throw Fatal(AtLine(fileName_, line, message + "\n"));
  }
  void Warn(std::size_t line, const std::string& message) {
    warnings_.push_back("Warning:  " + FileLine(fileName_, line) + ": " + message + "\n");
  }
  std::size_t KeyLine(const std::string& key) const {
    const auto it = lines_.key.find(key);
    return it == lines_.key.end() ? 1 : it->second;
  }
  // Elements that Merged appends to a list have no recorded line, and an index past the recorded
  // ones falls back to the line of the key. With three recorded tiles, index 3 gets the line of
  // "tiles".
  std::size_t ElementLine(const std::string& key, std::size_t i) const {
    const auto it = lines_.elements.find(key);
    if (it == lines_.elements.end() || i >= it->second.size()) return KeyLine(key);
    return it->second[i];
  }
  // A glue: a name, or a number where 0 is none.
  std::uint32_t Glue(const Json& value, std::size_t line, const std::string& what);
  // The negated comparison also turns away a NaN, which fails every ordering test. 2 and 2.0 both
  // pass, 1.5 is refused. The range is tested before the cast because casting a double that does
  // not fit is undefined.
  std::int32_t Strength(const Json& value, std::size_t line, const std::string& what) const {
    if (!value.is_number() || !(value.get<double>() >= 0) || value.get<double>() > kStrengthLimit ||
        value.get<double>() != std::floor(value.get<double>())) {
      Fail(line, what + " is a whole number from 0 to 2147483647 here, not " + Shown(value) +
                     "; strengths between whole numbers are not grown here");
    }
    return static_cast<std::int32_t>(value.get<double>());
  }
  // A strength as rgrow's kinetic model takes it: any number from 0.
  double RealStrength(const Json& value, std::size_t line, const std::string& what) const {
    // An abstract reading falls back to the stricter rule for whole numbers, which lets bonds and
    // glue pairs use the same call in both kinds of reading.
    if (kinetic_ == nullptr) return Strength(value, line, what);
    if (!value.is_number() || !(value.get<double>() >= 0) || !std::isfinite(value.get<double>())) {
      Fail(line, what + " is a number from 0, not " + Shown(value));
    }
    return value.get<double>();
  }
  // A key of the kinetic run, kept as written: a number or a name.
  void Keep(RgrowKineticFile::Key& key, const std::string& name, const Json& value, bool number) {
    // The flag tells a key written as 0 from one the file leaves out, which the number alone could
    // not.
    key.given = true;
    key.line = KeyLine(name);
    if (number) {
      if (!value.is_number()) Fail(key.line, name + " is a number, not " + Shown(value));
      key.number = value.get<double>();
    } else {
      if (!value.is_string()) Fail(key.line, name + " is a name, not " + Shown(value));
      key.text = value.get<std::string>();
    }
  }

  // References, not copies: the file name and the text must outlive the reader. The functions that
  // build one use it within a single expression, so their arguments last long enough.
  const std::string& fileName_;
  const std::string& text_;
  // Compared with the "threshold" or "tau" of an abstract reading and shown in that warning; no
  // strength is changed by it.
  std::int32_t temperature_;
  RgrowKineticFile* kinetic_;
  std::unordered_map<std::uint32_t, double> realStrength_;  // the bonds' strengths, kinetic
  JsonLines lines_;
  // Types are indexed by glue number, with entry 0 for no glue, and tiles by their number less
  // one. Seeds, pairs and edges refer to them by index, so neither list may be reordered during a
  // reading.
  BindingTileSet set_;
  std::unordered_map<std::string, std::uint32_t> glues_;
  std::uint32_t nextGlue_ = 1;                              // the number of the next glue name met
  std::unordered_map<std::string, std::size_t> tileNames_;  // tile number by name
  // Runs parallel to set_.types and tells whether a bond has given the glue its strength, so a
  // second bond can be compared with the first.
  std::vector<bool> bonded_;
  std::vector<std::string> warnings_;
  // What Interpret's steps pass on: the top level with the nested options
  // merged into it, each tile's stoichiometry and whether it never attaches,
  // the double tiles, the board and the line of a canvas that wraps around.
  Json root_;
  // Indexed like set_.tiles, as is stoichiometries_: the tiles of the file first, then the second
  // halves of double tiles.
  std::vector<bool> neverAttaches_;
  std::vector<double> stoichiometries_;
  bool anyNever_ = false;
  // Takes in tiles that are double by their shape as well as pairs listed under a key, as indexes
  // from 0.
  std::vector<DoubleTile> doubles_;
  std::int64_t rows_ = kDefaultBoard;
  std::int64_t columns_ = kDefaultBoard;
  // 0 stands for a canvas that does not wrap, which works because lines count from 1.
  std::size_t wrapLine_ = 0;
};

// Returns the glue's index in set_.types and adds the entry if it is new. Names and numbers share
// one numbering: if "a" is the first name met it gets 1, and an edge written as the number 1 is
// then the same glue. A new entry has strength 1 until a bond gives it another.
std::uint32_t RgrowReader::Glue(const Json& value, std::size_t line, const std::string& what) {
  // A number is rgrow's glue number itself, 0 none; a name has the number
  // rgrow gave it in order of first use.
  if (value.is_number_unsigned() || value.is_number_integer()) {
    if (value.is_number_integer() && value.get<std::int64_t>() < 0) {
      Fail(line, what + " is a glue name or a number from 0, not " + Shown(value));
    }
    const std::uint64_t number = value.get<std::uint64_t>();
    if (number > kMostGlueNumber) {
      Fail(line, what + " is a glue number up to " + std::to_string(kMostGlueNumber) + ", not " +
                     Shown(value));
    }
    // Fills the gap below the number as well, so that each index up to it has an entry. With 3
    // entries present, number 5 adds 3, 4 and 5, each named by its digits, and bonded_ grows in
    // step.
    if (number >= set_.types.size()) {
      for (std::size_t n = set_.types.size(); n <= number; ++n) {
        set_.types.push_back({std::to_string(n), 1, std::to_string(n), line});
        bonded_.push_back(false);
      }
    }
    return static_cast<std::uint32_t>(number);
  }
  if (!value.is_string()) Fail(line, what + " is a glue name or a number, not " + Shown(value));
  const std::string& name = value.get_ref<const std::string&>();
  if (name == "0") return 0;
  const auto [it, added] = glues_.try_emplace(name, nextGlue_);
  if (added) {
    // The call with the number makes the slot if it is missing and applies the limit on glue
    // numbers; the slot is then overwritten with the name. That sets its strength back to 1, so
    // new names must be met before the bond strengths are stored.
    Glue(Json(nextGlue_), line, what);
    set_.types[nextGlue_] = {name, 1, name, line};
    ++nextGlue_;
  }
  return it->second;
}

// Both parsers fill root and lines_ in the same form, so Interpret need not know which one ran. A
// text that begins with a brace goes to the JSON parser, although YAML has a notation with braces
// too, and its faults are told as JSON faults.
ImportedTileSet RgrowReader::Read() {
  Json root;
  if (!LooksLikeRgrowJson(text_)) {
    ReadYaml(root);
  } else {
    ReadJson(root);
  }
  if (!root.is_object()) Fail(1, "an rgrow tile set is a map of keys, not " + Shown(root));
  return Interpret(root);
}

void RgrowReader::ReadYaml(Json& root) {
  YAML::Node document;
  try {
    document = YAML::Load(text_);
  } catch (const YAML::Exception& error) {
    Fail(LineOf(error.mark), "not valid YAML: " + EscapedInput(error.msg));
  }
  try {
    // Four nodes for each byte and 64 more are beyond what a text without aliases can hold, so the
    // budget runs out only where aliases multiply. A file of 100 bytes may use 464 nodes.
    YamlToJson converter(4 * text_.size() + 64);
    root = converter.Convert(document, 0);
    for (const YamlToJson::Duplicate& twice : converter.duplicates_) {
      Warn(twice.line,
           "key '" + EscapedInput(twice.key) + "' is given twice in one map; the last one counts");
    }
  } catch (const YamlToJson::TooLarge& large) {
    Fail(large.line, "the aliases or the nesting of the YAML go too far to be read");
  } catch (const YAML::Exception& error) {
    Fail(LineOf(error.mark), "not valid YAML: " + EscapedInput(error.msg));
  }
  if (document.IsMap()) {
    // The converted JSON carries no places, so the lines are taken from the YAML nodes. Messages
    // need them only for the outermost keys and the elements of their lists; deeper values are
    // told at the line of the element around them.
    for (const auto& entry : document) {
      if (!entry.first.IsScalar()) continue;
      const std::string& key = entry.first.Scalar();
      lines_.key[key] = LineOf(entry.first.Mark());
      if (!entry.second.IsSequence()) continue;
      std::vector<std::size_t>& lines = lines_.elements[key];
      for (const YAML::Node& item : entry.second) {
        lines.push_back(LineOf(item.Mark()));
      }
    }
  }
}

void RgrowReader::ReadJson(Json& root) {
  // Keys given twice in one object are warned of (the last one counts).
  std::vector<std::set<std::string>> open;
  std::set<std::string> twice;
  // Repeats must be noticed while parsing, because the finished object holds each key once. The
  // stack has one set of names for each object still open, so a key is compared only with those of
  // its own object: "name" in two tiles is no repeat.
  const Json::parser_callback_t noteKeys = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) {
      open.emplace_back();
    } else if (event == Json::parse_event_t::object_end) {
      if (!open.empty()) open.pop_back();
    } else if (event == Json::parse_event_t::key && !open.empty() && parsed.is_string()) {
      if (!open.back().insert(parsed.get<std::string>()).second) {
        twice.insert(parsed.get<std::string>());
      }
    }
    // True keeps the value just parsed; false would make the parser drop it from the result.
    return true;
  };
  try {
    root = Json::parse(text_, noteKeys);
  } catch (const Json::parse_error& error) {
    // The byte position counts from 1, so the loop looks only at the characters before the fault.
    // With the fault at byte 3, the first two are searched for newlines, and a newline that is
    // itself the fault does not move the message to the next line.
    std::size_t line = 1;
    const std::size_t end = std::min<std::size_t>(error.byte, text_.size());
    for (std::size_t i = 0; i + 1 < end; ++i) line += text_[i] == '\n' ? 1 : 0;
    std::string what = error.what();
    // Cuts off the library's prefix with its error code and position, since the message already
    // names the file and line.
    const std::size_t colon = what.find("syntax error");
    Fail(line, "not valid JSON: " + (colon == std::string::npos ? what : what.substr(colon)));
  } catch (const Json::exception& error) {
    // A number too large for any type: the message quotes it, which finds
    // its line.
    const std::string what = error.what();
    // The first and last quote marks enclose the number as the file spells it. Its first
    // occurrence in the text gives the line; if nothing is found the line stays 1.
    const std::size_t quote = what.find('\'');
    const std::size_t last = what.rfind('\'');
    std::size_t line = 1;
    if (quote != std::string::npos && last > quote) {
      const std::size_t at = text_.find(what.substr(quote + 1, last - quote - 1));
      for (std::size_t i = 0; at != std::string::npos && i < at; ++i) line += text_[i] == '\n';
    }
    Fail(line, "not valid JSON: a number too large to read");
  }
  // Done only after the parse has succeeded, because the walk does not check the text, and before
  // the warnings, which look up their lines in the result.
  lines_ = FindLines(text_);
  for (const std::string& key : twice) {
    const auto it = lines_.key.find(key);
    Warn(it == lines_.key.end() ? 1 : it->second,
         "key '" + EscapedInput(key) + "' is given twice in one object; the last one counts");
  }
}

ImportedTileSet RgrowReader::Interpret(const Json& given) {
  // This entry must be the first one: it makes index 0 mean no glue, and the next entry added is
  // then glue 1. Its mark in bonded_ keeps the two lists the same length.
  set_.types.push_back({"0", 0, kNoGlue, 0});
  bonded_.push_back(true);
  root_ = Merged(given);
  if (!root_.contains("tiles") || !root_["tiles"].is_array()) {
    Fail(root_.contains("tiles") ? KeyLine("tiles") : 1, "no list of \"tiles\"");
  }
  // tiles and bonds refer into root_, so root_ has to stay as it is until the steps below are
  // done.
  const Json& tiles = root_["tiles"];
  // A named empty list, so that bonds has something lasting to refer to when the file gives none.
  const Json noBonds = Json::array();
  const Json& bonds = root_.contains("bonds") ? root_["bonds"] : noBonds;
  if (!bonds.is_array()) Fail(KeyLine("bonds"), "\"bonds\" is a list, not " + Shown(bonds));
  // Names come first and strengths after the tiles, because a name met for the first time resets
  // its slot. If a bond gives number 1 the strength 2 and the first name on an edge is "a", then
  // "a" takes slot 1 with strength 1, and ReadBondStrengths afterwards puts the 2 there.
  NameBondGlues(bonds);
  ReadTiles(tiles);
  ReadBondStrengths(bonds);
  if (root_.contains("glues")) ReadGluePairs(root_["glues"]);
  // The canvas type and the size must both be known before the seeds are read, since they decide
  // the border and the range a seed is checked against.
  ReadCanvasType();
  ReadSize();
  ImportedTileSet imported;
  // Copied after ReadTiles, so the second halves of double tiles are included. It is left unset
  // when no tile has a stoichiometry of 0.
  if (anyNever_) imported.seedOnly = neverAttaches_;
  if (root_.contains("seed")) ReadSeeds(root_["seed"], imported);
  ReadOtherKeys();
  // Comes after ReadOtherKeys, so that pairs listed under a key are checked together with those
  // made by a shape.
  CheckHalves();
  if (kinetic_ != nullptr) {
    // The reading goes into the caller's record here; the value returned after it holds only the
    // seeds and the tiles that never attach.
    KeepKineticRun(imported);
    return imported;
  }
  return Abstract(std::move(imported));
}

// Changes a copy while the nested maps are read from the original. They are taken in the order
// below, so a later one wins over an earlier: with "size" 64 at the top, 32 under "options" and 48
// under "params", the result is 48. A value set this way is told at the line of the map it came
// from.
Json RgrowReader::Merged(const Json& given) {
  // Keys under "options" (or "xgrowargs", "params") join the top level as
  // in rgrow: their lists are appended, their other values win.
  Json root = given;
  for (const char* nested : {"options", "xgrowargs", "params"}) {
    if (!given.contains(nested)) continue;
    const Json& options = given[nested];
    const std::size_t line = KeyLine(nested);
    if (!options.is_object()) {
      Fail(line, std::string("\"") + nested + "\" is a map of keys, not " + Shown(options));
    }
    root.erase(nested);
    for (const auto& [key, value] : options.items()) {
      if (key == "tiles" || key == "bonds" || key == "glues") {
        if (!value.is_array()) Fail(line, "\"" + key + "\" is a list, not " + Shown(value));
        if (!root.contains(key) || !root[key].is_array()) {
          root[key] = Json::array();
          lines_.key[key] = line;
        }
        for (const Json& element : value) root[key].push_back(element);
      } else {
        root[key] = value;
        lines_.key[key] = line;
      }
    }
  }
  return root;
}

// Only gives out glue numbers; the strengths wait for ReadBondStrengths. The check that each bond
// has both keys lets that later step index them without testing again.
void RgrowReader::NameBondGlues(const Json& bonds) {
  // rgrow numbers the glue names of the bonds first, then those of the
  // tiles' edges in order.
  for (std::size_t i = 0; i < bonds.size(); ++i) {
    const Json& bond = bonds[i];
    const std::size_t line = ElementLine("bonds", i);
    const std::string what = "bond " + std::to_string(i + 1);
    if (!bond.is_object() || !bond.contains("name") || !bond.contains("strength")) {
      Fail(line, what + " is an object with name and strength, not " + Shown(bond));
    }
    // Looked up before Glue adds the name, as otherwise each name would find itself. A bond named
    // by a number is not in glues_; ReadBondStrengths compares those by strength.
    if (bond["name"].is_string() && glues_.count(bond["name"].get<std::string>()) != 0) {
      Fail(line,
           what + ": glue '" + EscapedInput(bond["name"].get<std::string>()) + "' bonded twice");
    }
    Glue(bond["name"], line, what + ": the name");
  }
}

void RgrowReader::ReadTiles(const Json& tiles) {
  // Both lists get their full length before the loop, because ReadTileKey writes to them by tile
  // index and only for tiles that have the key. A tile without "stoic" keeps the weight 1.
  neverAttaches_.assign(tiles.size(), false);
  stoichiometries_.assign(tiles.size(), 1.0);
  // A tile of shape H or V is two halves: the first takes the tile's place,
  // the second comes after all the tiles, in order, as rgrow numbers them.
  std::vector<BindingTile> secondHalves;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const Json& tile = tiles[i];
    const std::size_t line = ElementLine("tiles", i);
    const std::string what = "tile " + std::to_string(i + 1);
    if (!tile.is_object()) Fail(line, what + " is an object with name, edges and color");
    BindingTile kinetic;
    kinetic.where = line;
    bool vertical = false;
    // Six around a double tile, clockwise from the north-west.
    const std::size_t sides = SidesOf(tile, line, what, vertical);
    std::array<std::uint32_t, 6> edges{};
    for (const auto& [key, value] : tile.items()) {
      ReadTileKey(key, value, i, sides, kinetic, edges);
    }
    if (!tile.contains("edges")) Fail(line, what + " has no \"edges\"");
    if (sides == 4) {
      kinetic.edges = {edges[0], edges[1], edges[2], edges[3]};
    } else {
      // rgrow's halves: H is N1 N2 E S2 S1 W, V is N E1 E2 S W2 W1; no glue
      // between them.
      BindingTile second = kinetic;
      // With edges numbered 1 to 6, a vertical tile gives 1, 2, 0, 6 to its first half and 0, 3,
      // 4, 5 to its second; a horizontal one gives 1, 0, 5, 6 and 2, 3, 4, 0. The second half
      // starts as a copy, so it has the same name, colour and line.
      if (vertical) {
        kinetic.edges = {edges[0], edges[1], 0, edges[5]};
        second.edges = {0, edges[2], edges[3], edges[4]};
      } else {
        kinetic.edges = {edges[0], 0, edges[4], edges[5]};
        second.edges = {edges[1], edges[2], edges[3], 0};
      }
      // The index of the second half is worked out before that half is stored, so this must stay
      // ahead of the push below. Of 10 tiles with the third and seventh double, the pairs are 2
      // with 10 and 6 with 11, counted from 0.
      doubles_.push_back({static_cast<std::uint32_t>(i),
                          static_cast<std::uint32_t>(tiles.size() + secondHalves.size()),
                          vertical});
      secondHalves.push_back(std::move(second));
      // Appended in the same order as the second halves, so both lists match set_.tiles once the
      // last loop has added those halves at the end.
      neverAttaches_.push_back(neverAttaches_[i]);
      stoichiometries_.push_back(stoichiometries_[i]);
    }
    set_.tiles.push_back(std::move(kinetic));
  }
  for (BindingTile& second : secondHalves) set_.tiles.push_back(std::move(second));
}

// Returns the number of edges the tile must list, 4 or 6. vertical is written only for a double
// tile, so the caller sets it to false beforehand.
std::size_t RgrowReader::SidesOf(const Json& tile, std::size_t line, const std::string& what,
                                 bool& vertical) const {
  if (!tile.contains("shape")) return 4;
  const Json& shape = tile["shape"];
  static const std::set<std::string> kSingle = {"S", "s", "Single", "single"};
  static const std::set<std::string> kDouble = {"H", "h", "Horizontal", "horizontal",
                                                "V", "v", "Vertical",   "vertical"};
  if (!shape.is_string() || (kSingle.count(shape.get<std::string>()) == 0 &&
                             kDouble.count(shape.get<std::string>()) == 0)) {
    Fail(line,
         what + ": \"shape\" is single, horizontal or vertical (S, H or V), not " + Shown(shape));
  }
  if (kDouble.count(shape.get<std::string>()) == 0) return 4;
  // The accepted spellings differ in their first letter, so that letter is enough. The cast is
  // needed because tolower is undefined for a negative char.
  vertical = std::tolower(static_cast<unsigned char>(shape.get<std::string>()[0])) == 'v';
  return 6;
}

// Handles one key of a tile, and no branch relies on another key having been read before it.
// "shape" is passed over without a warning because SidesOf has already dealt with it.
void RgrowReader::ReadTileKey(const std::string& key, const Json& value, std::size_t i,
                              std::size_t sides, BindingTile& kinetic,
                              std::array<std::uint32_t, 6>& edges) {
  const std::size_t line = kinetic.where;
  const std::string what = "tile " + std::to_string(i + 1);
  if (key == "name") {
    if (!value.is_string()) Fail(line, what + ": \"name\" is a string, not " + Shown(value));
    kinetic.name = value.get<std::string>();
    // rgrow refuses a tile set with two tiles of one name.
    const auto [first, added] = tileNames_.try_emplace(kinetic.name, i + 1);
    // The map holds tile numbers from 1, as messages show them; ReadDoubleTiles takes the 1 off
    // again to get an index.
    if (!added) {
      Fail(line, what + ": the name '" + EscapedInput(kinetic.name) + "' is that of tile " +
                     std::to_string(first->second) + " too; rgrow refuses a tile name given twice");
    }
  } else if (key == "color") {
    if (!value.is_string()) Fail(line, what + ": \"color\" is a string, not " + Shown(value));
    kinetic.colour = value.get<std::string>();
  } else if (key == "edges") {
    if (!value.is_array() || value.size() != sides) {
      Fail(line, what + ": \"edges\" lists " +
                     (sides == 4 ? std::string("four glues, N E S W")
                                 : std::string("six glues around a double tile, clockwise "
                                               "from the north-west")) +
                     ", not " + (value.is_array() ? std::to_string(value.size()) : Shown(value)));
    }
    for (std::size_t side = 0; side < sides; ++side) {
      // The order of these calls matters: a new name takes the next free number, so glue names are
      // numbered in the order the edges are listed, tile after tile.
      edges[side] = Glue(value[side], line, what + ": an edge");
    }
  } else if (key == "stoic") {
    // A stoichiometry of 0 keeps the tile from attaching; any other
    // value only weighs a kinetic run.
    if (!value.is_number() || !(value.get<double>() >= 0)) {
      Fail(line, what + ": \"stoic\" is a number from 0, not " + Shown(value));
    }
    stoichiometries_[i] = value.get<double>();
    if (value.get<double>() == 0) {
      neverAttaches_[i] = true;
      anyNever_ = true;
    }
  } else if (key != "shape") {
    Warn(line, what + ": key '" + EscapedInput(key) +
                   "' means nothing to an abstract growth and is ignored");
  }
}

// By now each bond's glue has its number, so Glue only looks it up here. A glue that no bond
// mentions keeps the strength 1 it was created with.
void RgrowReader::ReadBondStrengths(const Json& bonds) {
  for (std::size_t i = 0; i < bonds.size(); ++i) {
    const Json& bond = bonds[i];
    const std::size_t line = ElementLine("bonds", i);
    const std::string what = "bond " + std::to_string(i + 1);
    const std::uint32_t glue = Glue(bond["name"], line, what + ": the name");
    if (glue == 0) Fail(line, what + " gives a strength to glue 0, which is no glue");
    const double real = RealStrength(bond["strength"], line, what + ": the strength");
    // The whole-number copy is capped and cut: a kinetic strength of 1.5 is stored as 1 in the
    // tile set, while realStrength_ keeps 1.5. In an abstract reading the two are equal.
    const std::int32_t strength = static_cast<std::int32_t>(std::min(real, kStrengthLimit));
    // A glue may be bonded again at the same strength, for example once by its name and once by
    // its number. A kinetic reading compares the uncut values, since 1.2 and 1.7 would both be 1
    // after the cast.
    if (bonded_[glue] &&
        (kinetic_ != nullptr ? realStrength_.count(glue) != 0 && realStrength_[glue] != real
                             : set_.types[glue].strength != strength)) {
      Fail(line, what + ": glue '" + EscapedInput(set_.types[glue].name) +
                     "' bonded twice, at two strengths");
    }
    bonded_[glue] = true;
    realStrength_[glue] = real;
    set_.types[glue].strength = strength;
    set_.types[glue].where = line;
  }
}

void RgrowReader::ReadGluePairs(const Json& glues) {
  if (!glues.is_array()) Fail(KeyLine("glues"), "\"glues\" is a list, not " + Shown(glues));
  for (std::size_t i = 0; i < glues.size(); ++i) {
    const Json& join = glues[i];
    const std::size_t line = ElementLine("glues", i);
    const std::string what = "glue pair " + std::to_string(i + 1);
    if (!join.is_array() || join.size() != 3) {
      Fail(line, what + " is [glue, glue, strength], not " + Shown(join));
    }
    for (int k = 0; k < 2; ++k) {
      // Glue would add an unknown name as a new glue instead of refusing it, so names are looked
      // up first. A new name at this point could also overwrite a slot whose bond strength is
      // already stored. Numbers are not tested here.
      if (join[k].is_string() && join[k] != "0" && glues_.count(join[k].get<std::string>()) == 0) {
        Fail(line, what + " names glue '" + EscapedInput(join[k].get<std::string>()) +
                       "', which no tile or bond has");
      }
    }
    const std::uint32_t a = Glue(join[0], line, what);
    const std::uint32_t b = Glue(join[1], line, what);
    if (a == 0 || b == 0) Fail(line, what + " joins glue 0, which is no glue");
    // Read before the two glues are compared, so a bad strength is refused even in a pair that is
    // then left out.
    const double real = RealStrength(join[2], line, what + ": the strength");
    const std::int32_t strength = static_cast<std::int32_t>(std::min(real, kStrengthLimit));
    // A glue facing itself bonds at its own strength in rgrow, whatever
    // a pair says.
    if (a != b) {
      set_.joins.push_back({a, b, strength, line});
      // Appended together with the join, so the uncut strength of a join stands at the same index
      // as the join itself.
      if (kinetic_ != nullptr) kinetic_->joinStrengths.push_back(real);
    }
  }
}

void RgrowReader::ReadCanvasType() {
  // A square canvas has edges where growth stops. A periodic one has none:
  // it grows here as one board without a border, to be refused where the
  // assembly comes near an edge, across which its cells would meet.
  if (!root_.contains("canvas_type")) return;
  const Json& value = root_["canvas_type"];
  const std::size_t line = KeyLine("canvas_type");
  static const std::set<std::string> kSquare = {"Square", "square"};
  static const std::set<std::string> kPeriodic = {"Periodic", "periodic"};
  static const std::set<std::string> kWrapping = {"Tube", "tube"};
  if (value.is_string() && kPeriodic.count(value.get<std::string>()) != 0) {
    wrapLine_ = line;
  } else if (value.is_string() && kWrapping.count(value.get<std::string>()) != 0) {
    // The kinetic mapping refuses it by name, its seed unchecked.
    if (kinetic_ != nullptr) {
      wrapLine_ = line;
    } else {
      Fail(line, "canvas_type " + Shown(value) +
                     " is not grown here: its board's edges wrap around; only square boards "
                     "are, and periodic ones clear of their edges");
    }
  } else if (!value.is_string() || kSquare.count(value.get<std::string>()) == 0) {
    Fail(line, "canvas_type " + Shown(value) + " is none of rgrow's: square, periodic or tube");
  }
}

void RgrowReader::ReadSize() {
  // The board: N or [ROWS, COLUMNS], 64 when not given; rgrow's square
  // canvas keeps a border of two cells empty.
  if (!root_.contains("size")) return;
  const Json& size = root_["size"];
  const auto whole = [](const Json& v) { return v.is_number_integer() || v.is_number_unsigned(); };
  if (whole(size)) {
    rows_ = columns_ = size.get<std::int64_t>();
  } else if (size.is_array() && size.size() == 2 && whole(size[0]) && whole(size[1])) {
    rows_ = size[0].get<std::int64_t>();
    columns_ = size[1].get<std::int64_t>();
  } else {
    Fail(KeyLine("size"), "\"size\" is N or [ROWS, COLUMNS], not " + Shown(size));
  }
  // A side must be longer than 4: a side of 5 leaves index 2 alone inside the border, a side of 4
  // leaves nothing. A number too large for the signed type turns negative in the conversion and is
  // refused by the same test.
  if (rows_ <= 2 * kCanvasBorder || columns_ <= 2 * kCanvasBorder || rows_ > kSeedCoordinateLimit ||
      columns_ > kSeedCoordinateLimit) {
    Fail(KeyLine("size"), "the board of " + Shown(size) +
                              " has no cell inside rgrow's border of 2 (or is larger than "
                              "1000000000)");
  }
}

void RgrowReader::ReadSeeds(const Json& seed, ImportedTileSet& imported) {
  const std::size_t seedLine = KeyLine("seed");
  // [ROW, COLUMN, TILE], or a list of them.
  std::vector<const Json*> triples;
  // The first element tells the two forms apart: [5, 6, "SEED"] begins with a number and is one
  // seed, while [[5, 6, "SEED"]] is a list holding one. Pointers into the value are kept, so
  // nothing is copied.
  if (seed.is_array() && !seed.empty() && !seed[0].is_array()) {
    triples.push_back(&seed);
  } else if (seed.is_array() && !seed.empty()) {
    for (const Json& one : seed) triples.push_back(&one);
  }
  if (triples.empty()) {
    Fail(seedLine,
         "the seed is [ROW, COLUMN, TILE] with a tile name or number, or a list of "
         "them, not " +
             Shown(seed));
  }
  for (const Json* triple : triples) {
    const Json& one = *triple;
    if (!one.is_array() || one.size() != 3 || !one[0].is_number_integer() ||
        !one[1].is_number_integer() || !(one[2].is_string() || one[2].is_number_integer())) {
      Fail(seedLine,
           "the seed is [ROW, COLUMN, TILE] with a tile name or number, not " + Shown(one));
    }
    const std::size_t tile = SeedTile(one[2], seedLine);
    const std::int64_t row = one[0].get<std::int64_t>();
    const std::int64_t column = one[1].get<std::int64_t>();
    // A periodic board has no border.
    const std::int64_t border = wrapLine_ != 0 ? 0 : kCanvasBorder;
    // On the default board of 64 the border leaves rows and columns 2 to 61; on a periodic board
    // of that size 0 to 63 are all allowed.
    if (row < border || row >= rows_ - border || column < border || column >= columns_ - border) {
      const std::string first = std::to_string(border);
      Fail(seedLine, "a seed tile (" + Shown(one) + ") lies outside rgrow's board: rows " + first +
                         " to " + std::to_string(rows_ - 1 - border) + ", columns " + first +
                         " to " + std::to_string(columns_ - 1 - border));
    }
    // The order of the file is kept, since Abstract takes the name and place of the seed from the
    // first entry.
    imported.seeds.push_back({tile, row, column});
  }
}

// Returns an index from 0, though the file counts tiles from 1. The search stops at the first
// match, so the name of a double tile means its first half, as second halves stand after all the
// others. An unnamed third tile is found as "3" unless an earlier tile has that name.
std::size_t RgrowReader::SeedTile(const Json& ident, std::size_t seedLine) const {
  std::size_t tile = 0;
  if (ident.is_string()) {
    // rgrow names an unnamed tile by its number.
    const std::string name = ident.get<std::string>();
    while (tile < set_.tiles.size() && set_.tiles[tile].name != name &&
           !(set_.tiles[tile].name.empty() && name == std::to_string(tile + 1))) {
      ++tile;
    }
    if (tile == set_.tiles.size())
      Fail(seedLine, "the seed tile '" + EscapedInput(name) + "' is not a tile");
    return tile;
  }
  const std::int64_t number = ident.get<std::int64_t>();
  if (number < 1 || number > static_cast<std::int64_t>(set_.tiles.size())) {
    Fail(seedLine, "the seed is tile " + std::to_string(number) + ", but there are " +
                       std::to_string(set_.tiles.size()) + " tiles");
  }
  return static_cast<std::size_t>(number - 1);
}

// Deals with the top-level keys that the earlier steps have not used. A kinetic reading hands them
// to KeepKineticKey, except for the lists of double tiles, which both kinds of reading need in
// doubles_.
void RgrowReader::ReadOtherKeys() {
  bool modelNamed = false;
  for (const auto& [key, value] : root_.items()) {
    const std::size_t line = KeyLine(key);
    if (key == "tiles" || key == "bonds" || key == "glues" || key == "seed" || key == "size") {
      continue;
    }
    if (kinetic_ != nullptr && key != "hdoubletiles" && key != "doubletiles" &&
        key != "vdoubletiles") {
      KeepKineticKey(key, value, line);
      continue;
    }
    if (key == "model") {
      modelNamed = true;
      static const std::set<std::string> kAbstract = {"aTAM", "atam", "ATAM"};
      if (!value.is_string() || kAbstract.count(value.get<std::string>()) == 0) {
        Warn(line, "model " + Shown(value) + " is grown here in the abstract model (aTAM)");
      }
    } else if (key == "threshold" || key == "tau") {
      // An exact comparison works here because every 32-bit integer has an exact double: a
      // threshold of 2.0 agrees with temperature 2, while 2.5 gives the warning.
      if (!value.is_number() || value.get<double>() != static_cast<double>(temperature_)) {
        Warn(line, key + " " + Shown(value) + ", but the tile set is grown at temperature " +
                       std::to_string(temperature_) + " (-temperature)");
      }
    } else if (key == "canvas_type") {
      continue;
    } else if (key == "hdoubletiles" || key == "doubletiles" || key == "vdoubletiles") {
      ReadDoubleTiles(key, value, line);
    } else if (kKineticKeys.count(key) == 0) {
      Warn(line,
           "key '" + EscapedInput(key) + "' means nothing to an abstract growth and is ignored");
    }
  }
  if (!modelNamed && kinetic_ == nullptr) {
    Warn(1,
         "no model: rgrow grows this file in its kinetic model (kTAM); it is grown here in "
         "the abstract model (aTAM)");
  }
}

// Different spellings of one setting share a slot, so if a file has two of them the one visited
// later stays. Known kinetic keys without a slot, such as "smax", are passed over without a
// warning, and so are "threshold" and "tau".
void RgrowReader::KeepKineticKey(const std::string& key, const Json& value, std::size_t line) {
  RgrowKineticFile& k = *kinetic_;
  if (key == "gse" || key == "Gse") {
    Keep(k.gse, key, value, true);
  } else if (key == "gmc" || key == "Gmc") {
    Keep(k.gmc, key, value, true);
  } else if (key == "alpha" || key == "\u03b1") {
    Keep(k.alpha, key, value, true);
  } else if (key == "kf" || key == "k_f") {
    Keep(k.kf, key, value, true);
  } else if (key == "fission") {
    Keep(k.fission, key, value, false);
  } else if (key == "chunk_handling") {
    Keep(k.chunkHandling, key, value, false);
  } else if (key == "chunk_size") {
    Keep(k.chunkSize, key, value, false);
  } else if (key == "model") {
    Keep(k.model, key, value, false);
  } else if (key == "canvas_type") {
    Keep(k.canvasType, key, value, false);
  } else if (kKineticKeys.count(key) == 0 && key != "threshold" && key != "tau") {
    Warn(line, "key '" + EscapedInput(key) +
                   "' means nothing to rgrow's kinetic model and "
                   "is ignored");
  }
}

void RgrowReader::ReadDoubleTiles(const std::string& key, const Json& value, std::size_t line) {
  // Pairs [FIRST, SECOND] of tile names or numbers, the second east of
  // the first (south for vdoubletiles).
  const auto tileOf = [&](const Json& ident) -> std::uint32_t {
    // A number from 1 becomes an index from 0, and the range includes the second halves of double
    // tiles. A string is looked up among the names the file gives, so a tile without a name can be
    // paired only by its number.
    if (ident.is_number_integer()) {
      const std::int64_t number = ident.get<std::int64_t>();
      if (number < 1 || number > static_cast<std::int64_t>(set_.tiles.size())) {
        Fail(line, "'" + key + "' names tile " + std::to_string(number) + ", but there are " +
                       std::to_string(set_.tiles.size()) + " tiles");
      }
      return static_cast<std::uint32_t>(number - 1);
    }
    if (!ident.is_string()) {
      Fail(line, "'" + key + "' lists pairs of tile names or numbers, not " + Shown(ident));
    }
    const auto it = tileNames_.find(ident.get<std::string>());
    if (it == tileNames_.end()) {
      Fail(line, "'" + key + "' names tile '" + EscapedInput(ident.get<std::string>()) +
                     "', which is not a tile");
    }
    return static_cast<std::uint32_t>(it->second - 1);
  };
  if (!value.is_array()) Fail(line, "'" + key + "' is a list of pairs, not " + Shown(value));
  for (const Json& pair : value) {
    if (!pair.is_array() || pair.size() != 2) {
      Fail(line, "'" + key + "' lists pairs [FIRST, SECOND], not " + Shown(pair));
    }
    doubles_.push_back({tileOf(pair[0]), tileOf(pair[1]), key == "vdoubletiles"});
  }
}

// Marks each half as it is met and refuses a tile that is marked already. A pair of a tile with
// itself is caught as well, at its second entry. The indexes need no range check, since both
// places that fill doubles_ produce valid ones.
void RgrowReader::CheckHalves() const {
  std::vector<bool> isHalf(set_.tiles.size(), false);
  for (const DoubleTile& pair : doubles_) {
    for (const std::uint32_t tile : {pair.first, pair.second}) {
      if (isHalf[tile]) {
        Fail(set_.tiles[tile].where, "tile " + std::to_string(tile + 1) +
                                         " is a half of two double tiles, or twice of one");
      }
      isHalf[tile] = true;
    }
  }
}

// Moves the reading into the caller's record. The strengths must be worked out first, because they
// are read from set_, which is moved away right after the loop.
void RgrowReader::KeepKineticRun(const ImportedTileSet& imported) {
  RgrowKineticFile& k = *kinetic_;
  k.strengths.assign(set_.types.size(), 0);
  for (std::size_t t = 1; t < set_.types.size(); ++t) {
    const auto it = realStrength_.find(static_cast<std::uint32_t>(t));
    // A glue without a bond has no entry among the real strengths and takes the whole number from
    // its type instead, the 1 given by Glue. Entry 0 is not visited and stays 0.
    k.strengths[t] = it != realStrength_.end() ? it->second : set_.types[t].strength;
  }
  k.set = std::move(set_);
  k.stoichiometries = std::move(stoichiometries_);
  k.rows = rows_;
  k.columns = columns_;
  // Notes only that a size was given and on which line; the lengths themselves are in rows and
  // columns.
  if (root_.contains("size")) k.size = {true, 0, "", KeyLine("size")};
  for (const ImportedTileSet::Seed& seed : imported.seeds) {
    k.seeds.push_back({seed.tile, seed.row, seed.column});
  }
  k.seedLine = KeyLine("seed");
  k.doubleTiles = doubles_.size();
  for (const char* key : {"hdoubletiles", "doubletiles", "vdoubletiles"}) {
    if (root_.contains(key)) k.doubleLine = KeyLine(key);
  }
  // Tiles that are double by their shape have no key to point at, so the line of the first such
  // tile is used. It is read from k.set because set_ has been moved from.
  if (!doubles_.empty() && k.doubleLine == 1) k.doubleLine = k.set.tiles[doubles_[0].first].where;
  k.warnings = std::move(warnings_);
}

// Turns the finished reading into a tile set for abstract growth. Seeds and double tiles refer to
// tiles by index, so the converted list has to keep the order of set_.tiles.
ImportedTileSet RgrowReader::Abstract(ImportedTileSet imported) {
  imported.doubles = std::move(doubles_);
  imported.binding = DoubleBinding::kBothHalves;
  try {
    imported.tiles = FromBindingTiles(set_);
  } catch (const BindingTileError& error) {
    // Drops the last character of the message because Fail adds a newline of its own. The line is
    // the one stored with the tile or glue at fault.
    Fail(error.where, error.message.substr(0, error.message.size() - 1));
  }
  if (!imported.seeds.empty()) {
    imported.hasSeed = true;
    imported.seedName = imported.tiles[imported.seeds.front().tile].name;
    imported.seedRow = imported.seeds.front().row;
    imported.seedColumn = imported.seeds.front().column;
  }
  imported.hasBoard = true;
  // The same border rule as in ReadSeeds, so the seeds accepted there lie within the first and
  // last rows and columns set here.
  const std::int64_t border = wrapLine_ != 0 ? 0 : kCanvasBorder;
  imported.firstRow = border;
  imported.lastRow = rows_ - 1 - border;
  imported.firstColumn = border;
  imported.lastColumn = columns_ - 1 - border;
  imported.wrapLine = wrapLine_;
  imported.warnings = std::move(warnings_);
  return imported;
}

}  // namespace

// Each tile, bond and glue pair is dumped without indentation and the commas are added by hand, so
// that each has a line of its own and a message about one can name it. The library still does the
// quoting and escaping of names.
std::string FormatRgrowTileSet(const KineticExport& exported) {
  const BindingTileSet& set = exported.set;
  const BoardPlacement& board = exported.board;
  std::string out = "{\n  \"tiles\": [\n";
  for (std::size_t i = 0; i < set.tiles.size(); ++i) {
    const BindingTile& tile = set.tiles[i];
    // The ordered kind of object keeps keys in the order they are set: name, edges, color. The
    // default kind would sort them.
    OrderedJson entry;
    entry["name"] = tile.name;
    OrderedJson edges = OrderedJson::array();
    for (const std::uint32_t type : tile.edges) {
      // No glue is written as the number 0 and a real glue as a string. A glue called "5" is
      // therefore read back as a name and not as glue number 5.
      if (type == 0) {
        edges.push_back(0);
      } else {
        edges.push_back(set.types[type].name);
      }
    }
    entry["edges"] = std::move(edges);
    entry["color"] = tile.colour;
    if (tile.neverAttaches) entry["stoic"] = 0;
    out += "    " + entry.dump(-1, ' ', false, Json::error_handler_t::replace);
    out += i + 1 < set.tiles.size() ? ",\n" : "\n";
  }
  out += "  ],\n  \"bonds\": [\n";
  // Starts at 1 because entry 0 is no glue. Types without joins or edges are listed too, so a
  // reader that numbers the names of the bonds in order gives type t the number t again, as long
  // as the names are distinct and none is "0".
  for (std::size_t t = 1; t < set.types.size(); ++t) {
    OrderedJson bond;
    bond["name"] = set.types[t].name;
    bond["strength"] = set.types[t].strength;
    out += "    " + bond.dump(-1, ' ', false, Json::error_handler_t::replace);
    out += t + 1 < set.types.size() ? ",\n" : "\n";
  }
  out += "  ],\n  \"glues\": [\n";
  for (std::size_t j = 0; j < set.joins.size(); ++j) {
    const GlueJoin& join = set.joins[j];
    const OrderedJson pair = {set.types[join.a].name, set.types[join.b].name, join.strength};
    out += "    " + pair.dump(-1, ' ', false, Json::error_handler_t::replace);
    out += j + 1 < set.joins.size() ? ",\n" : "\n";
  }
  out += "  ],\n";
  OrderedJson rest;
  // The index is checked before the name is taken, so an export whose seed is not among its tiles
  // does not read past the end of the list.
  rest["seed"] = {exported.seedRow, exported.seedColumn,
                  exported.seedTile < set.tiles.size() ? set.tiles[exported.seedTile].name : ""};
  if (!exported.moreSeeds.empty()) {
    // Several seed tiles: a list of [ROW, COLUMN, NAME], the first one first.
    OrderedJson seeds = OrderedJson::array({rest["seed"]});
    for (const KineticExport::MoreSeed& more : exported.moreSeeds) {
      seeds.push_back({more.row, more.column, set.tiles[more.tile].name});
    }
    rest["seed"] = std::move(seeds);
  }
  // Double tiles by the names of their halves, as rgrow pairs them.
  for (const bool vertical : {false, true}) {
    OrderedJson pairs = OrderedJson::array();
    for (const DoubleTile& pair : exported.doubles) {
      if (pair.vertical == vertical) {
        pairs.push_back({set.tiles[pair.first].name, set.tiles[pair.second].name});
      }
    }
    // A direction without pairs writes no key at all. Moving the list is fine because a new one is
    // made for each direction.
    if (!pairs.empty()) rest[vertical ? "vdoubletiles" : "hdoubletiles"] = std::move(pairs);
  }
  rest["size"] = {board.rows, board.columns};
  rest["model"] = "aTAM";
  rest["threshold"] = exported.temperature;
  rest["canvas_type"] = "square";
  // The loop gives no index, so the keys are counted to leave out the comma after the last one,
  // which JSON does not allow.
  std::size_t k = 0;
  for (const auto& [key, value] : rest.items()) {
    out += "  " + OrderedJson(key).dump(-1, ' ', false, Json::error_handler_t::replace) + ": " +
           value.dump(-1, ' ', false, Json::error_handler_t::replace);
    out += ++k < rest.size() ? ",\n" : "\n";
  }
  out += "}\n";
  return out;
}

ImportedTileSet ParseRgrowTileSet(const std::string& fileName, const std::string& text,
                                  std::int32_t temperature) {
  return RgrowReader(fileName, text, temperature).Read();
}

RgrowKineticFile ReadRgrowKineticFile(const std::string& fileName, const std::string& text) {
  RgrowKineticFile file;
  // The 2 has no effect: only an abstract reading compares the temperature with the file's
  // threshold. The tile set that Read returns is dropped, since the result has been put into file.
  RgrowReader(fileName, text, 2, &file).Read();
  return file;
}

}  // namespace brickweave

#else  // built without the JSON and YAML libraries

namespace brickweave {

// RequireRgrowFiles throws in a build of this kind, so the return after it is not reached and only
// satisfies the return type. The two functions below work the same way.
std::string FormatRgrowTileSet(const KineticExport&) {
  RequireRgrowFiles();
  return {};
}

ImportedTileSet ParseRgrowTileSet(const std::string&, const std::string&, std::int32_t) {
  RequireRgrowFiles();
  return {};
}

RgrowKineticFile ReadRgrowKineticFile(const std::string&, const std::string&) {
  RequireRgrowFiles();
  return {};
}

}  // namespace brickweave

#endif

namespace brickweave {
namespace {

// rgrow keeps its rates in a square of the board's longer side, rounded up
// to a power of two: at 8,192 that is about 0.7 GB, and every doubling takes
// four times as much.
constexpr std::int64_t kLongestBoardSide = 8192;
// Takes the path, the columns, the rows and the limit, in that order, so the board is shown as
// width by height.
constexpr const char* kRgrowBoardTooLarge =
    "Error:  %s: the assembly with its margin needs a board of %s x %s cells, and rgrow keeps its "
    "rates over a square of the longer side: more than %s cells a side would take gigabytes; ask "
    "for fewer -values\n";

}  // namespace

// Only the longer side counts: 8192 x 8192 passes, while 100 x 8193 is refused although it has far
// fewer cells.
void CheckRgrowBoard(const BoardPlacement& board, const std::string& path) {
  if (std::max(board.rows, board.columns) > kLongestBoardSide) {
    throw Fatal(Format(kRgrowBoardTooLarge, path, std::to_string(board.columns),
                       std::to_string(board.rows), std::to_string(kLongestBoardSide)));
  }
}

// Does nothing when the libraries were built in, so it can be called ahead of work that needs
// them; otherwise it throws before that work starts.
void RequireRgrowFiles() {
  if (!BRICKWEAVE_RGROW) {
    throw Fatal(
        "Error:  This brickweave-sim was built without the libraries that write and read rgrow "
        "files (Debian's nlohmann-json3-dev and libyaml-cpp-dev): install them and build it "
        "again\n");
  }
}

// Guesses from a single line: a document marker, or a plain word followed by a colon with blanks
// allowed between them. "tiles:" and "size : 64" are accepted, "tiles = 3" is not, and a line that
// begins with a colon or a quote has no word and is refused.
bool LooksLikeRgrowYaml(const std::string& start) {
  const std::string_view line = FirstContentLine(start, '#');
  if (line.starts_with("---")) return true;
  std::size_t i = 0;
  const auto word = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= '0' && c <= '9');
  };
  while (i < line.size() && word(line[i])) ++i;
  if (i == 0) return false;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  return i < line.size() && line[i] == ':';
}

// Looks only at the first character that is not blank, so it does not tell whether the rest is
// valid JSON. Read uses the same test to choose its parser; a text that is empty or all blanks
// gives false and goes to the YAML parser.
bool LooksLikeRgrowJson(const std::string& start) {
  const std::size_t first = start.find_first_not_of(" \t\r\n");
  return first != std::string::npos && start[first] == '{';
}

}  // namespace brickweave
