#include "render/html_viewer.h"

#include <algorithm>
#include <array>
#include <deque>
#include <limits>
#include <unordered_map>
#include <utility>

#include "grow/attachment.h"
#include "grow/results.h"
#include "render/tile_fill.h"
#include "support/escape.h"
#include "support/whole_number.h"
#include "support/zlib_stream.h"

namespace brickweave {
namespace {

// Which tiles of an assembly a replay has placed, beside the assembly's
// cells: a bit per site of the bounding box when the assembly fills enough of
// it, otherwise a bit per site of each 32 x 32 square that holds tiles, found
// by square in a hash map (a hand-made tile set may grow far apart, and a
// thin one along a line or a diagonal whose box is mostly empty), so that a
// replay costs a small part of the grid's memory.
class ReplayMarks {
 public:
  explicit ReplayMarks(const Assembly& assembly) {
    minX_ = assembly.MinX();
    minY_ = assembly.MinY();
    width_ = assembly.MaxX() - minX_ + 1;
    const std::int64_t height = assembly.MaxY() - minY_ + 1;
    const double area = static_cast<double>(width_) * static_cast<double>(height);
    dense_ = area <= std::max(64.0 * static_cast<double>(assembly.Placed()), double{1 << 24});
    if (dense_) bits_.assign(static_cast<std::size_t>((width_ * height + 63) / 64), 0);
  }

  // Whether Mark() was called at (x, y), a site of a placed tile.
  bool Marked(std::int64_t x, std::int64_t y) const {
    if (dense_) {
      const std::size_t bit = Offset(x, y);
      return (bits_[bit >> 6] >> (bit & 63) & 1) != 0;
    }
    const Square* square = FindSquare(x, y);
    if (square == nullptr) return false;
    const std::size_t bit = BitInSquare(x, y);
    return ((*square)[bit >> 6] >> (bit & 63) & 1) != 0;
  }
  void Mark(std::int64_t x, std::int64_t y) {
    if (dense_) {
      const std::size_t bit = Offset(x, y);
      bits_[bit >> 6] |= std::uint64_t{1} << (bit & 63);
      return;
    }
    Square* square = FindSquare(x, y);
    if (square == nullptr) {
      lastKey_ = SquareKey(x, y);
      square = last_ = &squares_[lastKey_];
    }
    const std::size_t bit = BitInSquare(x, y);
    (*square)[bit >> 6] |= std::uint64_t{1} << (bit & 63);
  }

 private:
  static constexpr int kSquareShift = 5;
  static constexpr std::int64_t kSquareSide = std::int64_t{1} << kSquareShift;
  using Square = std::array<std::uint64_t, kSquareSide * kSquareSide / 64>;

  std::size_t Offset(std::int64_t x, std::int64_t y) const {
    return static_cast<std::size_t>((y - minY_) * width_ + (x - minX_));
  }
  static std::uint64_t SquareKey(std::int64_t x, std::int64_t y) {
    return PackedSite(x >> kSquareShift, y >> kSquareShift);
  }
  static std::size_t BitInSquare(std::int64_t x, std::int64_t y) {
    return static_cast<std::size_t>((y & (kSquareSide - 1)) * kSquareSide +
                                    (x & (kSquareSide - 1)));
  }
  // The square of (x, y), or nullptr while none of its sites is marked; the
  // last one found is kept, since a replay stays near a site for a while.
  Square* FindSquare(std::int64_t x, std::int64_t y) const {
    const std::uint64_t key = SquareKey(x, y);
    if (last_ != nullptr && lastKey_ == key) return last_;
    const auto it = squares_.find(key);
    if (it == squares_.end()) return nullptr;
    lastKey_ = key;
    last_ = &it->second;
    return last_;
  }

  bool dense_ = true;
  std::int64_t minX_ = 0;
  std::int64_t minY_ = 0;
  std::int64_t width_ = 0;
  std::vector<std::uint64_t> bits_;
  mutable std::unordered_map<std::uint64_t, Square> squares_;
  mutable std::uint64_t lastKey_ = 0;
  mutable Square* last_ = nullptr;
};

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

// A layout's tiles in attachment order, written as chunks of kChunkTiles
// tiles, each a script element of its own holding base64 of zlib data (the
// browser's DecompressionStream("deflate") reads it), so that no string of
// the page nears the longest a browser allows. A chunk holds three fields
// of `word` bytes a tile, x - minX, y - minY and the tile's number, each as
// its change from the tile before (modulo 2^(8 word); the chunk's first from
// 0), spread in planes of one byte of every tile: rows of the assembly are
// alike, so the planes are long runs that deflate shrinks to a small part of
// a byte a tile.
class TileChunks {
 public:
  static constexpr std::uint64_t kChunkTiles = 1 << 20;

