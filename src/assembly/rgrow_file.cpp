/*
 * Reads rgrow tile sets, in JSON or YAML, into an ImportedTileSet and writes a KineticExport out
 * as JSON. ParseRgrowTileSet runs an RgrowReader: Read picks the parser, notes the lines of keys
 * and list elements for messages, and passes one Json value to Interpret, which fills a
 * KineticTileSet and gives it to FromKinetic. Faults are thrown as Fatal with file and line, while
 * harmless differences are gathered as warnings in the result. Built without the libraries, both
 * entry points end in RequireRgrowFiles, which throws. The board check and the two format guesses
 * are built either way.
 */
#include "assembly/rgrow_file.h"

#include <algorithm>
#include <string_view>

#include "assembly/tile_set_reader.h"
#include "support/fatal.h"

#if BRICKWEAVE_RGROW
#include <yaml-cpp/yaml.h>

#include <algorithm>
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

// A double holds this bound exactly, so Strength can compare in double and then cast to
// std::int32_t without overflow.
constexpr double kStrengthLimit = std::numeric_limits<std::int32_t>::max();

// Keys of a kinetic run that an abstract growth has no use for.
const std::set<std::string_view> kKineticKeys = {"gse", "gmc", "alpha", "kf", "fission", "block"};

// The line of each top-level key's value, and of each element of a
// top-level list, found by walking the text that the parser has accepted.
struct JsonLines {
  // FindLines records the line where the value starts, ReadYaml that of the key itself.
  std::unordered_map<std::string, std::size_t> key;
  std::unordered_map<std::string, std::vector<std::size_t>> elements;
};

// One pass with a stack of open brackets: depth 1 is inside the root object, where its keys and
// colons stand, and depth 2 inside a list is where the elements begin. It checks no syntax and
// relies on the parser having accepted the text.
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
    // This comes before the character is handled, so an element that is itself a string, list or
    // object is recorded at its first character. The test for "]" keeps an empty list from gaining
    // an element.
    if (depth == 2 && open[0] == '{' && open[1] == '[' && expectValue && c != ']') {
      lines.elements[currentKey].push_back(line);
      expectValue = false;
    }
    if (c == '"') {
      const std::size_t start = i;
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        // An escape takes the next character with it, so an escaped quote does not end the string.
        // Skipping the whole string keeps brackets, commas and colons inside it from the tests
        // below.
        if (text[i] == '\\') ++i;
      }
      if (depth == 1 && expectKey) {
        try {
          // Decoding the escapes gives the key the same spelling as in the parsed value, so that
          // KeyLine finds it.
          currentKey = Json::parse(text.substr(start, i - start + 1)).get<std::string>();
        } catch (const Json::exception&) {
          currentKey.clear();
        }
        // Stays off until the next comma at depth 1, so a string that is the value is not taken
        // for a key.
        expectKey = false;
      }
      continue;
    }
    if (depth == 1 && c == ':') {
      // The value starts at the next character that is not blank.
      std::size_t j = i + 1;
      // The look-ahead has its own counter and leaves i alone: the main loop still passes over
      // these line breaks and counts them in line.
      std::size_t valueLine = line;
      while (j < text.size() &&
             (text[j] == ' ' || text[j] == '\t' || text[j] == '\r' || text[j] == '\n')) {
        if (text[j] == '\n') ++valueLine;
        ++j;
      }
      lines.key.emplace(currentKey, valueLine);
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
    if (c == ',') {
      if (depth == 1) expectKey = true;
      // Commas inside an element stand at depth 3 or more, so a glue pair ["a", "b", 1] counts as
      // one element and not three.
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
    if (value.empty() || value.size() > 4 || !plain) return "a list";
    return "the list " + EscapedInput(value.dump(), 60);
  }
  if (value.is_object()) return "an object";
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    return "\"" + EscapedInput(text, 40) + "\"";
  }
  return value.dump();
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

  Json Convert(const YAML::Node& node, int depth) {
    // Testing before the decrement keeps left_ from wrapping below zero. The budget stops aliases
    // that multiply, and the depth limit stops recursion before it can use up the stack.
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
          // A key that is a list or map goes in as "?", which Interpret then meets as an unknown
          // key, at the top level or in a tile, and warns about.
          map[entry.first.IsScalar() ? entry.first.Scalar() : std::string("?")] =
              Convert(entry.second, depth + 1);
        }
        return map;
      }
      default:
        // A key with nothing after it becomes null, so "tiles:" alone is present but is not a
        // list.
        return nullptr;
    }
  }

  // Carries the line alone: the file name for the message is known to RgrowReader, whose ReadYaml
  // catches this and fails with it.
  struct TooLarge {
    std::size_t line;
  };

 private:
  static constexpr int kMostDepth = 200;

  // A plain scalar that reads as a number, true, false or null is one; a
  // quoted one is always text.
  static Json Scalar(const YAML::Node& node) {
    const std::string& text = node.Scalar();
    // yaml-cpp gives a quoted scalar the tag "!". This test comes first so that a quoted 5 or true
    // stays text; in a seed that decides between a tile's name and its number.
    if (node.Tag() == "!") return text;
    if (text == "true" || text == "True") return true;
    if (text == "false" || text == "False") return false;
    if (text.empty() || text == "~" || text == "null" || text == "Null") return nullptr;
    const char* end = text.data() + text.size();
    std::int64_t whole = 0;
    // from_chars stops at the first character that does not fit, so p == end is needed too: 12ab
    // stays text. Signed whole numbers are tried first, then unsigned ones for values from 2^63
    // on, and real ones last, so that 3 remains the integer that glues and seeds ask for.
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
    // from_chars also reads inf and nan as numbers; isfinite leaves such words as text.
    if (const auto [p, e] = std::from_chars(text.data(), end, real);
        e == std::errc() && p == end && std::isfinite(real)) {
      return real;
    }
    return text;
  }

  std::size_t left_;
  std::size_t keyLine_ = 1;
};

