#include "assembly/html_viewer.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <unordered_map>
#include <utility>

#include "assembly/results.h"
#include "assembly/tile_fill.h"
#include "support/utf8.h"

namespace brickweave {
namespace {

// A replayed tile keeps its cell with this bit set.
constexpr std::uint32_t kReplayed = 0x8000'0000u;

// The cells of an assembly with room to mark the replayed ones: a dense
// array over the bounding box when the assembly fills enough of it, a hash
// map otherwise (a hand-made tile set may grow far apart).
class ReplayCells {
 public:
  explicit ReplayCells(const Assembly& assembly) {
    minX_ = assembly.MinX();
    minY_ = assembly.MinY();
    width_ = assembly.MaxX() - minX_ + 1;
    const std::int64_t height = assembly.MaxY() - minY_ + 1;
    const double area = static_cast<double>(width_) * static_cast<double>(height);
    dense_ = area <= std::max(4.0 * static_cast<double>(assembly.Placed()), double{1 << 20});
    if (dense_) {
      cells_.assign(static_cast<std::size_t>(width_ * height), Assembly::kEmpty);
      assembly.ForEachPlaced([this](std::int64_t x, std::int64_t y, std::uint32_t cell) {
        cells_[Offset(x, y)] = cell;
      });
    } else {
      sparse_.reserve(assembly.Placed());
      assembly.ForEachPlaced([this](std::int64_t x, std::int64_t y, std::uint32_t cell) {
        sparse_.emplace(PackedSite(x, y), cell);
      });
    }
  }

  // The cell at (x, y), kReplayed set once Mark() was called there.
  std::uint32_t At(std::int64_t x, std::int64_t y) const {
    if (dense_) {
      if (x < minX_ || x >= minX_ + width_ || y < minY_ ||
          static_cast<std::size_t>((y - minY_) * width_) >= cells_.size()) {
        return Assembly::kEmpty;
      }
      return cells_[Offset(x, y)];
    }
    const auto it = sparse_.find(PackedSite(x, y));
    return it == sparse_.end() ? Assembly::kEmpty : it->second;
  }
  void Mark(std::int64_t x, std::int64_t y) {
    if (dense_) {
      cells_[Offset(x, y)] |= kReplayed;
    } else {
      sparse_[PackedSite(x, y)] |= kReplayed;
    }
  }

 private:
  std::size_t Offset(std::int64_t x, std::int64_t y) const {
    return static_cast<std::size_t>((y - minY_) * width_ + (x - minX_));
  }

  bool dense_ = true;
  std::int64_t minX_ = 0;
  std::int64_t minY_ = 0;
  std::int64_t width_ = 0;
  std::vector<std::uint32_t> cells_;
  std::unordered_map<std::uint64_t, std::uint32_t> sparse_;
};

// Text for a JSON string inside a script element: quotes, backslashes and
// control bytes escaped, '<' too so that no "</script>" can appear, and bytes
// that are not part of valid UTF-8 replaced by U+FFFD.
void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c < 0x20 || c == '<' || c == 0x7f) {
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
      } else {
        out += static_cast<char>(c);
      }
      continue;
    }
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      out += "\\ufffd";
      continue;
    }
    out.append(text.substr(i, length));
    i += length - 1;
  }
  out += '"';
}

void AppendInteger(std::string& out, std::int64_t value) { out += std::to_string(value); }

// The names a tile set file gives: prefix and suffix around the name (or the
// default name) and the label, and around each glued side's label.
std::string WrittenName(const Tile& tile) {
  if (!tile.name.empty()) return tile.prefix + tile.name + tile.suffix;
  Tile named = tile;
  named.FillDefaultName();
  return tile.prefix + named.name + tile.suffix;
}

std::string WrittenGlue(const Tile& tile, const TileSide& side) {
  if (side.label == kNoGlue) return side.label;
  return (side.prefixed ? tile.prefix : std::string()) + side.label + tile.suffix;
}