  TileChunks(OutputFile& file, int layout, int word, std::uint64_t tiles)
      : file_(file), layout_(layout), word_(word) {
    chunk_ = static_cast<std::size_t>(std::min(tiles, kChunkTiles));
    planes_.resize(chunk_ * 3 * static_cast<std::size_t>(word));
  }

  void Add(std::uint32_t x, std::uint32_t y, std::uint32_t number) {
    const std::uint32_t fields[3] = {x - last_[0], y - last_[1], number - last_[2]};
    last_[0] = x;
    last_[1] = y;
    last_[2] = number;
    for (std::size_t f = 0; f < 3; ++f) {
      for (int b = 0; b < word_; ++b) {
        planes_[(f * static_cast<std::size_t>(word_) + static_cast<std::size_t>(b)) * chunk_ +
                count_] = static_cast<std::uint8_t>(fields[f] >> (8 * b));
      }
    }
    if (++count_ == chunk_) Flush();
  }

  // Writes the last chunk.
  void End() {
    if (count_ > 0) Flush();
  }

 private:
  void Flush();

  OutputFile& file_;
  int layout_;
  int word_;
  std::size_t chunk_ = 0;
  std::size_t count_ = 0;
  std::uint32_t last_[3] = {0, 0, 0};
  std::vector<std::uint8_t> planes_;
  std::vector<std::uint8_t> packed_;
};

void TileChunks::Flush() {
  // A short last chunk keeps its planes where a full one has them, so only
  // each plane's first count_ bytes are packed.
  if (count_ < chunk_) {
    for (std::size_t plane = 1; plane < 3 * static_cast<std::size_t>(word_); ++plane) {
      std::copy_n(planes_.begin() + static_cast<std::ptrdiff_t>(plane * chunk_), count_,
                  planes_.begin() + static_cast<std::ptrdiff_t>(plane * count_));
    }
  }
  const std::size_t bytes = count_ * 3 * static_cast<std::size_t>(word_);
  packed_ = ZlibStream(planes_.data(), bytes);
  std::string& out = file_.Buffer();
  out += "<script type=\"application/octet-stream\" class=\"bw-chunk\" data-layout=\"";
  AppendInteger(out, layout_);
  out += "\" data-tiles=\"";
  AppendInteger(out, static_cast<std::int64_t>(count_));
  out += "\">";
  Base64Stream text(file_);
  for (const std::uint8_t byte : packed_) text.Byte(byte);
  text.End();
  file_.Buffer() += "</script>\n";
  file_.Drain();
  count_ = 0;
  last_[0] = last_[1] = last_[2] = 0;
}

// The page source around the marks where the writer puts the title, style,
// data and script.
constexpr std::string_view kTitleMark = "<!--title-->";
constexpr std::string_view kStyleMark = "/*style*/";
constexpr std::string_view kDataMark = "<!--data-->";
constexpr std::string_view kWorkerMark = "/*worker*/";
constexpr std::string_view kScriptMark = "/*script*/";

std::string_view Between(std::string_view text, std::string_view from, std::string_view to) {
  const std::size_t start = from.empty() ? 0 : text.find(from) + from.size();
  const std::size_t end = to.empty() ? text.size() : text.find(to);
  return text.substr(start, end - start);
}

}  // namespace

bool ParseViewerRegion(std::string_view text, ViewerRegion& region) {
  constexpr std::int64_t kFar = std::int64_t{1} << 40;
  std::int64_t numbers[4];
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = i < 3 ? text.find(',') : text.size();
    if (comma == std::string_view::npos ||
        !ParseWholeNumber(text.substr(0, comma), -kFar, kFar, numbers[i])) {
      return false;
    }
    text.remove_prefix(std::min(text.size(), comma + 1));
  }
  region = {numbers[0], numbers[1], numbers[2], numbers[3]};
  return region.x0 <= region.x1 && region.y0 <= region.y1;
}