// Takes one file from text to tile set. It keeps references to the name and the text, so the
// caller's strings must outlive it. Read is for a single call, since the types, glues and tiles
// gathered are not reset.
class RgrowReader {
 public:
  RgrowReader(const std::string& fileName, const std::string& text, std::int32_t temperature)
      : fileName_(fileName), text_(text), temperature_(temperature) {}

  ImportedTileSet Read();

 private:
  void ReadYaml(Json& root);
  void ReadJson(Json& root);
  ImportedTileSet Interpret(const Json& root);
  // Never returns, so the callers use a value they have checked without a branch for the failed
  // case.
  [[noreturn]] void Fail(std::size_t line, const std::string& message) const {
    throw Fatal("Error:  " + fileName_ + ":" + std::to_string(line) + ": " + message + "\n");
  }
  // Only collects the text; Interpret hands the list over with the result.
  void Warn(std::size_t line, const std::string& message) {
    warnings_.push_back("Warning:  " + fileName_ + ":" + std::to_string(line) + ": " + message +
                        "\n");
  }
  std::size_t KeyLine(const std::string& key) const {
    const auto it = lines_.key.find(key);
    return it == lines_.key.end() ? 1 : it->second;
  }
  std::size_t ElementLine(const std::string& key, std::size_t i) const {
    const auto it = lines_.elements.find(key);
    if (it == lines_.elements.end() || i >= it->second.size()) return KeyLine(key);
    return it->second[i];
  }
  // A glue: a name, or a number where 0 is none.
  std::uint32_t Glue(const Json& value, std::size_t line, const std::string& what);
  std::int32_t Strength(const Json& value, std::size_t line, const std::string& what) const {
    // The negated comparison also refuses a NaN. A strength written 2.0 passes and 2.5 fails the
    // floor test. The range has to be tested before the cast, which is undefined for values that
    // do not fit.
    if (!value.is_number() || !(value.get<double>() >= 0) || value.get<double>() > kStrengthLimit ||
        value.get<double>() != std::floor(value.get<double>())) {
      Fail(line, what + " is a whole number from 0 to 2147483647 here, not " + Shown(value));
    }
    return static_cast<std::int32_t>(value.get<double>());
  }

