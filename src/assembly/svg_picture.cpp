#include "assembly/svg_picture.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "assembly/tile_fill.h"
#include "support/fatal.h"
#include "support/output_file.h"
#include "support/utf8.h"

namespace brickweave {
namespace {

constexpr const char* kWriteError = "Error:  Failed to write the picture file '%s'\n";

// The picture's longer side aims at this many pixels; tiles stay between 1
// and 32 pixels wide.
constexpr double kTargetPixels = 1600;
constexpr double kMaxTilePixels = 32;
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

void AppendNumber(std::string& out, double value) {
  char text[32];
  // Two decimals are more than a screen shows at these sizes.
  const double rounded =
      static_cast<double>(static_cast<std::int64_t>(value * 100 + (value < 0 ? -0.5 : 0.5))) / 100;
  const auto result = std::to_chars(text, text + sizeof text, rounded);
  out.append(text, result.ptr);
}

void AppendInteger(std::string& out, std::int64_t value) { out += std::to_string(value); }

// Text for an XML document: markup characters escaped, control bytes and
// bytes that are not part of valid UTF-8 replaced by '?'.
void AppendXmlText(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        case '"':
          out += "&quot;";
          break;
        default:
          out += c < 0x20 ? '?' : static_cast<char>(c);
      }
      continue;
    }
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      out += '?';
      continue;
    }
    out.append(text.substr(i, length));
    i += length - 1;
  }
}

// A placed tile where the picture draws it.
struct PlacedCell {
  std::int64_t x;
  std::int64_t y;
  std::uint32_t cell;
};

// A rectangle of result tiles, corners inclusive.
struct ResultRun {
  std::int64_t x0, x1, y0, y1;
};

// The result tiles as few rectangles: the runs along each row, and then runs
// of equal width stacked in neighbouring rows, so that a result row or a
// result column is one rectangle.
std::vector<ResultRun> ResultRuns(std::vector<std::pair<std::int64_t, std::int64_t>> sites) {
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
  bool labels;  // tiles large and few enough to carry their labels

  // Picture coordinates: one unit per tile, north up.
  std::int64_t Px(std::int64_t x) const { return x - minX; }
  std::int64_t Py(std::int64_t y) const { return maxY - y; }
};

Frame FrameOf(const Assembly& assembly) {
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
  const std::int64_t extent = std::max(maxX - minX, maxY - minY) + 1;
  auto tilePixelsFor = [extent](std::int64_t margin) {
    return std::clamp(kTargetPixels / static_cast<double>(extent + 2 * margin), 1.0,
                      kMaxTilePixels);
  };
  std::int64_t margin = kMargin;
  while (static_cast<double>(margin) * tilePixelsFor(margin) < marginPixels) ++margin;
  const double tilePixels = tilePixelsFor(margin);
  minX -= margin;
  maxX += margin;
  minY -= margin;
  maxY += margin;
  const bool labels = tilePixels >= kMinLabelPixels && assembly.Placed() <= kMaxLabelledTiles;
  return {minX,       maxX,  minY, maxY, axisX, axisY, maxX - minX + 1, maxY - minY + 1,
          tilePixels, labels};
}

// The placed tiles row by row, north to south, each row west to east: a
// sparse assembly costs its tiles, not its bounding box.
std::vector<PlacedCell> PlacedCells(const Assembly& assembly) {
  std::vector<PlacedCell> cells;
  cells.reserve(assembly.Placed());
  assembly.ForEachPlaced([&cells](std::int64_t x, std::int64_t y, std::uint32_t cell) {
    cells.push_back({x, y, cell});
  });
  std::sort(cells.begin(), cells.end(), [](const PlacedCell& a, const PlacedCell& b) {
    return a.y != b.y ? a.y > b.y : a.x < b.x;
  });
  return cells;
}