namespace {

// The replay on the grid itself: a placed tile's neighbours are read at
// their offsets from its cell (the grid keeps a rim of each block's
// neighbours), a block lookup per tile and per site weighed instead of one
// per cell read. A thin assembly's growth packs most of its blocks into
// lists of their tiles (Grid::Tidy); around a site of such a block each of
// the five cells is read on its own.
template <typename GridType>
void ReplayOn(
    const GridType& grid, const Assembly& assembly, const TileIndex& index, std::int64_t seedX,
    std::int64_t seedY, std::int32_t temperature,
    const std::function<void(std::int64_t x, std::int64_t y, std::uint32_t cell)>& visit) {
  static constexpr std::ptrdiff_t kNext[4] = {GridType::kStride, 1, -GridType::kStride, -1};
  ReplayMarks marks(assembly);
  std::deque<std::pair<std::int64_t, std::int64_t>> sites;
  std::uint64_t replayed = 0;
  // The cell at (x, y), then those of its neighbours by side.
  using Near = std::array<std::uint32_t, 5>;
  const auto near = [&grid](std::int64_t x, std::int64_t y) {
    Near cells;
    if (const auto* at = grid.CellNear(x, y); at != nullptr) [[likely]] {
      cells[0] = *at;
      for (int side = 0; side < 4; ++side) cells[side + 1] = at[kNext[side]];
    } else {
      cells[0] = grid.At(x, y);
      for (int side = 0; side < 4; ++side) {
        cells[side + 1] = grid.At(x + kStepX[side], y + kStepY[side]);
      }
    }
    return cells;
  };
  // Whether the final tile `cell` at (x, y), with the cells `around` it,
  // binds to the tiles replayed so far, as Grow weighs a site.
  const auto binds = [&](std::int64_t x, std::int64_t y, const Near& around, std::uint32_t cell) {
    const GlueSides& mine = index.Sides(cell - 1);
    std::int64_t total = 0;
    for (int side = 0; side < 4; ++side) {
      const std::uint32_t next = around[side + 1];
      if (next == Assembly::kEmpty || !marks.Marked(x + kStepX[side], y + kStepY[side])) continue;
      total += NeighbourBond(mine, side, index.Sides(next - 1));
    }
    return total >= temperature;
  };
  const auto place = [&](std::int64_t x, std::int64_t y, const Near& around) {
    const std::uint32_t cell = around[0];
    marks.Mark(x, y);
    ++replayed;
    visit(x, y, cell);
    const GlueSides& mine = index.Sides(cell - 1);
    for (int side = 0; side < 4; ++side) {
      if (mine.strength[side] <= 0 || mine.glue[side] == kNoGlueId) continue;
      const std::uint32_t next = around[side + 1];
      const std::int64_t sx = x + kStepX[side];
      const std::int64_t sy = y + kStepY[side];
      if (next == Assembly::kEmpty || marks.Marked(sx, sy)) continue;
      if (binds(sx, sy, near(sx, sy), next)) sites.emplace_back(sx, sy);
    }
  };
  if (assembly.At(seedX, seedY) != Assembly::kEmpty) place(seedX, seedY, near(seedX, seedY));
  while (!sites.empty()) {
    const auto [x, y] = sites.front();
    sites.pop_front();
    if (!marks.Marked(x, y)) place(x, y, near(x, y));
  }
  if (replayed == assembly.Placed()) return;
  assembly.ForEachPlaced([&](std::int64_t x, std::int64_t y, std::uint32_t cell) {
    if (!marks.Marked(x, y)) visit(x, y, cell);
  });
}

}  // namespace