// How the viewer ranks a tile when several share a pixel: the higher wins.
int CategoryOf(const Tile& tile) {
  if (tile.colour.empty()) return !tile.label.empty() && tile.label[0] == '[' ? 1 : 0;
  switch (AnswerOfTile(tile)) {
    case TileAnswer::kAccept:
      return 4;
    case TileAnswer::kReject:
      return 3;
    default:
      return 2;
  }
}

// The part a tile plays in a tile set generated from a definition, read from
// its label, glues and colour (a tile set file keeps nothing else), in the
// order of the viewer's family legend; kOther for what fits none, as in a
// hand-made tile set.
enum class Family : int {
  kCounter = 0,  // a counter row and the marks carried up to the next one
  kMachineRow,   // a tape cell of the machine's run
  kHead,         // the cell under the head, "[state],symbol"
  kAnswer,       // the result row that takes the halting state's answer east
  kOutput,       // the answer carried to the right edge and down to the results
  kDiagonal,     // the diagonal that leads the answer to the result column
  kOther,        // the seed and anything the rules above do not know
};

Family FamilyOf(const Tile& tile) {
  const auto anyGlue = [&tile](auto&& test) {
    for (const TileSide& side : tile.sides) {
      if (side.label != kNoGlue && test(std::string_view(side.label))) return true;
    }
    return false;
  };
  const auto holds = [](std::string_view text) {
    return [text](std::string_view glue) { return glue.find(text) != std::string_view::npos; };
  };
  const std::string_view label = tile.label;
  if (label.find("SEED") != std::string_view::npos) return Family::kOther;
  if (anyGlue(holds("DIAG"))) return Family::kDiagonal;
  if (!tile.colour.empty()) {
    // The result row's cells carry the tape's marks "(...)" or the right
    // edge's "_*"; the output tiles carry nothing of the tape.
    const bool ofTheTape = anyGlue(holds("(")) || label.ends_with("_*");
    return ofTheTape ? Family::kAnswer : Family::kOutput;
  }
  if (label.starts_with('[')) return Family::kHead;
  const std::string_view north = tile.sides[kNorth].label;
  if (north.starts_with("~(") || label.starts_with("CTR") || label.starts_with("__")) {
    return Family::kCounter;
  }
  if (anyGlue(holds("(")) || anyGlue(holds("_*"))) return Family::kMachineRow;
  if (anyGlue(holds("END")) || anyGlue(holds("DROP"))) return Family::kOutput;
  return Family::kOther;
}

// Base64 of a stream of bytes, appended to a file's buffer as it comes.
class Base64Stream {
 public:
  explicit Base64Stream(OutputFile& file) : file_(file), out_(file.Buffer()) {}

  void Byte(std::uint8_t byte) {
    pending_ = pending_ << 8 | byte;
    if (++count_ < 3) return;
    Emit(4);
    count_ = 0;
    pending_ = 0;
    if (out_.size() >= kDrainAt) file_.Drain();
  }
  void Word(std::uint32_t word, int bytes) {
    for (int i = 0; i < bytes; ++i) Byte(static_cast<std::uint8_t>(word >> (8 * i)));
  }
  // Writes the last bytes with '=' padding.
  void End() {
    if (count_ == 0) return;
    const int count = count_;
    pending_ <<= 8 * (3 - count);
    Emit(count + 1);
    out_.append(static_cast<std::size_t>(3 - count), '=');
    count_ = 0;
  }

 private:
  static constexpr std::size_t kDrainAt = 1 << 20;
  void Emit(int characters) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < characters; ++i) out_ += kAlphabet[(pending_ >> (18 - 6 * i)) & 63];
  }
  OutputFile& file_;
  std::string& out_;
  std::uint32_t pending_ = 0;
  int count_ = 0;
};