  const std::string& fileName_;
  const std::string& text_;
  std::int32_t temperature_;
  JsonLines lines_;
  KineticTileSet set_;
  // From a glue's name to its index in set_.types. The name "0" is not entered, since index 0
  // stands for no glue.
  std::unordered_map<std::string, std::uint32_t> glues_;
  // Runs parallel to set_.types and is true once "bonds" has given the glue a strength. Whatever
  // adds a type must add an entry here, or the lookup by index in Interpret goes out of range.
  std::vector<bool> bonded_;
  std::vector<std::string> warnings_;
};

// Finds or creates the type for a glue and returns its index, 0 for none. A number turns into its
// decimal text, so 5 and "5" are the same glue. New glues are numbered as they first appear, in
// the tiles, then the bonds, then the glue pairs.
std::uint32_t RgrowReader::Glue(const Json& value, std::size_t line, const std::string& what) {
  std::string name;
  if (value.is_number_unsigned() || value.is_number_integer()) {
    if (value.is_number_integer() && value.get<std::int64_t>() < 0) {
      Fail(line, what + " is a glue name or a number from 0, not " + Shown(value));
    }
    if (value.get<std::uint64_t>() == 0) return 0;
    name = std::to_string(value.get<std::uint64_t>());
  } else if (value.is_string()) {
    name = value.get<std::string>();
    if (name == "0") return 0;
  } else {
    Fail(line, what + " is a glue name or a number, not " + Shown(value));
  }
  // The size before the push is the index that the new type is about to get; for a known name it
  // is ignored. A new glue starts at strength 1, which stands unless a bond sets another.
  const auto [it, added] = glues_.try_emplace(name, static_cast<std::uint32_t>(set_.types.size()));
  if (added) {
    set_.types.push_back({name, 1, name, line});
    bonded_.push_back(false);
  }
  return it->second;
}

ImportedTileSet RgrowReader::Read() {
  Json root;
  // The first character that is not blank decides: a brace means JSON, and all other text goes to
  // the YAML parser.
  if (!LooksLikeRgrowJson(text_)) {
    ReadYaml(root);
  } else {
    ReadJson(root);
  }
  // Interpret looks up keys, so a list or a single value at the top has to be stopped here.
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
    // The budget is four nodes a character plus 64, so 464 for a text of 100 characters. A node
    // reached through several aliases counts each time it is visited.
    root = YamlToJson(4 * text_.size() + 64).Convert(document, 0);
  } catch (const YamlToJson::TooLarge& large) {
    Fail(large.line, "the aliases or the nesting of the YAML go too far to be read");
  } catch (const YAML::Exception& error) {
    Fail(LineOf(error.mark), "not valid YAML: " + EscapedInput(error.msg));
  }
  if (document.IsMap()) {
    // The Json value carries no places, so the lines are taken from the YAML nodes, for the
    // top-level keys and their list elements alone; deeper faults are reported at the element that
    // holds them.
    for (const auto& entry : document) {
      if (!entry.first.IsScalar()) continue;
      const std::string& key = entry.first.Scalar();
      lines_.key.emplace(key, LineOf(entry.first.Mark()));
      if (!entry.second.IsSequence()) continue;
      std::vector<std::size_t>& lines = lines_.elements[key];
      for (const YAML::Node& item : entry.second) {
        lines.push_back(LineOf(item.Mark()));
      }
    }
  }
}

