#include "kinetic/xgrow_system.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace brickweave {

namespace {

class Scanner {
 public:
  Scanner(const std::string& name, std::string text) : name_(name), text_(std::move(text)) {
    // Comments run from "%" to the end of their line.
    bool comment = false;
    for (char& c : text_) {
      if (c == '\n') comment = false;
      if (c == '%') comment = true;
      if (comment) c = ' ';
    }
  }
  [[noreturn]] void Fail(const std::string& what) const {
    long line = 1 + std::count(text_.begin(), text_.begin() + static_cast<long>(at_), '\n');
    throw std::invalid_argument(name_ + ":" + std::to_string(line) + ": " + what);
  }
  void SkipBlanks() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  bool Done() {
    SkipBlanks();
    return at_ >= text_.size();
  }
  bool Take(const std::string& word) {
    SkipBlanks();
    if (text_.compare(at_, word.size(), word) != 0) return false;
    at_ += word.size();
    return true;
  }
  void Expect(const std::string& word) {
    if (!Take(word)) Fail("expected \"" + word + "\"");
  }
  // A run of characters up to a blank or one of `stops`.
  std::string Word(const char* stops) {
    SkipBlanks();
    std::size_t from = at_;
    while (at_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[at_])) &&
           std::string_view(stops).find(text_[at_]) == std::string_view::npos) {
      ++at_;
    }
    return text_.substr(from, at_ - from);
  }
  double Number(const char* stops) {
    std::string word = Word(stops);
    char* end = nullptr;
    double value = std::strtod(word.c_str(), &end);
    if (word.empty() || *end != '\0') Fail("expected a number, not \"" + word + "\"");
    return value;
  }
  void SkipLine() {
    while (at_ < text_.size() && text_[at_] != '\n') ++at_;
  }
  bool Peek(char c) {
    SkipBlanks();
    return at_ < text_.size() && text_[at_] == c;
  }

 private:
  std::string name_;
  std::string text_;
  std::size_t at_ = 0;
};

std::int64_t WholeNumber(Scanner& scan, double value) {
  if (value != static_cast<double>(static_cast<std::int64_t>(value))) {
    scan.Fail("expected a whole number");
  }
  return static_cast<std::int64_t>(value);
}

// What a reading of an xgrow file has found so far, xgrow's defaults where
// the file has said nothing yet.
struct XgrowReading {
  XgrowReading(Scanner& scanner, XgrowSystem& system) : scan(scanner), read(system) {}
  Scanner& scan;
  XgrowSystem& read;
  std::int64_t tileCount = -1;
  std::int64_t typeCount = -1;
  std::vector<std::string> typeNames;
  std::int64_t size = 256;
  std::int64_t seedRow = 250;
  std::int64_t seedColumn = 250;
  std::int64_t seedTile = 1;
  bool tilesRead = false;
};

// One side of a tile: a binding type by number or by name.
std::uint32_t ReadEdge(XgrowReading& r) {
  Scanner& scan = r.scan;
  std::string word = scan.Word("}");
  char* end = nullptr;
  long number = std::strtol(word.c_str(), &end, 10);
  if (!word.empty() && *end == '\0') {
    if (number < 0 || number > r.typeCount) scan.Fail("unknown binding type " + word);
    return static_cast<std::uint32_t>(number);
  }
  auto found = std::find(r.typeNames.begin(), r.typeNames.end(), word);
  if (found == r.typeNames.end()) scan.Fail("unknown binding type name " + word);
  return static_cast<std::uint32_t>(found - r.typeNames.begin() + 1);
}

// "{N E S W}" with its stoichiometry "[s]", colour "(c)" and "<...>" after.
KineticTileType ReadTile(XgrowReading& r) {
  Scanner& scan = r.scan;
  KineticTileType tile;
  scan.Expect("{");
  for (int side = 0; side < 4; ++side) tile.edges[side] = ReadEdge(r);
  scan.Expect("}");
  if (scan.Take("[")) {
    tile.stoichiometry = scan.Number("]");
    scan.Expect("]");
  }
  if (scan.Take("(")) {
    scan.Word(")");
    scan.Expect(")");
  }
  if (scan.Take("<")) {
    scan.Word(">");
    scan.Expect(">");
  }
  return tile;
}

// After "tile edges=": every tile, once their numbers are known.
void ReadTileEdges(XgrowReading& r) {
  Scanner& scan = r.scan;
  if (r.tileCount < 1 || r.typeCount < 0) {
    scan.Fail("tile edges before the numbers of tile and binding types");
  }
  scan.Expect("{");
  for (std::int64_t t = 0; t < r.tileCount; ++t) r.read.system.tiles.push_back(ReadTile(r));
  scan.Expect("}");
  r.tilesRead = true;
}

// After "g(": "a,b)=strength", a join of two binding types.
void ReadJoin(XgrowReading& r) {
  Scanner& scan = r.scan;
  KineticJoin join;
  join.a = static_cast<std::uint32_t>(WholeNumber(scan, scan.Number(",")));
  scan.Expect(",");
  join.b = static_cast<std::uint32_t>(WholeNumber(scan, scan.Number(")")));
  scan.Expect(")");
  scan.Expect("=");
  join.strength = scan.Number("");
  if (join.a < 1 || join.b < 1 || join.a > r.typeCount || join.b > r.typeCount) {
    scan.Fail("g() names an unknown binding type");
  }
  r.read.system.joins.push_back(join);
}

