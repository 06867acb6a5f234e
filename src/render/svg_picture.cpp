#include "render/svg_picture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <unordered_set>

#include "grow/results.h"
#include "render/tile_fill.h"
#include "support/escape.h"
#include "support/fatal.h"
#include "support/output_file.h"

namespace brickweave {
namespace {

constexpr const char* kWriteError = "Error:  Failed to write the picture file '%s'\n";

// The whole picture, its legend included, fits a browser window of this
// many pixels, so that it opens with every result in view (a browser's zoom
// enlarges it); tiles are at most 32 pixels wide.
constexpr double kBoxWidth = 1200;
constexpr double kBoxHeight = 680;
constexpr double kMaxTilePixels = 32;
// The legend: a column of this many pixels east of the tiles, one entry a
// line.
constexpr double kLegendPixels = 200;
constexpr double kLegendLinePixels = 22;
constexpr double kLegendFontPixels = 12;
constexpr int kLegendMostLines = 8;
constexpr double kMinLabelPixels = 10;
constexpr std::uint64_t kMaxLabelledTiles = 20'000;
// Margin around the tiles for the axis labels: at least this many tiles, and
// as many as the labels need once the tiles are small.
constexpr std::int64_t kMargin = 3;
// Pixels of an axis label: per character at the smallest font size, and for
// the tick, the gap and the line below the x axis.
constexpr double kLabelCharPixels = 7;
constexpr double kLabelPixels = 12;
constexpr double kBelowAxisPixels = 22;
// Rows of tiles gathered into one path per fill before they are written.
constexpr std::int64_t kBandRows = 64;
// An assembly whose bounding box has at most this many sites per tile is
// read row by row from its grid; a sparser one is sorted once.
constexpr double kDenseSites = 8;
// Result labels stand at least this many pixels apart, and are this many
// pixels high.
constexpr double kResultLabelPixels = 16;
constexpr double kResultFontPixels = 12;
// The width of a digit or a minus sign of a sans-serif font, in font sizes,
// with room to spare: what a label's box is reckoned from.
constexpr double kDigitWidth = 0.62;
// Tiles beyond the values asked for are drawn this opaque.
constexpr const char* kFadedOpacity = "0.3";
// A mismatched side's bar: a red darker than the accept tiles' and the
// picture's other marks, so that it shows on every tile; its width is a
// share of the tile, at least a few pixels while tiles are large, and the
// bars go out in paths of so many.
constexpr const char* kMismatchColour = "#b4002d";
constexpr double kMismatchPixels = 2.5;
constexpr double kMismatchLeast = 0.14;
constexpr double kMismatchMost = 0.45;
constexpr std::size_t kMismatchesAPath = 20'000;

void AppendNumber(std::string& out, double value) {
  char text[32];
  // Two decimals are more than a screen shows at these sizes.
  const double rounded =
      static_cast<double>(static_cast<std::int64_t>(value * 100 + (value < 0 ? -0.5 : 0.5))) / 100;
  const auto result = std::to_chars(text, text + sizeof text, rounded);
  out.append(text, result.ptr);
}

void AppendInteger(std::string& out, std::int64_t value) { out += std::to_string(value); }

// A text of digits and letters that need no escaping, at (x, y).
void AppendText(std::string& out, double x, double y, const char* anchor, std::string_view text) {
  out += "<text x=\"";
  AppendNumber(out, x);
  out += "\" y=\"";
  AppendNumber(out, y);
  out += "\" text-anchor=\"";
  out += anchor;
  out += "\">";
  out += text;
  out += "</text>\n";
}

// A rectangle of result tiles, corners inclusive.
struct ResultRun {
  std::int64_t x0, x1, y0, y1;
};

// The result tiles as few rectangles: the runs along each row, and then runs
// of equal width stacked in neighbouring rows, so that a result row or a
// result column is one rectangle.
std::vector<ResultRun> ResultRuns(const std::vector<FoundResult>& results) {
  std::vector<std::pair<std::int64_t, std::int64_t>> sites;
  for (const FoundResult& r : results) sites.emplace_back(r.x, r.y);
  std::sort(sites.begin(), sites.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second < b.second : a.first < b.first;
  });
  sites.erase(std::unique(sites.begin(), sites.end()), sites.end());
  std::vector<ResultRun> rows;
  for (const auto& [x, y] : sites) {
    if (!rows.empty() && rows.back().y0 == y && rows.back().x1 + 1 == x) {
      rows.back().x1 = x;
    } else {
      rows.push_back({x, x, y, y});
    }
  }
  std::sort(rows.begin(), rows.end(), [](const ResultRun& a, const ResultRun& b) {
    return a.x0 != b.x0 ? a.x0 < b.x0 : a.x1 != b.x1 ? a.x1 < b.x1 : a.y0 < b.y0;
  });
  std::vector<ResultRun> runs;
  for (const ResultRun& row : rows) {
    if (!runs.empty() && runs.back().x0 == row.x0 && runs.back().x1 == row.x1 &&
        runs.back().y1 + 1 == row.y0) {
      runs.back().y1 = row.y0;
    } else {
      runs.push_back(row);
    }
  }
  return runs;
}

// Where the picture puts the assembly: the drawn area (the tiles, the
// origin when it is near, and a margin), the axes, and the size of a tile.
struct Frame {
  std::int64_t minX, maxX, minY, maxY;
  std::int64_t axisX, axisY;  // where the axes cross: the origin, or the edge nearest it
  std::int64_t width, height;
  double tilePixels;
  bool labels;      // tiles large and few enough to carry their labels
  int legendLines;  // the most the legend may hold