void RgrowReader::ReadJson(Json& root) {
  // parse_error derives from exception, so its handler has to stand first.
  try {
    root = Json::parse(text_);
  } catch (const Json::parse_error& error) {
    std::size_t line = 1;
    const std::size_t end = std::min<std::size_t>(error.byte, text_.size());
    // error.byte counts from 1 up to the last character read. Stopping one short leaves that
    // character out, so a line break that is itself the fault belongs to the line it ends.
    for (std::size_t i = 0; i + 1 < end; ++i) line += text_[i] == '\n' ? 1 : 0;
    std::string what = error.what();
    const std::size_t colon = what.find("syntax error");
    Fail(line, "not valid JSON: " + (colon == std::string::npos ? what : what.substr(colon)));
  } catch (const Json::exception& error) {
    // A number too large for any type: the message quotes it, which finds
    // its line.
    const std::string what = error.what();
    const std::size_t quote = what.find('\'');
    const std::size_t last = what.rfind('\'');
    std::size_t line = 1;
    if (quote != std::string::npos && last > quote) {
      // The first place where the quoted number stands in the text gives the line; if the message
      // quotes nothing that can be found, the line stays 1.
      const std::size_t at = text_.find(what.substr(quote + 1, last - quote - 1));
      for (std::size_t i = 0; at != std::string::npos && i < at; ++i) line += text_[i] == '\n';
    }
    Fail(line, "not valid JSON: a number too large to read");
  }
  lines_ = FindLines(text_);
}