// The page source around the marks where the writer puts the title, style,
// data and script.
constexpr std::string_view kTitleMark = "<!--title-->";
constexpr std::string_view kStyleMark = "/*style*/";
constexpr std::string_view kDataMark = "<!--data-->";
constexpr std::string_view kScriptMark = "/*script*/";

std::string_view Between(std::string_view text, std::string_view from, std::string_view to) {
  const std::size_t start = from.empty() ? 0 : text.find(from) + from.size();
  const std::size_t end = to.empty() ? text.size() : text.find(to);
  return text.substr(start, end - start);
}

void AppendHtmlText(std::string& out, std::string_view text) {
  for (const char c : text) {
    if (c == '<') {
      out += "&lt;";
    } else if (c == '&') {
      out += "&amp;";
    } else if (static_cast<unsigned char>(c) >= 0x20) {
      out += c;
    }
  }
}

}  // namespace

void ForEachInAttachmentOrder(
    const Assembly& assembly, const TileIndex& index, std::int64_t seedX, std::int64_t seedY,
    std::int32_t temperature,
    const std::function<void(std::int64_t x, std::int64_t y, std::uint32_t cell)>& visit) {
  if (assembly.Placed() == 0) return;
  ReplayCells cells(assembly);
  std::deque<std::pair<std::int64_t, std::int64_t>> sites;
  std::uint64_t replayed = 0;
  // Whether the final tile `cell` at (x, y) binds to the tiles replayed so
  // far, as Grow weighs a site.
  const auto binds = [&](std::int64_t x, std::int64_t y, std::uint32_t cell) {
    const GlueSides& mine = index.Sides(cell - 1);
    std::int64_t total = 0;
    for (int side = 0; side < 4; ++side) {
      const std::uint32_t next = cells.At(x + kStepX[side], y + kStepY[side]);
      if ((next & kReplayed) == 0) continue;
      const GlueSides& theirs = index.Sides((next & ~kReplayed) - 1);
      const std::int32_t offered = theirs.strength[kOpposite[side]];
      if (offered > 0 && theirs.glue[kOpposite[side]] == mine.glue[side]) {
        total += std::min(offered, mine.strength[side]);
      }
    }
    return total >= temperature;
  };
  const auto place = [&](std::int64_t x, std::int64_t y, std::uint32_t cell) {
    cells.Mark(x, y);
    ++replayed;
    visit(x, y, cell);
    const GlueSides& mine = index.Sides(cell - 1);
    for (int side = 0; side < 4; ++side) {
      if (mine.strength[side] <= 0 || mine.glue[side] == kNoGlueId) continue;
      const std::int64_t sx = x + kStepX[side];
      const std::int64_t sy = y + kStepY[side];
      const std::uint32_t next = cells.At(sx, sy);
      if (next == Assembly::kEmpty || (next & kReplayed) != 0) continue;
      if (binds(sx, sy, next)) sites.emplace_back(sx, sy);
    }
  };
  const std::uint32_t seed = cells.At(seedX, seedY);
  if (seed != Assembly::kEmpty) place(seedX, seedY, seed);
  while (!sites.empty()) {
    const auto [x, y] = sites.front();
    sites.pop_front();
    const std::uint32_t cell = cells.At(x, y);
    if ((cell & kReplayed) == 0) place(x, y, cell);
  }
  if (replayed == assembly.Placed()) return;
  assembly.ForEachPlaced([&](std::int64_t x, std::int64_t y, std::uint32_t cell) {
    if ((cells.At(x, y) & kReplayed) == 0) visit(x, y, cell);
  });
}

HtmlViewerWriter::HtmlViewerWriter(OutputFile& file, std::string_view title) : file_(file) {
  const std::string_view page = kViewerHtml;
  std::string& out = file_.Buffer();
  out += Between(page, "", kTitleMark);
  AppendHtmlText(out, title);
  out += Between(page, kTitleMark, kStyleMark);
  out += kViewerCss;
  out += Between(page, kStyleMark, kDataMark);
  file_.Drain();
}