  // The picture's size in its own units, the legend's column included.
  double PictureWidth() const { return static_cast<double>(width) + kLegendPixels / tilePixels; }
  double PictureHeight() const {
    return std::max(static_cast<double>(height),
                    (legendLines + 1) * kLegendLinePixels / tilePixels);
  }

  // Picture coordinates: one unit per tile, north up.
  std::int64_t Px(std::int64_t x) const { return x - minX; }
  std::int64_t Py(std::int64_t y) const { return maxY - y; }
};

Frame FrameOf(const Assembly& assembly, bool mismatches) {
  // The drawn area holds every tile and, when it is near, the origin, where
  // the axes cross; an assembly grown far out is drawn with its axes along
  // the edges nearest the origin, so that the picture stays the size of the
  // assembly (a connected one is at most as wide as it has tiles).
  const bool empty = assembly.Placed() == 0;
  std::int64_t minX = empty ? 0 : assembly.MinX();
  std::int64_t maxX = empty ? 0 : assembly.MaxX();
  std::int64_t minY = empty ? 0 : assembly.MinY();
  std::int64_t maxY = empty ? 0 : assembly.MaxY();
  const std::int64_t reach = std::max(maxX - minX, maxY - minY) + 1;
  if (minX - reach <= 0 && maxX + reach >= 0 && minY - reach <= 0 && maxY + reach >= 0) {
    minX = std::min<std::int64_t>(minX, 0);
    maxX = std::max<std::int64_t>(maxX, 0);
    minY = std::min<std::int64_t>(minY, 0);
    maxY = std::max<std::int64_t>(maxY, 0);
  }
  const std::int64_t axisX = std::clamp<std::int64_t>(0, minX, maxX);
  const std::int64_t axisY = std::clamp<std::int64_t>(0, minY, maxY);
  // The margin holds the longest tick label beside the y axis and the labels
  // below the x axis, however small the tiles get.
  std::size_t labelChars = 0;
  for (const std::int64_t end : {minX, maxX, minY, maxY}) {
    labelChars = std::max(labelChars, std::to_string(end).size());
  }
  const double marginPixels =
      std::max(kBelowAxisPixels, static_cast<double>(labelChars) * kLabelCharPixels + kLabelPixels);
  // A tile's pixels are the least of three bounds, and the margin must hold
  // marginPixels under each: margin * bound >= marginPixels, solved for the
  // margin.
  const double w = static_cast<double>(maxX - minX + 1);
  const double h = static_cast<double>(maxY - minY + 1);
  const double tilesWidth = kBoxWidth - kLegendPixels;
  const double least = std::max({static_cast<double>(kMargin), marginPixels / kMaxTilePixels,
                                 marginPixels * w / (tilesWidth - 2 * marginPixels),
                                 marginPixels * h / (kBoxHeight - 2 * marginPixels)});
  const auto margin = static_cast<std::int64_t>(std::ceil(least));
  const double m = static_cast<double>(margin);
  const double tilePixels =
      std::min({kMaxTilePixels, tilesWidth / (w + 2 * m), kBoxHeight / (h + 2 * m)});
  minX -= margin;
  maxX += margin;
  minY -= margin;
  maxY += margin;
  const bool labels = tilePixels >= kMinLabelPixels && assembly.Placed() <= kMaxLabelledTiles;
  // The mismatched sides' line comes on top of the most there are otherwise.
  const int legendLines = kLegendMostLines + (mismatches ? 1 : 0);
  return {minX,       maxX,   minY,       maxY, axisX, axisY, maxX - minX + 1, maxY - minY + 1,
          tilePixels, labels, legendLines};
}

// A placed tile of one row.
struct RowCell {
  std::int64_t x;
  std::uint32_t cell;
};

// Calls visit(y, row) for every row that holds a tile, north to south, each
// row west to east. An assembly that fills enough of its bounding box is read
// row by row from its grid, so that only one row is held; a sparse one (a
// hand-made tile set grown far apart) is sorted once, which costs its tiles,
// not its bounding box.
void ForEachRow(const Assembly& assembly,
                const std::function<void(std::int64_t y, const std::vector<RowCell>& row)>& visit) {
  if (assembly.Placed() == 0) return;
  const std::int64_t minX = assembly.MinX(), maxX = assembly.MaxX();
  const std::int64_t minY = assembly.MinY(), maxY = assembly.MaxY();
  const double sites =
      (static_cast<double>(maxX - minX) + 1) * (static_cast<double>(maxY - minY) + 1);
  std::vector<RowCell> row;
  if (sites <= kDenseSites * static_cast<double>(assembly.Placed())) {
    row.reserve(static_cast<std::size_t>(maxX - minX + 1));
    for (std::int64_t y = maxY; y >= minY; --y) {
      row.clear();
      for (std::int64_t x = minX; x <= maxX; ++x) {
        const std::uint32_t cell = assembly.At(x, y);
        if (cell != Assembly::kEmpty) row.push_back({x, cell});
      }
      if (!row.empty()) visit(y, row);
    }
    return;
  }
  struct Placed {
    std::int64_t x, y;
    std::uint32_t cell;
  };
  std::vector<Placed> cells;
  cells.reserve(assembly.Placed());
  assembly.ForEachPlaced([&cells](std::int64_t x, std::int64_t y, std::uint32_t cell) {
    cells.push_back({x, y, cell});
  });
  std::sort(cells.begin(), cells.end(),
            [](const Placed& a, const Placed& b) { return a.y != b.y ? a.y > b.y : a.x < b.x; });
  for (std::size_t i = 0; i < cells.size();) {
    row.clear();
    const std::int64_t y = cells[i].y;
    for (; i < cells.size() && cells[i].y == y; ++i) row.push_back({cells[i].x, cells[i].cell});
    visit(y, row);
  }
}

// A set of sites of an assembly: one bit per site of its bounding box when
// the assembly fills enough of it, a hash set otherwise.
class SiteSet {
 public:
  explicit SiteSet(const Assembly& assembly) {
    if (assembly.Placed() == 0) return;
    minX_ = assembly.MinX();
    minY_ = assembly.MinY();
    width_ = assembly.MaxX() - minX_ + 1;
    height_ = assembly.MaxY() - minY_ + 1;
    const double sites = static_cast<double>(width_) * static_cast<double>(height_);
    dense_ = sites <= kDenseSites * static_cast<double>(assembly.Placed());
    if (dense_) bits_.assign(static_cast<std::size_t>(width_ * height_ / 64 + 1), 0);
  }
  // Adds a site of the assembly; false when it was in the set.
  bool Insert(std::int64_t x, std::int64_t y) {
    if (!dense_) return sparse_.insert(PackedSite(x, y)).second;
    const std::size_t i = Index(x, y);
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    if ((bits_[i / 64] & bit) != 0) return false;
    bits_[i / 64] |= bit;
    return true;
  }
  bool Contains(std::int64_t x, std::int64_t y) const {
    if (!dense_) return sparse_.count(PackedSite(x, y)) != 0;
    const std::size_t i = Index(x, y);
    return (bits_[i / 64] >> (i % 64) & 1) != 0;
  }