// The order of the sections matters: the tiles come before the seed, which is looked up among
// them. root is const, and the const [] of nlohmann requires the key to exist, so contains is
// asked before a lookup.
ImportedTileSet RgrowReader::Interpret(const Json& root) {
  // No glue takes index 0 before any glue is read, so that the 0 returned by Glue refers to it and
  // real glues start at 1. Marking it as bonded keeps bonded_ in step with the types.
  set_.types.push_back({"0", 0, kNoGlue, 0});
  bonded_.push_back(true);

  if (!root.contains("tiles") || !root["tiles"].is_array()) {
    Fail(root.contains("tiles") ? KeyLine("tiles") : 1, "no list of \"tiles\"");
  }
  const Json& tiles = root["tiles"];
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const Json& tile = tiles[i];
    const std::size_t line = ElementLine("tiles", i);
    const std::string what = "tile " + std::to_string(i + 1);
    if (!tile.is_object()) Fail(line, what + " is an object with name, edges and color");
    KineticTile kinetic;
    kinetic.where = line;
    for (const auto& [key, value] : tile.items()) {
      if (key == "name") {
        if (!value.is_string()) Fail(line, what + ": \"name\" is a string, not " + Shown(value));
        kinetic.name = value.get<std::string>();
      } else if (key == "color") {
        if (!value.is_string()) Fail(line, what + ": \"color\" is a string, not " + Shown(value));
        kinetic.colour = value.get<std::string>();
      } else if (key == "edges") {
        if (!value.is_array() || value.size() != 4) {
          Fail(line, what + ": \"edges\" lists four glues, N E S W, not " +
                         (value.is_array() ? std::to_string(value.size()) : Shown(value)));
        }
        for (int side = 0; side < 4; ++side) {
          kinetic.edges[side] = Glue(value[side], line, what + ": an edge");
        }
      } else if (key == "shape" && value.is_string() && value.get<std::string>() != "single") {
        Fail(line, what + ": only single tiles are grown here, not the shape " + Shown(value));
      } else if (key != "stoic" && key != "shape") {
        Warn(line, what + ": key '" + EscapedInput(key) +
                       "' means nothing to an abstract growth and is ignored");
      }
    }
    // The loop sees only keys that are there, so a missing one needs its own test. Name and color
    // may be left out.
    if (!tile.contains("edges")) Fail(line, what + " has no \"edges\"");
    set_.tiles.push_back(std::move(kinetic));
  }
  if (root.contains("bonds")) {
    const Json& bonds = root["bonds"];
    if (!bonds.is_array()) Fail(KeyLine("bonds"), "\"bonds\" is a list, not " + Shown(bonds));
    for (std::size_t i = 0; i < bonds.size(); ++i) {
      const Json& bond = bonds[i];
      const std::size_t line = ElementLine("bonds", i);
      const std::string what = "bond " + std::to_string(i + 1);
      if (!bond.is_object() || !bond.contains("name") || !bond.contains("strength")) {
        Fail(line, what + " is an object with name and strength, not " + Shown(bond));
      }
      // A glue that no tile carries is accepted here and gets a type of its own.
      const std::uint32_t glue = Glue(bond["name"], line, what + ": the name");
      if (glue == 0) Fail(line, what + " gives a strength to glue 0, which is no glue");
      if (bonded_[glue])
        Fail(line, what + ": glue '" + EscapedInput(set_.types[glue].name) + "' bonded twice");
      bonded_[glue] = true;
      // Replaces the 1 given by Glue; a strength of 0 is allowed.
      set_.types[glue].strength = Strength(bond["strength"], line, what + ": the strength");
    }
  }
  if (root.contains("glues")) {
    const Json& glues = root["glues"];
    if (!glues.is_array()) Fail(KeyLine("glues"), "\"glues\" is a list, not " + Shown(glues));
    for (std::size_t i = 0; i < glues.size(); ++i) {
      const Json& join = glues[i];
      const std::size_t line = ElementLine("glues", i);
      const std::string what = "glue pair " + std::to_string(i + 1);
      if (!join.is_array() || join.size() != 3) {
        Fail(line, what + " is [glue, glue, strength], not " + Shown(join));
      }
      const std::uint32_t a = Glue(join[0], line, what);
      const std::uint32_t b = Glue(join[1], line, what);
      if (a == 0 || b == 0) Fail(line, what + " joins glue 0, which is no glue");
      // A join holds indices into set_.types and not names, so the types must keep their order
      // from here on.
      set_.joins.push_back({a, b, Strength(join[2], line, what + ": the strength"), line});
    }
  }
  ImportedTileSet imported;
  std::size_t seedLine = 0;
  // Counts tiles from 1, as the file does, so that 0 can mean that no seed was given.
  std::size_t seedTile = 0;
  if (root.contains("seed")) {
    const Json& seed = root["seed"];
    seedLine = KeyLine("seed");
    if (!seed.is_array() || seed.size() != 3 || !seed[0].is_number_integer() ||
        !seed[1].is_number_integer() || !(seed[2].is_string() || seed[2].is_number_integer())) {
      Fail(seedLine,
           "the seed is [ROW, COLUMN, TILE] with a tile name or number, not " + Shown(seed));
    }
    const std::int64_t row = seed[0].get<std::int64_t>();
    const std::int64_t column = seed[1].get<std::int64_t>();
    if (row < -kSeedCoordinateLimit || row > kSeedCoordinateLimit ||
        column < -kSeedCoordinateLimit || column > kSeedCoordinateLimit) {
      Fail(seedLine, "the seed's row and column lie within 1000000000 of 0 here");
    }
    imported.seedRow = row;
    imported.seedColumn = column;
    if (seed[2].is_string()) {
      // The first tile with the name is taken; i + 1 turns its index into the file's count from 1.
      const std::string name = seed[2].get<std::string>();
      std::size_t i = 0;
      while (i < set_.tiles.size() && set_.tiles[i].name != name) ++i;
      if (i == set_.tiles.size())
        Fail(seedLine, "the seed tile '" + EscapedInput(name) + "' is not a tile");
      seedTile = i + 1;
    } else {
      const std::int64_t number = seed[2].get<std::int64_t>();
      // The size is cast to a signed type, since comparing the other way would turn a negative
      // number into a huge one. With 3 tiles, 1 to 3 pass.
      if (number < 1 || number > static_cast<std::int64_t>(set_.tiles.size())) {
        Fail(seedLine, "the seed is tile " + std::to_string(number) + ", but there are " +
                           std::to_string(set_.tiles.size()) + " tiles");
      }
      seedTile = static_cast<std::size_t>(number);
    }
  }
  // These keys change nothing in the result: the growth follows temperature_ and the abstract
  // model whatever the file says, so a difference only warns. Json keeps its keys sorted, so the
  // warnings come in the order of the keys and not of the file.
  for (const auto& [key, value] : root.items()) {
    const std::size_t line = KeyLine(key);
    if (key == "tiles" || key == "bonds" || key == "glues" || key == "seed" || key == "size") {
      continue;
    }
    if (key == "model") {
      if (!value.is_string() || (value != "aTAM" && value != "atam" && value != "ATAM")) {
        Warn(line, "model " + Shown(value) + " is grown here in the abstract model (aTAM)");
      }
    } else if (key == "threshold" || key == "tau") {
      // Compared as double, so both 2 and 2.0 agree with temperature 2, while 1.9 gives a warning.
      if (!value.is_number() || value.get<double>() != static_cast<double>(temperature_)) {
        Warn(line, key + " " + Shown(value) + ", but the tile set is grown at temperature " +
                       std::to_string(temperature_) + " (-temperature)");
      }
    } else if (key == "canvas_type") {
      if (value != "square") {
        Warn(line, "canvas_type " + Shown(value) + " is grown here on an unbounded square grid");
      }
    } else if (kKineticKeys.count(key) == 0) {
      Warn(line,
           "key '" + EscapedInput(key) + "' means nothing to an abstract growth and is ignored");
    }
  }
  try {
    imported.tiles = FromKinetic(set_);
  } catch (const KineticError& error) {
    // Fail ends the message with its own line break, so the last character of this one is cut off.
    // error.where serves as the line, which is why the tiles, glues and joins were each stored
    // with theirs.
    Fail(error.where, error.message.substr(0, error.message.size() - 1));
  }
  if (seedTile != 0) {
    imported.hasSeed = true;
    // The name comes from the converted tiles under the index in the file's list, so this relies
    // on FromKinetic keeping the tiles in order.
    imported.seedName = imported.tiles[seedTile - 1].name;
  }
  imported.warnings = std::move(warnings_);
  return imported;
}

}  // namespace