void AppendHeader(std::string& out, const Frame& frame, std::uint64_t placed) {
  out +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "width=\"";
  AppendNumber(out, static_cast<double>(frame.width) * frame.tilePixels);
  out += "\" height=\"";
  AppendNumber(out, static_cast<double>(frame.height) * frame.tilePixels);
  out += "\" viewBox=\"0 0 ";
  AppendInteger(out, frame.width);
  out += ' ';
  AppendInteger(out, frame.height);
  out += "\">\n<title>Assembly of ";
  AppendInteger(out, static_cast<std::int64_t>(placed));
  out += " tiles</title>\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
}

// The tiles: one path per fill, in which a run of tiles of one fill in a row
// is one rectangle (single tiles when labelled, so that each keeps its
// outline).
void AppendTiles(std::string& out, const std::function<void()>& flush, const Frame& frame,
                 const std::vector<PlacedCell>& cells, const TileIndex& index) {
  std::vector<std::string> fills(index.Size());
  for (std::uint32_t id = 0; id < index.Size(); ++id) fills[id] = TileFill(index.TileAt(id));
  std::map<std::string, std::string> paths;
  for (std::size_t i = 0; i < cells.size();) {
    const PlacedCell& first = cells[i];
    const std::string& fill = fills[first.cell - 1];
    std::size_t run = 1;
    while (!frame.labels && i + run < cells.size() && cells[i + run].y == first.y &&
           cells[i + run].x == first.x + static_cast<std::int64_t>(run) &&
           fills[cells[i + run].cell - 1] == fill) {
      ++run;
    }
    std::string& path = paths[fill];
    path += 'M';
    AppendInteger(path, frame.Px(first.x));
    path += ' ';
    AppendInteger(path, frame.Py(first.y));
    path += 'h';
    AppendInteger(path, static_cast<std::int64_t>(run));
    path += "v1h-";
    AppendInteger(path, static_cast<std::int64_t>(run));
    path += 'z';
    i += run;
  }
  for (const auto& [fill, path] : paths) {
    out += "<path fill=\"";
    out += fill;
    out += frame.labels ? "\" stroke=\"#ffffff\" stroke-width=\"0.04\" d=\"" : "\" d=\"";
    out += path;
    out += "\"/>\n";
    flush();
  }
}

// The label of every tile that has one, centred on it.
void AppendLabels(std::string& out, const std::function<void()>& flush, const Frame& frame,
                  const std::vector<PlacedCell>& cells, const TileIndex& index) {
  out +=
      "<g font-family=\"sans-serif\" text-anchor=\"middle\" dominant-baseline=\"central\" "
      "fill=\"#222222\">\n";
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const auto [x, y, cell] = cells[i];
    if (i > 0 && y != cells[i - 1].y) flush();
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
  out += "</g>\n";
}