 private:
  std::size_t Index(std::int64_t x, std::int64_t y) const {
    return static_cast<std::size_t>((y - minY_) * width_ + (x - minX_));
  }
  bool dense_ = false;
  std::int64_t minX_ = 0, minY_ = 0, width_ = 0, height_ = 0;
  std::vector<std::uint64_t> bits_;
  std::unordered_set<std::uint64_t> sparse_;
};

// The accept and reject tiles that carry a read result's answer: the result
// tiles and the tiles of their colour that touch them, one after another.
// Answer tiles outside this set belong to values beyond those asked for and
// are drawn faded, so as not to be taken for results. Holds the answers'
// paths, or a bit per site, not the assembly.
SiteSet CarriedAnswers(const Assembly& assembly, const TileIndex& index,
                       const PictureMarks& marks) {
  SiteSet carried(assembly);
  std::vector<std::pair<std::int64_t, std::int64_t>> stack;
  const auto answerAt = [&](std::int64_t x, std::int64_t y) {
    const std::uint32_t cell = assembly.At(x, y);
    if (cell == Assembly::kEmpty) return TileAnswer::kNone;
    return AnswerOfTile(index.TileAt(cell - 1));
  };
  for (const FoundResult& r : marks.results) {
    const TileAnswer answer = answerAt(r.x, r.y);
    if (answer != TileAnswer::kAccept && answer != TileAnswer::kReject) continue;
    if (!carried.Insert(r.x, r.y)) continue;
    stack.emplace_back(r.x, r.y);
    while (!stack.empty()) {
      const auto [x, y] = stack.back();
      stack.pop_back();
      for (int side = 0; side < 4; ++side) {
        const std::int64_t nx = x + kStepX[side], ny = y + kStepY[side];
        if (answerAt(nx, ny) == answer && carried.Insert(nx, ny)) {
          stack.emplace_back(nx, ny);
        }
      }
    }
  }
  return carried;
}

void AppendHeader(std::string& out, const Frame& frame, std::uint64_t placed) {
  out +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "width=\"";
  AppendNumber(out, frame.PictureWidth() * frame.tilePixels);
  out += "\" height=\"";
  AppendNumber(out, frame.PictureHeight() * frame.tilePixels);
  out += "\" viewBox=\"0 0 ";
  AppendNumber(out, frame.PictureWidth());
  out += ' ';
  AppendNumber(out, frame.PictureHeight());
  out += "\">\n<title>Assembly of ";
  AppendInteger(out, static_cast<std::int64_t>(placed));
  out += " tiles</title>\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
}

// The tick spacing: 1, 2, 5, 10, 20, 50, ... tiles, the first at least
// `pixels` apart.
std::int64_t TickSpacing(const Frame& frame, double pixels) {
  std::int64_t tick = 1;
  for (int i = 0; static_cast<double>(tick) * frame.tilePixels < pixels; ++i)
    tick = i % 3 == 1 ? tick / 2 * 5 : tick * 2;
  return tick;
}

// The x and y axes, lines through the centres of the tiles at x = 0 and
// y = 0 (or as near to them as the picture reaches): behind the tiles, so
// that they never hide one.
void AppendAxisLines(std::string& out, const Frame& frame) {
  out += "<path fill=\"none\" stroke=\"#9aa3ad\" stroke-width=\"";
  AppendNumber(out, std::max(0.06, 1.0 / frame.tilePixels));
  out += "\" d=\"M0 ";
  AppendNumber(out, static_cast<double>(frame.Py(frame.axisY)) + 0.5);
  out += "H";
  AppendInteger(out, frame.width);
  out += "M";
  AppendNumber(out, static_cast<double>(frame.Px(frame.axisX)) + 0.5);
  out += " 0V";
  AppendInteger(out, frame.height);
  out += "\"/>\n";
}

// One frame just outside each run of touching result tiles, behind the
// tiles: it shows where no tile touches the results, and the results keep
// their colour however small they are. At least two pixels wide.
void AppendResultFrames(std::string& out, const Frame& frame, const PictureMarks& marks) {
  const double width = std::max(0.12, 2.0 / frame.tilePixels);
  out += "<path fill=\"none\" stroke=\"#1f5fd1\" stroke-width=\"";
  AppendNumber(out, width);
  out += "\" d=\"";
  for (const ResultRun& run : ResultRuns(marks.results)) {
    const double runWidth = static_cast<double>(run.x1 - run.x0 + 1) + width;
    const double runHeight = static_cast<double>(run.y1 - run.y0 + 1) + width;
    out += 'M';
    AppendNumber(out, static_cast<double>(frame.Px(run.x0)) - width / 2);
    out += ' ';
    AppendNumber(out, static_cast<double>(frame.Py(run.y1)) - width / 2);
    out += 'h';
    AppendNumber(out, runWidth);
    out += 'v';
    AppendNumber(out, runHeight);
    out += 'h';
    AppendNumber(out, -runWidth);
    out += 'z';
  }
  out += "\"/>\n";
}

// The labels of one row's tiles, centred on them.
void AppendRowLabels(std::string& out, const Frame& frame, std::int64_t y,
                     const std::vector<RowCell>& row, const TileIndex& index) {
  for (const auto& [x, cell] : row) {
    const std::string& label = index.TileAt(cell - 1).label;
    if (label.empty()) continue;
    // A long label breaks before its mark suffix "(...)", so that both
    // halves can be drawn larger.
    const std::size_t paren = label.rfind('(');
    const bool split = label.size() > 6 && paren != std::string::npos && paren > 0;
    const std::string_view lines[2] = {
        std::string_view(label).substr(0, split ? paren : label.size()),
        split ? std::string_view(label).substr(paren) : std::string_view()};
    const std::size_t longest = std::max(lines[0].size(), lines[1].size());
    // Capitals, as in ACCEPT and REJECT, are about 0.7 of the font size
    // wide: a label that long still fits its tile.
    const double size = std::min(0.3, 0.92 / (0.7 * static_cast<double>(longest)));
    for (int line = 0; line < (split ? 2 : 1); ++line) {
      out += "<text x=\"";
      AppendNumber(out, static_cast<double>(frame.Px(x)) + 0.5);
      out += "\" y=\"";
      AppendNumber(
          out, static_cast<double>(frame.Py(y)) + 0.5 + (split ? (line == 0 ? -0.17 : 0.17) : 0.0));
      out += "\" font-size=\"";
      AppendNumber(out, size);
      out += "\">";
      AppendXmlText(out, lines[line]);
      out += "</text>\n";
    }
  }
}

// The fills that the tiles were drawn in, for the legend.
struct DrawnFills {
  std::vector<std::string> fills;  // each once
  bool faded = false;              // some answer tile beyond the values asked for
  bool Has(const std::string& fill) const {
    return std::find(fills.begin(), fills.end(), fill) != fills.end();
  }
};

// Ends a band of rows: each fill's path of the band (marked drawn), then the
// band's labels; the paths and labels are emptied for the next band.
void AppendBand(std::string& out, const Frame& frame, const std::vector<std::string>& fills,
                std::vector<std::string>& paths, std::vector<bool>& drawn, std::string& labels) {
  for (std::size_t p = 0; p < paths.size(); ++p) {
    if (paths[p].empty()) continue;
    drawn[p] = true;
    out += "<path fill=\"";
    out += fills[p / 2];
    if (p % 2 == 1) {
      out += "\" fill-opacity=\"";
      out += kFadedOpacity;
    }
    out += frame.labels ? "\" stroke=\"#ffffff\" stroke-width=\"0.04\" d=\"" : "\" d=\"";
    out += paths[p];
    out += "\"/>\n";
    paths[p].clear();
  }
  if (!labels.empty()) {
    out +=
        "<g font-family=\"sans-serif\" text-anchor=\"middle\" dominant-baseline=\"central\" "
        "fill=\"#222222\">\n";
    out += labels;
    out += "</g>\n";
    labels.clear();
  }
}

// The tiles, a band of rows at a time: one path per fill and band, in which a
// run of tiles of one fill in a row is one rectangle (single tiles when
// labelled, so that each keeps its outline), then the band's labels. Tiles
// beyond the values asked for get paths of their own, faded. Returns the
// fills drawn.
DrawnFills AppendTiles(std::string& out, const std::function<void()>& flush, const Frame& frame,
                       const Assembly& assembly, const TileIndex& index,
                       const PictureMarks& marks) {
  // Fills numbered once each; a tile's path is 2 * fill (+ 1 when faded).
  std::vector<std::string> fills;
  std::vector<std::uint32_t> fillOf(index.Size());
  std::vector<bool> answers(index.Size());
  for (std::uint32_t id = 0; id < index.Size(); ++id) {
    const std::string fill = TileFill(index.TileAt(id));
    const auto known = std::find(fills.begin(), fills.end(), fill);
    fillOf[id] = static_cast<std::uint32_t>(known - fills.begin());
    if (known == fills.end()) fills.push_back(fill);
    const TileAnswer answer = AnswerOfTile(index.TileAt(id));
    answers[id] = answer == TileAnswer::kAccept || answer == TileAnswer::kReject;
  }
  std::optional<SiteSet> carried;
  if (!marks.results.empty()) carried.emplace(CarriedAnswers(assembly, index, marks));
  const auto faded = [&](std::int64_t x, std::int64_t y, std::uint32_t cell) {
    return carried && answers[cell - 1] && !carried->Contains(x, y);
  };

  std::vector<std::string> paths(2 * fills.size());
  std::vector<bool> drawn(paths.size());
  std::string labels;
  std::int64_t bandEnd = 0;
  bool bandOpen = false;
  const auto endBand = [&] {
    AppendBand(out, frame, fills, paths, drawn, labels);
    flush();
  };
  ForEachRow(assembly, [&](std::int64_t y, const std::vector<RowCell>& row) {
    if (bandOpen && y <= bandEnd) endBand();
    if (!bandOpen || y <= bandEnd) bandEnd = y - kBandRows;
    bandOpen = true;
    for (std::size_t i = 0; i < row.size();) {
      const RowCell& first = row[i];
      const bool fade = faded(first.x, y, first.cell);
      const std::uint32_t path = 2 * fillOf[first.cell - 1] + (fade ? 1 : 0);
      std::size_t run = 1;
      while (!frame.labels && i + run < row.size() &&
             row[i + run].x == first.x + static_cast<std::int64_t>(run) &&
             fillOf[row[i + run].cell - 1] == fillOf[first.cell - 1] &&
             faded(row[i + run].x, y, row[i + run].cell) == fade) {
        ++run;
      }
      std::string& d = paths[path];
      d += 'M';
      AppendInteger(d, frame.Px(first.x));
      d += ' ';
      AppendInteger(d, frame.Py(y));
      d += 'h';
      AppendInteger(d, static_cast<std::int64_t>(run));
      d += "v1h-";
      AppendInteger(d, static_cast<std::int64_t>(run));
      d += 'z';
      i += run;
    }
    if (frame.labels) AppendRowLabels(labels, frame, y, row, index);
  });
  endBand();
  DrawnFills result;
  for (std::size_t p = 0; p < drawn.size(); ++p) {
    if (!drawn[p]) continue;
    if (p % 2 == 1) result.faded = true;
    if (!result.Has(fills[p / 2])) result.fills.push_back(fills[p / 2]);
  }
  return result;
}

// A bar inside each mismatched side's tile along that side, over the tiles:
// the two sides of a pair meet in one bar across their edge.
void AppendMismatches(std::string& out, const std::function<void()>& flush, const Frame& frame,
                      const std::vector<MismatchedSide>& mismatches) {
  const double t = std::clamp(kMismatchPixels / frame.tilePixels, kMismatchLeast, kMismatchMost);
  for (std::size_t from = 0; from < mismatches.size(); from += kMismatchesAPath) {
    out += "<path fill=\"";
    out += kMismatchColour;
    out += "\" d=\"";
    const std::size_t to = std::min(mismatches.size(), from + kMismatchesAPath);
    for (std::size_t i = from; i < to; ++i) {
      const MismatchedSide& m = mismatches[i];
      const double px = static_cast<double>(frame.Px(m.x));
      const double py = static_cast<double>(frame.Py(m.y));
      const bool across = m.side == kNorth || m.side == kSouth;
      out += 'M';
      AppendNumber(out, m.side == kEast ? px + 1 - t : px);
      out += ' ';
      AppendNumber(out, m.side == kSouth ? py + 1 - t : py);
      out += across ? "h1v" : "h";
      AppendNumber(out, t);
      out += across ? "h-1z" : "v1h-";
      if (!across) {
        AppendNumber(out, t);
        out += 'z';
      }
    }
    out += "\"/>\n";
    flush();
  }
}

// The seed tile outlined in black, inside its own square.
void AppendSeedMark(std::string& out, const Frame& frame, const PictureMarks& marks) {
  out += "<rect x=\"";
  AppendNumber(out, static_cast<double>(frame.Px(marks.seedX)) + 0.08);
  out += "\" y=\"";
  AppendNumber(out, static_cast<double>(frame.Py(marks.seedY)) + 0.08);
  out += "\" width=\"0.84\" height=\"0.84\" fill=\"none\" stroke=\"#000000\" stroke-width=\"";
  AppendNumber(out, std::max(0.16, 3.0 / frame.tilePixels));
  out += "\"/>\n";
}

// The boxes of the labels drawn so far, in picture units, so that no label
// is drawn over another: one that would overlap an earlier one, or leave the
// picture, is left out.
class LabelBoxes {
 public:
  LabelBoxes(double width, double height) : width_(width), height_(height) {}