void ForEachInAttachmentOrder(
    const Assembly& assembly, const TileIndex& index, std::int64_t seedX, std::int64_t seedY,
    std::int32_t temperature,
    const std::function<void(std::int64_t x, std::int64_t y, std::uint32_t cell)>& visit) {
  if (assembly.Placed() == 0) return;
  assembly.WithGrid(
      [&](const auto& grid) { ReplayOn(grid, assembly, index, seedX, seedY, temperature, visit); });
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

namespace {

// The tiles written: all, or those inside the region, whose bounding box
// is then the page's.
bool Inside(const ViewerLayout& layout, std::int64_t x, std::int64_t y) {
  return !layout.region || layout.region->Holds(x, y);
}

// The tiles a layout writes and their bounding box, all 0 when there are none.
struct LayoutBox {
  std::uint64_t placed = 0;
  std::int64_t minX = 0;
  std::int64_t minY = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
};

LayoutBox BoxOf(const ViewerLayout& layout) {
  const Assembly& assembly = *layout.assembly;
  std::uint64_t placed = 0;
  std::int64_t boxX0 = std::numeric_limits<std::int64_t>::max();
  std::int64_t boxY0 = boxX0;
  std::int64_t boxX1 = std::numeric_limits<std::int64_t>::min();
  std::int64_t boxY1 = boxX1;
  if (layout.region) {
    assembly.ForEachPlaced([&](std::int64_t x, std::int64_t y, std::uint32_t) {
      if (!Inside(layout, x, y)) return;
      ++placed;
      boxX0 = std::min(boxX0, x);
      boxY0 = std::min(boxY0, y);
      boxX1 = std::max(boxX1, x);
      boxY1 = std::max(boxY1, y);
    });
  } else if (assembly.Placed() > 0) {
    placed = assembly.Placed();
    boxX0 = assembly.MinX();
    boxY0 = assembly.MinY();
    boxX1 = assembly.MaxX();
    boxY1 = assembly.MaxY();
  }
  if (placed == 0) return {};
  return {placed, boxX0, boxY0, boxX1 - boxX0 + 1, boxY1 - boxY0 + 1};
}

// The page holds the types placed or named by a conflict, numbered in tile
// set order: a large tile set places few of its types.
constexpr std::uint32_t kUnused = std::numeric_limits<std::uint32_t>::max();

// The conflicts inside the layout's region, and the page's number of each
// type shown (kUnused for the others).
struct ShownTypes {
  std::vector<std::uint32_t> number;
  std::uint32_t count = 0;
  std::vector<CompetingAttachment> competing;
  std::vector<Mismatch> mismatches;
};

ShownTypes ShownTypesOf(const ViewerLayout& layout, const GrowthReport& report) {
  ShownTypes shown;
  std::vector<std::uint32_t>& number = shown.number;
  number.assign(layout.index->Size(), kUnused);
  layout.assembly->ForEachPlaced([&](std::int64_t x, std::int64_t y, std::uint32_t cell) {
    if (Inside(layout, x, y)) number[cell - 1] = 0;
  });
  for (const CompetingAttachment& c : report.competing) {
    if (Inside(layout, c.x, c.y)) shown.competing.push_back(c);
  }
  for (const Mismatch& m : report.mismatches) {
    if (Inside(layout, m.x, m.y)) shown.mismatches.push_back(m);
  }
  for (const CompetingAttachment& c : shown.competing) number[c.placed] = number[c.other] = 0;
  for (const Mismatch& m : shown.mismatches) number[m.placed] = number[m.neighbour] = 0;
  for (std::uint32_t& n : number) {
    if (n != kUnused) n = shown.count++;
  }
  return shown;
}

// The layout's name, box, tile word, seed, temperature, values and region.
void AppendLayoutHead(std::string& out, const ViewerLayout& layout, const LayoutBox& box,
                      int word) {
  out += "<script type=\"application/json\" class=\"bw-layout\">{\"name\":";
  AppendJsonString(out, layout.name);
  out += ",\"tiles\":";
  AppendInteger(out, static_cast<std::int64_t>(box.placed));
  out += ",\"minX\":";
  AppendInteger(out, box.minX);
  out += ",\"minY\":";
  AppendInteger(out, box.minY);
  out += ",\"width\":";
  AppendInteger(out, box.width);
  out += ",\"height\":";
  AppendInteger(out, box.height);
  out += ",\"word\":";
  AppendInteger(out, word);
  out += ",\"chunkTiles\":";
  AppendInteger(out, static_cast<std::int64_t>(TileChunks::kChunkTiles));
  out += ",\"seed\":[";
  AppendInteger(out, layout.seedX);
  out += ',';
  AppendInteger(out, layout.seedY);
  out += "],\"temperature\":";
  AppendInteger(out, layout.temperature);
  out += ",\"values\":";
  AppendInteger(out, static_cast<std::int64_t>(layout.valuesRequested));
  out += ",\"typesInSet\":";
  AppendInteger(out, layout.index->Size());
  if (layout.region) {
    out += ",\"region\":[";
    AppendInteger(out, layout.region->x0);
    out += ',';
    AppendInteger(out, layout.region->y0);
    out += ',';
    AppendInteger(out, layout.region->x1);
    out += ',';
    AppendInteger(out, layout.region->y1);
    out += ']';
  }
}

// The glue labels once each, then the types shown, whose sides refer to
// them by number.
void AppendGluesAndTypes(std::string& out, const TileIndex& index, const ShownTypes& shown) {
  std::unordered_map<std::string, std::size_t> glueNumbers;
  std::vector<const std::string*> glues;
  std::string types;
  for (std::uint32_t id = 0; id < index.Size(); ++id) {
    if (shown.number[id] == kUnused) continue;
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
  out += types;
}

// The results, the conflicts and their counts.
void AppendResultsAndConflicts(std::string& out, const ViewerLayout& layout,
                               const ShownTypes& shown, const GrowthReport& report) {
  out += "],\"results\":[";
  bool firstResult = true;
  for (const FoundResult& r : layout.results) {
    if (!Inside(layout, r.x, r.y)) continue;
    out += firstResult ? "[" : ",[";
    firstResult = false;
    AppendInteger(out, static_cast<std::int64_t>(r.n));
    out += ',';
    AppendInteger(out, r.x);
    out += ',';
    AppendInteger(out, r.y);
    out += ']';
  }
  const std::vector<std::uint32_t>& number = shown.number;
  out += "],\"competing\":[";
  for (std::size_t i = 0; i < shown.competing.size(); ++i) {
    const CompetingAttachment& c = shown.competing[i];
    out += i == 0 ? "[" : ",[";
    for (const std::int64_t v : {c.x, c.y, std::int64_t{number[c.placed]},
                                 std::int64_t{number[c.other]}, std::int64_t{c.candidates}}) {
      if (out.back() != '[') out += ',';
      AppendInteger(out, v);
    }
    out += ']';
  }
  out += "],\"mismatches\":[";
  for (std::size_t i = 0; i < shown.mismatches.size(); ++i) {
    const Mismatch& m = shown.mismatches[i];
    out += i == 0 ? "[" : ",[";
    for (const std::int64_t v : {m.x, m.y, std::int64_t{m.side}, std::int64_t{number[m.placed]},
                                 std::int64_t{number[m.neighbour]}, std::int64_t{m.strengthOnly}}) {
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
  out += ']';
}

// The mismatched sides as one flat list, x, y and side each, as they come.
void AppendMismatchedSides(OutputFile& file, const ViewerLayout& layout) {
  std::string& out = file.Buffer();
  bool firstSide = true;
  for (const MismatchedSide& m : layout.mismatchedSides) {
    if (!Inside(layout, m.x, m.y)) continue;
    out += firstSide ? ",\"mismatchedSides\":[" : ",";
    firstSide = false;
    AppendInteger(out, m.x);
    out += ',';
    AppendInteger(out, m.y);
    out += ',';
    AppendInteger(out, m.side);
    if (out.size() >= (1 << 20)) file.Drain();
  }
  if (!firstSide) out += ']';
}

}  // namespace

void HtmlViewerWriter::AddLayout(const ViewerLayout& layout) {
  const LayoutBox box = BoxOf(layout);
  const GrowthReport noReport;
  const GrowthReport& report = layout.report != nullptr ? *layout.report : noReport;
  const ShownTypes shown = ShownTypesOf(layout, report);
  constexpr std::int64_t kNarrow = std::int64_t{1} << 16;
  const int word = box.width <= kNarrow && box.height <= kNarrow && shown.count <= kNarrow ? 2 : 4;

  AppendLayoutHead(file_.Buffer(), layout, box, word);
  AppendGluesAndTypes(file_.Buffer(), *layout.index, shown);
  AppendResultsAndConflicts(file_.Buffer(), layout, shown, report);
  AppendMismatchedSides(file_, layout);
  file_.Buffer() += "}</script>\n";
  file_.Drain();

  TileChunks tiles(file_, layouts_, word, box.placed);
  ForEachInAttachmentOrder(
      *layout.assembly, *layout.index, layout.seedX, layout.seedY, layout.temperature,
      [&](std::int64_t x, std::int64_t y, std::uint32_t cell) {
        if (!Inside(layout, x, y)) return;
        tiles.Add(static_cast<std::uint32_t>(x - box.minX),
                  static_cast<std::uint32_t>(y - box.minY), shown.number[cell - 1]);
      });
  tiles.End();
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
  out += Between(page, kDataMark, kWorkerMark);
  out += kViewerWorkerJs;
  out += Between(page, kWorkerMark, kScriptMark);
  out += kViewerJs;
  out += Between(page, kScriptMark, "");
  file_.Drain();
}

}  // namespace brickweave