// A word that is no setting with a value: fission or not, a kind of growth
// the engine refuses, or a display setting that changes nothing.
void ReadFlag(XgrowReading& r) {
  std::string word = r.scan.Word("");
  if (word == "no_fission") {
    r.read.system.fission = false;
  } else if (word == "fission") {
    r.read.system.fission = true;
  } else if (word == "chunk_fission" || word == "periodic" || word.rfind("doubletile", 0) == 0 ||
             word.rfind("vdoubletile", 0) == 0 || word.rfind("hydro", 0) == 0 || word == "wander") {
    r.scan.Fail(word + " is not grown by the kinetic engine");
  }
  // Display and output settings (block=, update_rate=, pause, ...) do
  // not change the growth.
}

// The settings of the tile set itself: its numbers, names, tiles,
// strengths and joins; false when the next one is none of them.
bool ReadTileSetSetting(XgrowReading& r) {
  Scanner& scan = r.scan;
  KineticSystem& system = r.read.system;
  if (scan.Take("tile edges matches")) {
    scan.SkipLine();
  } else if (scan.Take("num tile types=")) {
    r.tileCount = WholeNumber(scan, scan.Number(""));
  } else if (scan.Take("num binding types=")) {
    r.typeCount = WholeNumber(scan, scan.Number(""));
    system.strengths.assign(static_cast<std::size_t>(std::max<std::int64_t>(r.typeCount, 0) + 1),
                            0);
  } else if (scan.Take("binding type names=")) {
    scan.Expect("{");
    r.typeNames.clear();
    while (!scan.Take("}")) {
      if (scan.Done()) scan.Fail("binding type names without \"}\"");
      r.typeNames.push_back(scan.Word("}"));
    }
  } else if (scan.Take("tile edges=")) {
    ReadTileEdges(r);
  } else if (scan.Take("binding strengths=")) {
    scan.Expect("{");
    for (std::int64_t g = 1; g <= r.typeCount; ++g) {
      system.strengths[static_cast<std::size_t>(g)] = scan.Number("}");
    }
    scan.Expect("}");
  } else if (scan.Take("g(")) {
    ReadJoin(r);
  } else {
    return false;
  }
  return true;
}

// One setting of the file: of the tile set, of the board and seed, of the
// model's parameters, or a flag.
void ReadSetting(XgrowReading& r) {
  Scanner& scan = r.scan;
  KineticSystem& system = r.read.system;
  if (ReadTileSetSetting(r)) return;
  if (scan.Take("size=")) {
    r.size = std::clamp<std::int64_t>(WholeNumber(scan, scan.Number("")), 32, 4096);
  } else if (scan.Take("seed=")) {
    r.seedRow = WholeNumber(scan, scan.Number(","));
    scan.Expect(",");
    r.seedColumn = WholeNumber(scan, scan.Number(","));
    scan.Expect(",");
    r.seedTile = WholeNumber(scan, scan.Number(""));
  } else if (scan.Take("Gse=")) {
    system.gse = scan.Number("");
  } else if (scan.Take("Gmc=")) {
    system.gmc = scan.Number("");
  } else if (scan.Take("k=")) {
    system.k = scan.Number("");
  } else if (scan.Take("T=")) {
    scan.Number("");
    r.read.threshold = true;
  } else {
    ReadFlag(r);
  }
}

}  // namespace

XgrowSystem ReadXgrowSystem(const std::string& name, std::istream& in) {
  Scanner scan(name, std::string(std::istreambuf_iterator<char>(in), {}));
  XgrowSystem read;
  KineticSystem& system = read.system;
  system.gmc = 17;
  system.gse = 8.6;
  system.k = 1e6;
  system.fission = false;
  XgrowReading r(scan, read);
  while (!scan.Done()) ReadSetting(r);
  if (!r.tilesRead) scan.Fail("no tile edges");
  // xgrow's board is a power of two from 32 on, the seed halved into it.
  std::int64_t side = 32;
  while (side < r.size) side *= 2;
  while (r.seedRow >= side) r.seedRow /= 2;
  while (r.seedColumn >= side) r.seedColumn /= 2;
  if (r.seedTile < 1 || r.seedTile > r.tileCount) scan.Fail("the seed tile is not in the tile set");
  system.size = side;
  system.seedRow = r.seedRow;
  system.seedColumn = r.seedColumn;
  system.seedTile = static_cast<std::uint32_t>(r.seedTile);
  return read;
}

KineticSystem ToKineticSystem(const KineticExport& exported, double gmc, double gse) {
  if (!exported.doubles.empty()) {
    throw std::invalid_argument("double tiles are not grown by the kinetic engine");
  }
  KineticSystem system;
  for (const BindingType& type : exported.set.types) {
    system.strengths.push_back(type.strength);
  }
  if (!system.strengths.empty()) system.strengths[0] = 0;
  for (const GlueJoin& join : exported.set.joins) {
    system.joins.push_back({join.a, join.b, static_cast<double>(join.strength)});
  }
  for (const BindingTile& tile : exported.set.tiles) {
    KineticTileType type;
    type.edges = tile.edges;
    system.tiles.push_back(type);
  }
  system.size = exported.board.size;
  system.seedRow = exported.seedRow;
  system.seedColumn = exported.seedColumn;
  system.seedTile = exported.seedTile + 1;
  system.gmc = gmc;
  system.gse = gse;
  return system;
}

}  // namespace brickweave