  // True, and the box kept, when the box lies in the picture and overlaps
  // no box kept before.
  bool Claim(double x0, double y0, double x1, double y1) {
    if (x0 < 0 || y0 < 0 || x1 > width_ || y1 > height_) return false;
    for (const Box& box : boxes_) {
      if (x0 < box.x1 && box.x0 < x1 && y0 < box.y1 && box.y0 < y1) return false;
    }
    boxes_.push_back({x0, y0, x1, y1});
    return true;
  }

  // The box of a text of `chars` digits and signs, `size` high, whose
  // anchor ("start", "middle", "end") stands at x and whose middle stands
  // at y; claimed as above.
  bool ClaimText(double x, double y, const char* anchor, std::size_t chars, double size) {
    const double width = static_cast<double>(chars) * kDigitWidth * size;
    const double x0 = std::string_view(anchor) == "start" ? x
                      : std::string_view(anchor) == "end" ? x - width
                                                          : x - width / 2;
    return Claim(x0, y - size / 2, x0 + width, y + size / 2);
  }

 private:
  struct Box {
    double x0, y0, x1, y1;
  };
  double width_;
  double height_;
  std::vector<Box> boxes_;
};

// Every how many values a result is labelled: 1, 2, 5, 10, 20, 50, ..., so
// that labels in a row stand their width apart, and in a column their height
// (at least kResultLabelPixels), reckoned from the average distance of the
// results in pixels.
std::uint64_t ResultLabelEvery(const Frame& frame, const PictureMarks& marks) {
  const FoundResult& first = marks.results.front();
  const FoundResult& last = marks.results.back();
  std::uint64_t most = 0;
  bool column = true;
  for (const FoundResult& r : marks.results) {
    most = std::max(most, r.n);
    column = column && r.x == first.x;
  }
  const double widest =
      static_cast<double>(std::to_string(most).size()) * kDigitWidth * kResultFontPixels;
  const double needed = std::max(kResultLabelPixels, column ? 0 : widest + 0.5 * kResultFontPixels);
  const double span =
      static_cast<double>(std::max(std::abs(last.x - first.x), std::abs(last.y - first.y)));
  const double values = static_cast<double>(std::max<std::uint64_t>(last.n - first.n, 1));
  const double apart = std::max(1.0, span / values) * frame.tilePixels;
  std::uint64_t every = 1;
  for (int i = 0; static_cast<double>(every) * apart < needed; ++i) {
    every = i % 3 == 1 ? every / 2 * 5 : every * 2;
  }
  return every;
}

// Each result tile's n beside it, on the side where no tile stands (west,
// south, east or north, in that order), in the blue of the result frames
// with a white rim, so that it reads on red and grey tiles too; every k-th
// value only when the results stand too close for all, and none over
// another label.
void AppendResultLabels(std::string& out, const Frame& frame, const Assembly& assembly,
                        const PictureMarks& marks, LabelBoxes& boxes) {
  if (marks.results.empty()) return;
  const double size = std::max(0.3, kResultFontPixels / frame.tilePixels);
  const std::uint64_t every = ResultLabelEvery(frame, marks);
  out += "<g font-family=\"sans-serif\" font-size=\"";
  AppendNumber(out, size);
  out += "\" fill=\"#1f5fd1\" stroke=\"#ffffff\" stroke-width=\"";
  AppendNumber(out, 0.25 * size);
  out += "\" stroke-linejoin=\"round\" paint-order=\"stroke\" dominant-baseline=\"central\">\n";
  for (const FoundResult& r : marks.results) {
    if (r.n % every != 0) continue;
    const double cx = static_cast<double>(frame.Px(r.x)) + 0.5;
    const double cy = static_cast<double>(frame.Py(r.y)) + 0.5;
    const double gap = 0.5 + 0.25 * size;
    double x = cx, y = cy;
    const char* anchor = "middle";
    if (assembly.At(r.x - 1, r.y) == Assembly::kEmpty) {
      x = cx - gap;
      anchor = "end";
    } else if (assembly.At(r.x, r.y - 1) == Assembly::kEmpty) {
      y = cy + gap + 0.4 * size;
    } else if (assembly.At(r.x + 1, r.y) == Assembly::kEmpty) {
      x = cx + gap;
      anchor = "start";
    } else {
      y = cy - gap - 0.4 * size;
    }
    const std::string text = std::to_string(r.n);
    if (boxes.ClaimText(x, y, anchor, text.size(), size)) {
      AppendText(out, x, y, anchor, text);
    }
  }
  out += "</g>\n";
}

// Coordinates along the bottom and left edges, in the margin that no tile
// reaches: ticks every round number of tiles at least 50 pixels apart (and
// apart enough for the longest label), and their labels where they overlap
// no other label and lie wholly in the picture: the corner where the two
// rulers meet keeps the x axis's.
void AppendRulers(std::string& out, const Frame& frame, LabelBoxes& boxes) {
  const double fontSize = std::max(0.5, 11.0 / frame.tilePixels);
  const double tickLength = std::max(0.3, 5.0 / frame.tilePixels);
  std::size_t labelChars = 0;
  for (const std::int64_t end : {frame.minX, frame.maxX, frame.minY, frame.maxY}) {
    labelChars = std::max(labelChars, std::to_string(end).size());
  }
  const std::int64_t tick =
      TickSpacing(frame, std::max(50.0, (static_cast<double>(labelChars) * kDigitWidth + 1) * 11));
  const double bottom = static_cast<double>(frame.height);
  out += "<path fill=\"none\" stroke=\"#333333\" stroke-width=\"";
  AppendNumber(out, std::max(0.06, 1.0 / frame.tilePixels));
  out += "\" d=\"";
  for (std::int64_t x = (frame.minX / tick) * tick; x <= frame.maxX; x += tick) {
    if (x < frame.minX) continue;
    out += "M";
    AppendNumber(out, static_cast<double>(frame.Px(x)) + 0.5);
    out += ' ';
    AppendNumber(out, bottom);
    out += "v";
    AppendNumber(out, -tickLength);
  }
  for (std::int64_t y = (frame.minY / tick) * tick; y <= frame.maxY; y += tick) {
    if (y < frame.minY) continue;
    out += "M0 ";
    AppendNumber(out, static_cast<double>(frame.Py(y)) + 0.5);
    out += "h";
    AppendNumber(out, tickLength);
  }
  out += "\"/>\n<g font-family=\"sans-serif\" font-size=\"";
  AppendNumber(out, fontSize);
  out += "\" fill=\"#333333\" dominant-baseline=\"central\">\n";
  // The names of the axes first: the x at the east end above the x labels,
  // the y at the north end beside the y labels.
  const double xLabelsY = bottom - tickLength - fontSize * 0.8;
  const double xNameX = static_cast<double>(frame.width) - 0.2;
  const double xNameY = xLabelsY - fontSize * 1.1;
  if (boxes.ClaimText(xNameX, xNameY, "end", 1, fontSize)) {
    AppendText(out, xNameX, xNameY, "end", "x");
  }
  const double yLabelsX = tickLength + fontSize * 0.3;
  if (boxes.ClaimText(yLabelsX, fontSize * 0.6, "start", 1, fontSize)) {
    AppendText(out, yLabelsX, fontSize * 0.6, "start", "y");
  }
  for (std::int64_t x = (frame.minX / tick) * tick; x <= frame.maxX; x += tick) {
    if (x < frame.minX) continue;
    const std::string text = std::to_string(x);
    const double px = static_cast<double>(frame.Px(x)) + 0.5;
    if (boxes.ClaimText(px, xLabelsY, "middle", text.size(), fontSize)) {
      AppendText(out, px, xLabelsY, "middle", text);
    }
  }
  for (std::int64_t y = (frame.minY / tick) * tick; y <= frame.maxY; y += tick) {
    if (y < frame.minY) continue;
    const std::string text = std::to_string(y);
    const double py = static_cast<double>(frame.Py(y)) + 0.5;
    if (boxes.ClaimText(yLabelsX, py, "start", text.size(), fontSize)) {
      AppendText(out, yLabelsX, py, "start", text);
    }
  }
  out += "</g>\n";
}

// One line of the legend: a swatch of a fill, or a mark, and its text.
struct LegendEntry {
  std::string fill;  // a swatch of this fill, or "" for a mark below
  const char* text;
  bool faded = false;
  bool seed = false;
  bool result = false;
  bool mismatch = false;
};

// The legend's lines: the fills drawn that the tile sets generated use, the
// first other colour, then the marks drawn.
std::vector<LegendEntry> LegendEntries(const DrawnFills& drawn, const PictureMarks& marks,
                                       bool mismatches) {
  Tile accept, reject, plain, head;
  accept.colour = kAcceptColour;
  reject.colour = kRejectColour;
  head.label = "[q]";
  std::vector<LegendEntry> entries;
  const auto add = [&](const Tile& tile, const char* text) {
    if (drawn.Has(TileFill(tile))) entries.push_back({TileFill(tile), text});
  };
  add(accept, "accept (red)");
  add(reject, "reject (grey)");
  if (drawn.faded) {
    entries.push_back({TileFill(accept), "answer beyond -values", true});
  }
  add(plain, "tile without a colour");
  add(head, "tile under the machine's head");
  // Other colours, as hand-made tile sets may have, with the first of them.
  for (const std::string& fill : drawn.fills) {
    if (fill != TileFill(accept) && fill != TileFill(reject) && fill != TileFill(plain) &&
        fill != TileFill(head)) {
      entries.push_back({fill, "a tile's own colour"});
      break;
    }
  }
  entries.push_back({"", "seed", false, true});
  if (!marks.results.empty()) {
    entries.push_back({"", "result for n, n beside it", false, false, true});
  }
  if (mismatches) entries.push_back({"", "mismatched side", false, false, false, true});
  return entries;
}

// The swatch or mark of a legend line whose top is at `top`.
void AppendLegendSwatch(std::string& out, const LegendEntry& entry, double top) {
  if (!entry.fill.empty()) {
    out += "<rect x=\"8\" y=\"";
    AppendNumber(out, top);
    out += "\" width=\"14\" height=\"14\" fill=\"";
    out += entry.fill;
    out += entry.faded ? "\" fill-opacity=\"" + std::string(kFadedOpacity) + "\"/>\n" : "\"/>\n";
  } else if (entry.seed) {
    out += "<rect x=\"9.5\" y=\"";
    AppendNumber(out, top + 1.5);
    out +=
        "\" width=\"11\" height=\"11\" fill=\"#e8e8e8\" stroke=\"#000000\" "
        "stroke-width=\"3\"/>\n";
  } else if (entry.result) {
    out += "<rect x=\"9\" y=\"";
    AppendNumber(out, top + 1);
    out +=
        "\" width=\"12\" height=\"12\" fill=\"rgb(255,0,0)\" stroke=\"#1f5fd1\" "
        "stroke-width=\"2\"/>\n";
  } else if (entry.mismatch) {
    // A tile's swatch with the bar along its east side.
    out += "<rect x=\"8\" y=\"";
    AppendNumber(out, top);
    out += "\" width=\"14\" height=\"14\" fill=\"#e8e8e8\"/>\n<rect x=\"18\" y=\"";
    AppendNumber(out, top);
    out += "\" width=\"4\" height=\"14\" fill=\"";
    out += kMismatchColour;
    out += "\"/>\n";
  }
}

// The legend, in the column east of the tiles, in pixels: a swatch and a
// line for each kind of tile drawn, the seed's outline and the results'
// frame. Drawn last, it covers nothing.
void AppendLegend(std::string& out, const Frame& frame, const DrawnFills& drawn,
                  const PictureMarks& marks, bool mismatches) {
  out += "<g transform=\"translate(";
  AppendNumber(out, static_cast<double>(frame.width));
  out += " 0) scale(";
  out += std::to_string(1 / frame.tilePixels);
  out += ")\" font-family=\"sans-serif\" font-size=\"";
  AppendNumber(out, kLegendFontPixels);
  out += "\" fill=\"#222222\" dominant-baseline=\"central\">\n";
  double y = kLegendLinePixels / 2 + 4;
  for (const LegendEntry& entry : LegendEntries(drawn, marks, mismatches)) {
    AppendLegendSwatch(out, entry, y - 7);
    AppendText(out, 30, y, "start", entry.text);
    y += kLegendLinePixels;
  }
  out += "</g>\n";
}

}  // namespace