void HtmlViewerWriter::AddLayout(const ViewerLayout& layout) {
  const Assembly& assembly = *layout.assembly;
  const TileIndex& index = *layout.index;
  const bool empty = assembly.Placed() == 0;
  const std::int64_t minX = empty ? 0 : assembly.MinX();
  const std::int64_t minY = empty ? 0 : assembly.MinY();
  const std::int64_t width = empty ? 0 : assembly.MaxX() - minX + 1;
  const std::int64_t height = empty ? 0 : assembly.MaxY() - minY + 1;
  const GrowthReport noReport;
  const GrowthReport& report = layout.report != nullptr ? *layout.report : noReport;
  // The page holds the types placed or named by a conflict, numbered in tile
  // set order: a large tile set places few of its types.
  constexpr std::uint32_t kUnused = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> shown(index.Size(), kUnused);
  assembly.ForEachPlaced(
      [&shown](std::int64_t, std::int64_t, std::uint32_t cell) { shown[cell - 1] = 0; });
  for (const CompetingAttachment& c : report.competing) shown[c.placed] = shown[c.other] = 0;
  for (const Mismatch& m : report.mismatches) shown[m.placed] = shown[m.neighbour] = 0;
  std::uint32_t shownTypes = 0;
  for (std::uint32_t& number : shown) {
    if (number != kUnused) number = shownTypes++;
  }
  constexpr std::int64_t kNarrow = std::int64_t{1} << 16;
  const int word = width <= kNarrow && height <= kNarrow && shownTypes <= kNarrow ? 2 : 4;

  std::string& out = file_.Buffer();
  out += "<script type=\"application/json\" class=\"bw-layout\">{\"name\":";
  AppendJsonString(out, layout.name);
  out += ",\"tiles\":";
  AppendInteger(out, static_cast<std::int64_t>(assembly.Placed()));
  out += ",\"minX\":";
  AppendInteger(out, minX);
  out += ",\"minY\":";
  AppendInteger(out, minY);
  out += ",\"width\":";
  AppendInteger(out, width);
  out += ",\"height\":";
  AppendInteger(out, height);
  out += ",\"word\":";
  AppendInteger(out, word);
  out += ",\"seed\":[";
  AppendInteger(out, layout.seedX);
  out += ',';
  AppendInteger(out, layout.seedY);
  out += "],\"temperature\":";
  AppendInteger(out, layout.temperature);
  out += ",\"values\":";
  AppendInteger(out, static_cast<std::int64_t>(layout.valuesRequested));
  out += ",\"typesInSet\":";
  AppendInteger(out, index.Size());

  // Glue labels once each; a type's sides refer to them by number.
  std::unordered_map<std::string, std::size_t> glueNumbers;
  std::vector<const std::string*> glues;
  std::string typeList;
  for (std::uint32_t id = 0; id < index.Size(); ++id) {
    if (shown[id] == kUnused) continue;
    std::string& types = typeList;
    const Tile& tile = index.TileAt(id);
    types += types.empty() ? "[" : ",[";
    AppendJsonString(types, WrittenName(tile));
    types += ',';
    AppendJsonString(types, tile.prefix + tile.label + tile.suffix);
    types += ',';
    AppendJsonString(types, tile.colour);
    types += ',';
    AppendJsonString(types, TileFill(tile));
    types += ',';
    AppendInteger(types, CategoryOf(tile));
    for (const TileSide& side : tile.sides) {
      const auto [it, added] = glueNumbers.emplace(WrittenGlue(tile, side), glues.size());
      if (added) glues.push_back(&it->first);
      types += ',';
      AppendInteger(types, static_cast<std::int64_t>(it->second));
    }
    for (const TileSide& side : tile.sides) {
      types += ',';
      AppendInteger(types, side.strength);
    }
    types += ',';
    AppendInteger(types, static_cast<int>(FamilyOf(tile)));
    types += ']';
  }
  out += ",\"glues\":[";
  for (std::size_t g = 0; g < glues.size(); ++g) {
    if (g > 0) out += ',';
    AppendJsonString(out, *glues[g]);
  }
  out += "],\"types\":[";
  out += typeList;
  typeList.clear();
  typeList.shrink_to_fit();
  out += "],\"results\":[";
  for (std::size_t i = 0; i < layout.results.size(); ++i) {
    const ViewerLayout::Result& r = layout.results[i];
    out += i == 0 ? "[" : ",[";
    AppendInteger(out, static_cast<std::int64_t>(r.n));
    out += ',';
    AppendInteger(out, r.x);
    out += ',';
    AppendInteger(out, r.y);
    out += ']';
  }
  out += "],\"competing\":[";
  for (std::size_t i = 0; i < report.competing.size(); ++i) {
    const CompetingAttachment& c = report.competing[i];
    out += i == 0 ? "[" : ",[";
    for (const std::int64_t v : {c.x, c.y, std::int64_t{shown[c.placed]},
                                 std::int64_t{shown[c.other]}, std::int64_t{c.candidates}}) {
      if (out.back() != '[') out += ',';
      AppendInteger(out, v);
    }
    out += ']';
  }
  out += "],\"mismatches\":[";
  for (std::size_t i = 0; i < report.mismatches.size(); ++i) {
    const Mismatch& m = report.mismatches[i];
    out += i == 0 ? "[" : ",[";
    for (const std::int64_t v : {m.x, m.y, std::int64_t{m.side}, std::int64_t{shown[m.placed]},
                                 std::int64_t{shown[m.neighbour]}, std::int64_t{m.strengthOnly}}) {
      if (out.back() != '[') out += ',';
      AppendInteger(out, v);
    }
    out += ']';
  }
  out += "],\"counts\":[";
  AppendInteger(out, static_cast<std::int64_t>(report.competingCount));
  out += ',';
  AppendInteger(out, static_cast<std::int64_t>(report.mismatchCount));
  out += ',';
  AppendInteger(out, static_cast<std::int64_t>(report.strengthCount));
  out += "]}</script>\n<script type=\"application/octet-stream\" class=\"bw-tiles\">";
  file_.Drain();

  Base64Stream tiles(file_);
  ForEachInAttachmentOrder(assembly, index, layout.seedX, layout.seedY, layout.temperature,
                           [&](std::int64_t x, std::int64_t y, std::uint32_t cell) {
                             tiles.Word(static_cast<std::uint32_t>(x - minX), word);
                             tiles.Word(static_cast<std::uint32_t>(y - minY), word);
                             tiles.Word(shown[cell - 1], word);
                           });
  tiles.End();
  file_.Buffer() += "</script>\n";
  file_.Drain();
  ++layouts_;
}

void HtmlViewerWriter::Finish(const Table& table, const std::vector<std::string>& notes) {
  std::string& out = file_.Buffer();
  out += "<script type=\"application/json\" id=\"bw-table\">{\"headings\":[";
  for (std::size_t i = 0; i < table.headings.size(); ++i) {
    if (i > 0) out += ',';
    AppendJsonString(out, table.headings[i]);
  }
  out += "],\"rows\":[";
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    out += r == 0 ? "[" : ",[";
    for (std::size_t i = 0; i < table.rows[r].size(); ++i) {
      if (i > 0) out += ',';
      AppendJsonString(out, table.rows[r][i]);
    }
    out += ']';
    if (out.size() >= (1 << 20)) file_.Drain();
  }
  out += "],\"notes\":[";
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (i > 0) out += ',';
    AppendJsonString(out, notes[i]);
  }
  out += "]}</script>\n";
  const std::string_view page = kViewerHtml;
  out += Between(page, kDataMark, kScriptMark);
  out += kViewerJs;
  out += Between(page, kScriptMark, "");
  file_.Drain();
}

}  // namespace brickweave