// The outer layout is put together by hand so that each tile, bond and glue pair stands on a line
// of its own; the library writes the single entries and escapes their names. OrderedJson keeps the
// keys in the order in which they are assigned.
std::string FormatRgrowTileSet(const KineticExport& exported) {
  const KineticTileSet& set = exported.set;
  const BoardPlacement& board = exported.board;
  std::string out = "{\n  \"tiles\": [\n";
  for (std::size_t i = 0; i < set.tiles.size(); ++i) {
    const KineticTile& tile = set.tiles[i];
    OrderedJson entry;
    entry["name"] = tile.name;
    OrderedJson edges = OrderedJson::array();
    for (const std::uint32_t type : tile.edges) {
      // No glue is written as the number 0, which Glue reads back as none.
      if (type == 0) {
        edges.push_back(0);
      } else {
        edges.push_back(set.types[type].name);
      }
    }
    entry["edges"] = std::move(edges);
    entry["color"] = tile.colour;
    // With the replace handler, bytes that are not UTF-8 come out as the replacement character;
    // the default handler would throw.
    out += "    " + entry.dump(-1, ' ', false, Json::error_handler_t::replace);
    out += i + 1 < set.tiles.size() ? ",\n" : "\n";
  }
  out += "  ],\n  \"bonds\": [\n";
  // Starts at 1 because type 0 is no glue, and Interpret refuses a bond for it.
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
    // Mixed values in braces make a JSON list, [name, name, strength], the form in which Interpret
    // takes a pair.
    const OrderedJson pair = {set.types[join.a].name, set.types[join.b].name, join.strength};
    out += "    " + pair.dump(-1, ' ', false, Json::error_handler_t::replace);
    out += j + 1 < set.joins.size() ? ",\n" : "\n";
  }
  out += "  ],\n";
  OrderedJson rest;
  // seedTile counts from 0 here, while a number in the file counts from 1; writing the tile's name
  // avoids the shift.
  rest["seed"] = {exported.seedRow, exported.seedColumn,
                  exported.seedTile < set.tiles.size() ? set.tiles[exported.seedTile].name : ""};
  rest["size"] = {board.rows, board.columns};
  rest["model"] = "aTAM";
  rest["threshold"] = exported.temperature;
  rest["canvas_type"] = "square";
  std::size_t k = 0;
  for (const auto& [key, value] : rest.items()) {
    out += "  " + OrderedJson(key).dump() + ": " +
           value.dump(-1, ' ', false, Json::error_handler_t::replace);
    out += ++k < rest.size() ? ",\n" : "\n";
  }
  out += "}\n";
  return out;
}