// The layers bottom up: the axes and the result frames, the tiles with
// their labels, the bars of the mismatched sides, which must cover part of
// their tiles, and on top only what covers no tile: the seed's outline
// inside its square, the values beside the results, the rulers in the
// margin, and the legend east of it all. The tiles go out a band of rows at
// a time, so that memory stays that of a band and of the answers' paths.
void AppendSvgPicture(std::string& out, const std::function<void()>& flush,
                      const Assembly& assembly, const TileIndex& index, const PictureMarks& marks,
                      const std::vector<MismatchedSide>& mismatches) {
  const Frame frame = FrameOf(assembly, !mismatches.empty());
  AppendHeader(out, frame, assembly.Placed());
  AppendAxisLines(out, frame);
  AppendResultFrames(out, frame, marks);
  const DrawnFills drawn = AppendTiles(out, flush, frame, assembly, index, marks);
  AppendMismatches(out, flush, frame, mismatches);
  AppendSeedMark(out, frame, marks);
  // Labels are placed in this order, each where no earlier one stands.
  LabelBoxes boxes(static_cast<double>(frame.width), static_cast<double>(frame.height));
  AppendResultLabels(out, frame, assembly, marks, boxes);
  AppendRulers(out, frame, boxes);
  AppendLegend(out, frame, drawn, marks, !mismatches.empty());
  out += "</svg>\n";
  flush();
}

void WriteSvgPicture(OutputFile& file, const std::string& path, const Assembly& assembly,
                     const TileIndex& index, const PictureMarks& marks,
                     const std::vector<MismatchedSide>& mismatches) {
  AppendSvgPicture(
      file.Buffer(), [&file] { file.Drain(); }, assembly, index, marks, mismatches);
  if (!file.Close()) throw Fatal(Format(kWriteError, path));
}

}  // namespace brickweave