// The axes through the centres of the tiles at x = 0 and y = 0 (or as near
// to them as the picture reaches), with ticks every round number of tiles at
// least 50 pixels apart, and their labels.
void AppendAxes(std::string& out, const Frame& frame) {
  const double line = std::max(0.06, 1.0 / frame.tilePixels);
  const double fontSize = std::max(0.5, 11.0 / frame.tilePixels);
  // 1, 2, 5, 10, 20, 50, ...
  std::int64_t tick = 1;
  for (int i = 0; static_cast<double>(tick) * frame.tilePixels < 50; ++i)
    tick = i % 3 == 1 ? tick / 2 * 5 : tick * 2;
  const double axisPx = static_cast<double>(frame.Px(frame.axisX)) + 0.5;
  const double axisPy = static_cast<double>(frame.Py(frame.axisY)) + 0.5;
  out += "<g stroke=\"#333333\" stroke-width=\"";
  AppendNumber(out, line);
  out += "\" fill=\"none\">\n<path d=\"M0 ";
  AppendNumber(out, axisPy);
  out += "H";
  AppendInteger(out, frame.width);
  out += "M";
  AppendNumber(out, axisPx);
  out += " 0V";
  AppendInteger(out, frame.height);
  const double tickLength = std::max(0.3, 5.0 / frame.tilePixels);
  for (std::int64_t x = (frame.minX / tick) * tick; x <= frame.maxX; x += tick) {
    if (x < frame.minX) continue;
    out += "M";
    AppendNumber(out, static_cast<double>(frame.Px(x)) + 0.5);
    out += ' ';
    AppendNumber(out, axisPy - tickLength);
    out += "v";
    AppendNumber(out, 2 * tickLength);
  }
  for (std::int64_t y = (frame.minY / tick) * tick; y <= frame.maxY; y += tick) {
    if (y < frame.minY) continue;
    out += "M";
    AppendNumber(out, axisPx - tickLength);
    out += ' ';
    AppendNumber(out, static_cast<double>(frame.Py(y)) + 0.5);
    out += "h";
    AppendNumber(out, 2 * tickLength);
  }
  out += "\"/>\n</g>\n<g font-family=\"sans-serif\" font-size=\"";
  AppendNumber(out, fontSize);
  out += "\" fill=\"#333333\">\n";
  auto text = [&](double x, double y, const char* anchor, const std::string& s) {
    out += "<text x=\"";
    AppendNumber(out, x);
    out += "\" y=\"";
    AppendNumber(out, y);
    out += "\" text-anchor=\"";
    out += anchor;
    out += "\">";
    out += s;
    out += "</text>\n";
  };
  for (std::int64_t x = (frame.minX / tick) * tick; x <= frame.maxX; x += tick) {
    if (x < frame.minX || x == frame.axisX) continue;
    text(static_cast<double>(frame.Px(x)) + 0.5, axisPy + tickLength + fontSize, "middle",
         std::to_string(x));
  }
  for (std::int64_t y = (frame.minY / tick) * tick; y <= frame.maxY; y += tick) {
    if (y < frame.minY || y == frame.axisY) continue;
    text(axisPx - tickLength - fontSize * 0.3,
         static_cast<double>(frame.Py(y)) + 0.5 + fontSize * 0.35, "end", std::to_string(y));
  }
  text(static_cast<double>(frame.width) - 0.2, axisPy - tickLength - 0.2, "end", "x");
  text(axisPx + tickLength + 0.2, fontSize, "start", "y");
  out += "</g>\n";
}

// One frame just outside each run of touching result tiles, so that the
// tiles keep their colour, however small: the answers are what the picture
// is for. At least two pixels wide, so that it shows on tiny tiles too.
void AppendResultMarks(std::string& out, const Frame& frame, const PictureMarks& marks) {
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

// The seed tile outlined in black.
void AppendSeedMark(std::string& out, const Frame& frame, const PictureMarks& marks) {
  out += "<rect x=\"";
  AppendNumber(out, static_cast<double>(frame.Px(marks.seedX)) + 0.08);
  out += "\" y=\"";
  AppendNumber(out, static_cast<double>(frame.Py(marks.seedY)) + 0.08);
  out += "\" width=\"0.84\" height=\"0.84\" fill=\"none\" stroke=\"#000000\" stroke-width=\"";
  AppendNumber(out, std::max(0.16, 3.0 / frame.tilePixels));
  out += "\"/>\n";
}

}  // namespace

// The layers bottom up: the tiles, their labels, the axes, and the marks
// last, so that nothing covers them.
void AppendSvgPicture(std::string& out, const std::function<void()>& flush,
                      const Assembly& assembly, const TileIndex& index, const PictureMarks& marks) {
  const Frame frame = FrameOf(assembly);
  const std::vector<PlacedCell> cells = PlacedCells(assembly);
  AppendHeader(out, frame, assembly.Placed());
  AppendTiles(out, flush, frame, cells, index);
  if (frame.labels) AppendLabels(out, flush, frame, cells, index);
  AppendAxes(out, frame);
  AppendResultMarks(out, frame, marks);
  AppendSeedMark(out, frame, marks);
  out += "</svg>\n";
  flush();
}

void WriteSvgPicture(OutputFile& file, const std::string& path, const Assembly& assembly,
                     const TileIndex& index, const PictureMarks& marks) {
  AppendSvgPicture(
      file.Buffer(), [&file] { file.Drain(); }, assembly, index, marks);
  if (!file.Close()) throw Fatal(Format(kWriteError, path));
}

}  // namespace brickweave