ImportedTileSet ParseRgrowTileSet(const std::string& fileName, const std::string& text,
                                  std::int32_t temperature) {
  // The reader lives for this statement alone, so the arguments it refers to outlast it.
  return RgrowReader(fileName, text, temperature).Read();
}

}  // namespace brickweave

#else  // built without the JSON and YAML libraries

namespace brickweave {

std::string FormatRgrowTileSet(const KineticExport&) {
  // Throws in this build, so the return after it is not reached and only gives the function a
  // value to end on.
  RequireRgrowFiles();
  return {};
}

ImportedTileSet ParseRgrowTileSet(const std::string&, const std::string&, std::int32_t) {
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
constexpr const char* kRgrowBoardTooLarge =
    "Error:  %s: the assembly with its margin needs a board of %s x %s cells, and rgrow keeps its "
    "rates over a square of the longer side: more than %s cells a side would take gigabytes; ask "
    "for fewer -values\n";

}  // namespace

void CheckRgrowBoard(const BoardPlacement& board, const std::string& path) {
  // A side of exactly 8,192 passes; 8,193 would be rounded up to 16,384.
  if (std::max(board.rows, board.columns) > kLongestBoardSide) {
    // The message gives columns by rows, width first, whereas "size" in the file lists the rows
    // first.
    throw Fatal(Format(kRgrowBoardTooLarge, path, std::to_string(board.columns),
                       std::to_string(board.rows), std::to_string(kLongestBoardSide)));
  }
}

void RequireRgrowFiles() {
  // The macro stands in an ordinary expression here, so the build has to define it as 0 or 1;
  // leaving it undefined would satisfy the #if above but not compile here.
  if (!BRICKWEAVE_RGROW) {
    throw Fatal(
        "Error:  This brickweave-sim was built without the libraries that write and read rgrow "
        "files (Debian's nlohmann-json3-dev and libyaml-cpp-dev): install them and build it "
        "again\n");
  }
}

// Judges by one line alone: a document marker, or a word with a colon after it. "tiles:" and
// "tiles :" pass, "tiles 4" does not.
bool LooksLikeRgrowYaml(const std::string& start) {
  const std::string_view line = FirstContentLine(start, '#');
  if (line.starts_with("---")) return true;
  std::size_t i = 0;
  // Plain ASCII ranges, so the answer does not depend on the locale.
  const auto word = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= '0' && c <= '9');
  };
  while (i < line.size() && word(line[i])) ++i;
  if (i == 0) return false;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  return i < line.size() && line[i] == ':';
}

// Looks at one character, so the beginning of a file is enough, and empty or blank text gives
// false. Read picks its parser by this too, so a change here also changes which texts are parsed
// as JSON.
bool LooksLikeRgrowJson(const std::string& start) {
  const std::size_t first = start.find_first_not_of(" \t\r\n");
  return first != std::string::npos && start[first] == '{';
}

}  // namespace brickweave
