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

}  // namespace

XgrowSystem ReadXgrowSystem(const std::string& name, std::istream& in) {
  Scanner scan(name, std::string(std::istreambuf_iterator<char>(in), {}));
  XgrowSystem read;
  KineticSystem& system = read.system;
  std::int64_t tileCount = -1;
  std::int64_t typeCount = -1;
  std::vector<std::string> typeNames;
  std::int64_t size = 256;
  std::int64_t seedRow = 250;
  std::int64_t seedColumn = 250;
  std::int64_t seedTile = 1;
  system.gmc = 17;
  system.gse = 8.6;
  system.k = 1e6;
  system.fission = false;
  bool tilesRead = false;
  while (!scan.Done()) {
    if (scan.Take("tile edges matches")) {
      scan.SkipLine();
    } else if (scan.Take("num tile types=")) {
      tileCount = WholeNumber(scan, scan.Number(""));
    } else if (scan.Take("num binding types=")) {
      typeCount = WholeNumber(scan, scan.Number(""));
      system.strengths.assign(static_cast<std::size_t>(std::max<std::int64_t>(typeCount, 0) + 1),
                              0);
    } else if (scan.Take("binding type names=")) {
      scan.Expect("{");
      typeNames.clear();
      while (!scan.Take("}")) {
        if (scan.Done()) scan.Fail("binding type names without \"}\"");
        typeNames.push_back(scan.Word("}"));
      }
    } else if (scan.Take("tile edges=")) {
      if (tileCount < 1 || typeCount < 0) {
        scan.Fail("tile edges before the numbers of tile and binding types");
      }
      scan.Expect("{");
      for (std::int64_t t = 0; t < tileCount; ++t) {
        KineticTileType tile;
        scan.Expect("{");
        for (int side = 0; side < 4; ++side) {
          std::string word = scan.Word("}");
          char* end = nullptr;
          long number = std::strtol(word.c_str(), &end, 10);
          if (!word.empty() && *end == '\0') {
            if (number < 0 || number > typeCount) scan.Fail("unknown binding type " + word);
            tile.edges[side] = static_cast<std::uint32_t>(number);
          } else {
            auto found = std::find(typeNames.begin(), typeNames.end(), word);
            if (found == typeNames.end()) scan.Fail("unknown binding type name " + word);
            tile.edges[side] = static_cast<std::uint32_t>(found - typeNames.begin() + 1);
          }
        }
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
        system.tiles.push_back(tile);
      }
      scan.Expect("}");
      tilesRead = true;
    } else if (scan.Take("binding strengths=")) {
      scan.Expect("{");
      for (std::int64_t g = 1; g <= typeCount; ++g) {
        system.strengths[static_cast<std::size_t>(g)] = scan.Number("}");
      }
      scan.Expect("}");
    } else if (scan.Take("g(")) {
      KineticJoin join;
      join.a = static_cast<std::uint32_t>(WholeNumber(scan, scan.Number(",")));
      scan.Expect(",");
      join.b = static_cast<std::uint32_t>(WholeNumber(scan, scan.Number(")")));
      scan.Expect(")");
      scan.Expect("=");
      join.strength = scan.Number("");
      if (join.a < 1 || join.b < 1 || join.a > typeCount || join.b > typeCount) {
        scan.Fail("g() names an unknown binding type");
      }
      system.joins.push_back(join);
    } else if (scan.Take("size=")) {
      size = std::clamp<std::int64_t>(WholeNumber(scan, scan.Number("")), 32, 4096);
    } else if (scan.Take("seed=")) {
      seedRow = WholeNumber(scan, scan.Number(","));
      scan.Expect(",");
      seedColumn = WholeNumber(scan, scan.Number(","));
      scan.Expect(",");
      seedTile = WholeNumber(scan, scan.Number(""));
    } else if (scan.Take("Gse=")) {
      system.gse = scan.Number("");
    } else if (scan.Take("Gmc=")) {
      system.gmc = scan.Number("");
    } else if (scan.Take("k=")) {
      system.k = scan.Number("");
    } else if (scan.Take("T=")) {
      scan.Number("");
      read.threshold = true;
    } else {
      std::string word = scan.Word("");
      if (word == "no_fission") {
        system.fission = false;
      } else if (word == "fission") {
        system.fission = true;
      } else if (word == "chunk_fission" || word == "periodic" ||
                 word.rfind("doubletile", 0) == 0 || word.rfind("vdoubletile", 0) == 0 ||
                 word.rfind("hydro", 0) == 0 || word == "wander") {
        scan.Fail(word + " is not grown by the kinetic engine");
      }
      // Display and output settings (block=, update_rate=, pause, ...) do
      // not change the growth.
    }
  }
  if (!tilesRead) scan.Fail("no tile edges");
  // xgrow's board is a power of two from 32 on, the seed halved into it.
  std::int64_t side = 32;
  while (side < size) side *= 2;
  while (seedRow >= side) seedRow /= 2;
  while (seedColumn >= side) seedColumn /= 2;
  if (seedTile < 1 || seedTile > tileCount) scan.Fail("the seed tile is not in the tile set");
  system.size = side;
  system.seedRow = seedRow;
  system.seedColumn = seedColumn;
  system.seedTile = static_cast<std::uint32_t>(seedTile);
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
