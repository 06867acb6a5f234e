#include "render/svg_picture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace brickweave {
namespace {

Tile Named(const std::string& name, const std::string& label, const std::string& colour) {
  Tile tile(name);
  tile.label = label;
  tile.colour = colour;
  return tile;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The picture without its legend, which draws a swatch of each fill.
std::string WithoutLegend(const std::string& svg) {
  return svg.substr(0, svg.find("<g transform=\"translate("));
}

std::string Picture(const Assembly& assembly, const TileIndex& index, const PictureMarks& marks) {
  std::string out;
  AppendSvgPicture(
      out, [] {}, assembly, index, marks);
  return out;
}

TEST(SvgPictureTest, SmallAssemblyHasColoursLabelsAndOutlines) {
  const TileIndex index({Named("SEED", "SEED", ""), Named("a", "ACCEPT", "RGB(255,0,0)"),
                         Named("h", "[q0],1(M1*L)", ""), Named("x", "a<b&\"c\"\x01", "#00ff00"),
                         Named("u", "\xc3\xa9t\xc3\xa9\xffz\xc0\xafz\xed\xa0\x80", "")});
  Assembly assembly;
  assembly.Place(-1, 0, 0);
  assembly.Place(0, 0, 1);
  assembly.Place(1, 0, 1);
  assembly.Place(-1, 1, 2);
  assembly.Place(0, 1, 3);
  assembly.Place(1, 1, 4);
  const std::string svg = Picture(assembly, index, {-1, 0, {{0, 0, 0}, {1, 1, 0}}});
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("fill=\"rgb(255,0,0)\""), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#00ff00\""), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#fbe7a1\""), std::string::npos);  // the head tile
  // Labelled tiles are drawn one by one: two red squares.
  EXPECT_EQ(Count(svg, "h1v1h-1z"), 6u);
  // The head label breaks before its mark; markup and control bytes escaped.
  EXPECT_NE(svg.find(">[q0],1</text>"), std::string::npos);
  EXPECT_NE(svg.find(">(M1*L)</text>"), std::string::npos);
  EXPECT_NE(svg.find(">a&lt;b&amp;&quot;c&quot;?</text>"), std::string::npos);
  // Valid UTF-8 stays; a stray byte, an overlong form and a surrogate do not.
  EXPECT_NE(svg.find(">\xc3\xa9t\xc3\xa9?z\?\?z\?\?\?</text>"), std::string::npos);
  // ACCEPT in capitals, about 0.7 of the font size a letter, fits its tile.
  const std::size_t accept = svg.find("\">ACCEPT</text>");
  ASSERT_NE(accept, std::string::npos);
  const double size = std::stod(svg.substr(svg.rfind("font-size=\"", accept) + 11));
  EXPECT_LE(size * 0.7 * 6, 0.95);
  // The two touching results share one frame, drawn just outside them.
  EXPECT_NE(svg.find("stroke-width=\"0.12\" d=\"M3.94 3.94h2.12v1.12h-2.12z\""), std::string::npos);
  EXPECT_NE(svg.find("stroke=\"#000000\""), std::string::npos);  // the seed outline
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(SvgPictureTest, LargeAssemblyDrawsRunsWithoutLabels) {
  const TileIndex index({Named("p", "plain", ""), Named("r", "red", "RGB(255,0,0)")});
  Assembly assembly;
  // 400 rows of 300 tiles, a red one every 100 tiles.
  for (std::int64_t y = 0; y < 400; ++y) {
    for (std::int64_t x = 0; x < 300; ++x) assembly.Place(x, y, x % 100 == 99 ? 1 : 0);
  }
  const std::string svg = Picture(assembly, index, {0, 0, {}});
  EXPECT_EQ(svg.find("<text x=\"0.5"), std::string::npos);
  EXPECT_EQ(svg.find(">plain<"), std::string::npos);
  // Per row three plain runs and three red tiles.
  EXPECT_EQ(Count(svg, "h99v1h-99z"), 3u * 400);
  EXPECT_EQ(Count(svg, "h1v1h-1z"), 3u * 400);
  EXPECT_LT(svg.size(), 120'000u * 4);
}

TEST(SvgPictureTest, FarAssemblyIsDrawnAtItsOwnSize) {
  // A line of 50 tiles 10^9 sites east of the origin: the picture spans the
  // line and its margin, with the axes along its edges and true coordinates
  // on the ticks, rather than 10^9 empty columns.
  const TileIndex index({Named("p", "p", "")});
  Assembly assembly;
  for (std::int64_t x = 0; x < 50; ++x) assembly.Place(1'000'000'000 + x, 5, 0);
  const std::string svg = Picture(assembly, index, {1'000'000'000, 5, {}});
  // The axes, along the west and the middle of the drawn area, span it: the
  // line and five tiles of margin on each side, 60 by 11 tiles.
  EXPECT_NE(svg.find("d=\"M0 5.5H60M5.5 0V11\""), std::string::npos);
  EXPECT_EQ(Count(svg, "h1v1h-1z"), 50u);
  EXPECT_NE(svg.find(">1000000010</text>"), std::string::npos);
}

TEST(SvgPictureTest, ColoursThatCouldBreakTheDocumentAreReplaced) {
  const TileIndex index({Named("a", "", "red\" onload=\"x"), Named("b", "", "RGB(300,0,0)"),
                         Named("c", "", "rgb(1,2,3)")});
  Assembly assembly;
  for (std::uint32_t id = 0; id < 3; ++id) assembly.Place(id, 0, id);
  const std::string svg = Picture(assembly, index, {0, 0, {}});
  EXPECT_EQ(svg.find("onload"), std::string::npos);
  EXPECT_EQ(Count(WithoutLegend(svg), "fill=\"#c8c8ff\""), 1u);  // both odd colours share one path
  EXPECT_NE(svg.find("fill=\"rgb(1,2,3)\""), std::string::npos);
}

TEST(SvgPictureTest, ResultFramesSurroundTouchingResultsOutsideTheirTiles) {
  // Three rows of three tiles, x 0 to 2 and y -2 to 0: the tile at (x, y)
  // is the unit square at (x + 3, 3 - y), frames are 0.12 wide.
  const TileIndex index({Named("p", "", "")});
  Assembly assembly;
  for (std::int64_t y = -2; y <= 0; ++y) {
    for (std::int64_t x = 0; x <= 2; ++x) assembly.Place(x, y, 0);
  }
  struct Case {
    const char* name;
    std::vector<FoundResult> results;
    const char* frames;
  };
  const Case cases[] = {
      {"a row", {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}, "M2.94 2.94h3.12v1.12h-3.12z"},
      {"a column", {{0, 0, 0}, {1, 0, -1}, {2, 0, -2}}, "M2.94 2.94h1.12v3.12h-1.12z"},
      {"apart", {{0, 0, 0}, {1, 2, 0}}, "M2.94 2.94h1.12v1.12h-1.12zM4.94 2.94h1.12v1.12h-1.12z"},
      {"a corner",
       {{0, 0, 0}, {1, 1, 0}, {2, 0, -1}},
       "M2.94 3.94h1.12v1.12h-1.12zM2.94 2.94h2.12v1.12h-2.12z"},
      {"twice the same", {{0, 1, -1}, {1, 1, -1}}, "M3.94 3.94h1.12v1.12h-1.12z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string svg = Picture(assembly, index, {0, 0, c.results});
    EXPECT_NE(
        svg.find("stroke=\"#1f5fd1\" stroke-width=\"0.12\" d=\"" + std::string(c.frames) + "\"/>"),
        std::string::npos)
        << svg.substr(svg.find("#1f5fd1"), 200);
  }
}

TEST(SvgPictureTest, AxisLabelsHaveRoomBesideTinyTiles) {
  // A row of tiles from x = 0 east: the margin must hold the longest tick
  // label beside the y axis (a digit of the 11-pixel font is about 6 pixels
  // wide) after the 5-pixel tick, and the labels below the x axis.
  const TileIndex index({Named("p", "", "")});
  for (const std::int64_t length : {400, 2'000, 20'000}) {
    SCOPED_TRACE(length);
    Assembly assembly;
    for (std::int64_t x = 0; x < length; ++x) assembly.Place(x, 0, 0);
    const std::string svg = Picture(assembly, index, {0, 0, {}});
    const std::size_t box = svg.find("viewBox=\"0 0 ") + 13;
    const double boxWidth = std::stod(svg.substr(box));
    const double pixelWidth = std::stod(svg.substr(svg.find("width=\"") + 7));
    // The legend's column of 200 pixels stands east of the margin.
    const double tilePixels = pixelWidth / boxWidth;
    const double marginPixels = (pixelWidth - 200 - static_cast<double>(length) * tilePixels) / 2;
    const double digits = static_cast<double>(std::to_string(length - 1).size());
    EXPECT_GE(marginPixels, digits * 6.5 + 8);
    EXPECT_GE(marginPixels, 20);
  }
}

// Axes and result frames come before the first tile, so that no line covers
// a tile; the values stand beside their results, on the side without tiles.
TEST(SvgPictureTest, AxesAndFramesLieBehindTheTilesAndResultsCarryTheirValues) {
  const TileIndex index(
      {Named("s", "", ""), Named("a", "", "RGB(255,0,0)"), Named("r", "", "RGB(100,100,100)")});
  Assembly assembly;
  assembly.Place(0, 1, 0);
  // A result column below the seed, as without rotation: (0, -n).
  for (std::int64_t n = 0; n < 30; ++n) assembly.Place(0, -n, n % 2 == 0 ? 2 : 1);
  for (std::int64_t n = 0; n < 30; ++n) assembly.Place(1, -n, 0);
  PictureMarks marks{0, 1, {}};
  for (std::uint64_t n = 0; n < 30; ++n)
    marks.results.push_back({n, 0, -static_cast<std::int64_t>(n)});
  const std::string svg = Picture(assembly, index, marks);
  const std::size_t firstTile = svg.find("<path fill=\"rgb(");
  ASSERT_NE(firstTile, std::string::npos);
  EXPECT_LT(svg.find("stroke=\"#9aa3ad\""), firstTile);  // the axes
  EXPECT_LT(svg.find("stroke=\"#1f5fd1\""), firstTile);  // the result frame
  // West of the column is empty: the values stand there, right-aligned.
  const std::size_t values = svg.find("fill=\"#1f5fd1\" stroke=\"#ffffff\"");
  ASSERT_NE(values, std::string::npos);
  EXPECT_GT(values, firstTile);
  EXPECT_NE(svg.find("text-anchor=\"end\">0</text>", values), std::string::npos);
  EXPECT_NE(svg.find("text-anchor=\"end\">29</text>", values), std::string::npos);
}

// Answer tiles that no read result's answer runs through belong to values
// beyond those asked for, and are drawn faded; the path of a read answer is
// not, however it turns. Alike when a far tile makes the assembly sparse.
TEST(SvgPictureTest, AnswersBeyondTheValuesAskedForAreFaded) {
  const TileIndex index({Named("s", "", ""), Named("a", "", "RGB(255,0,0)")});
  for (const bool sparse : {false, true}) {
    SCOPED_TRACE(sparse ? "sparse" : "dense");
    Assembly assembly;
    assembly.Place(-1, 0, 0);
    assembly.Place(0, 0, 1);  // the result for 0
    assembly.Place(0, 1, 1);  // its answer's path, turning east
    assembly.Place(1, 1, 1);
    assembly.Place(3, 1, 1);  // an answer of a later value, apart
    assembly.Place(4, 1, 1);
    if (sparse) assembly.Place(0, 5000, 0);
    const std::string svg = Picture(assembly, index, {-1, 0, {{0, 0, 0}}});
    const std::size_t faded = svg.find("fill=\"rgb(255,0,0)\" fill-opacity=\"0.3\"");
    ASSERT_NE(faded, std::string::npos);
    const std::string fadedPath = svg.substr(faded, svg.find("/>", faded) - faded);
    // Two tiles: two squares, or one run of two once the tiles are small.
    EXPECT_EQ(Count(fadedPath, "h1v1h-1z") + 2 * Count(fadedPath, "h2v1h-2z"), 2u) << fadedPath;
    EXPECT_EQ(Count(WithoutLegend(svg), "fill-opacity"), 1u);
    // Without results read, nothing is faded.
    EXPECT_EQ(Picture(assembly, index, {-1, 0, {}}).find("fill-opacity"), std::string::npos);
  }
}

// The picture goes out a band of rows at a time: what is held between two
// flushes is a small part of the picture, the same for a taller assembly.
TEST(SvgPictureTest, WrittenInBandsOfBoundedSize) {
  const TileIndex index({Named("p", "", ""), Named("r", "", "RGB(255,0,0)")});
  std::size_t held[2] = {0, 0};
  std::size_t total[2] = {0, 0};
  for (int tall = 0; tall < 2; ++tall) {
    Assembly assembly;
    for (std::int64_t y = 0; y < (tall ? 2000 : 500); ++y) {
      for (std::int64_t x = 0; x < 200; ++x) assembly.Place(x, y, (x + y) % 3 == 0 ? 1 : 0);
    }
    std::string out;
    AppendSvgPicture(out,
                     [&] {
                       held[tall] = std::max(held[tall], out.size());
                       total[tall] += out.size();
                       out.clear();
                     },
                     assembly, index, {0, 0, {}});
    EXPECT_TRUE(out.empty());
  }
  EXPECT_LT(held[0] * 4, total[0]);
  EXPECT_LT(held[1] * 16, total[1]);
  EXPECT_LT(held[1], held[0] * 2);
}

// A sparse assembly (far more sites in its box than tiles) is drawn from its
// tiles, sorted, one square each.
TEST(SvgPictureTest, SparseAssemblyIsDrawnLikeADenseOne) {
  const TileIndex index({Named("p", "", "")});
  Assembly assembly;
  for (std::int64_t i = 0; i < 40; ++i) assembly.Place(i * 97, (i * 31) % 1000, 0);
  const std::string svg = Picture(assembly, index, {0, 0, {}});
  EXPECT_EQ(Count(svg, "h1v1h-1z"), 40u);
}

// The picture opens in a browser window with all of it in view, however
// long or tall the assembly: its size stays within 1200 by 680 pixels.
TEST(SvgPictureTest, FitsABrowserWindow) {
  struct Case {
    const char* name;
    std::int64_t columns;
    std::int64_t rows;
  };
  const Case cases[] = {{"one tile", 1, 1}, {"a long row", 20'000, 1}, {"a tall column", 1, 5'000}};
  const TileIndex index({Named("p", "", "")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Assembly assembly;
    for (std::int64_t x = 0; x < c.columns; ++x) {
      for (std::int64_t y = 0; y < c.rows; ++y) assembly.Place(x, -y, 0);
    }
    const std::string svg = Picture(assembly, index, {0, 0, {}});
    const double width = std::stod(svg.substr(svg.find(" width=\"") + 8));
    const double height = std::stod(svg.substr(svg.find(" height=\"") + 9));
    EXPECT_LE(width, 1200);
    EXPECT_LE(height, 680);
    EXPECT_GE(width + height, 400);  // and no smaller than it need be
  }
}

// The legend names what the picture holds: the answers drawn, the seed and
// the results' frames, and nothing that is not drawn.
TEST(SvgPictureTest, LegendNamesWhatIsDrawn) {
  const TileIndex index({Named("s", "SEED", ""), Named("a", "", "RGB(255,0,0)"),
                         Named("h", "[q0],1", ""), Named("g", "", "#00ff00")});
  Assembly assembly;
  assembly.Place(-1, 0, 0);
  assembly.Place(0, 0, 1);
  assembly.Place(0, 1, 2);
  const std::string plain = Picture(assembly, index, {-1, 0, {{0, 0, 0}}});
  const std::string legend = plain.substr(plain.find("<g transform=\"translate("));
  for (const char* entry :
       {">accept (red)<", ">tile without a colour<", ">tile under the machine's head<", ">seed<",
        ">result for n, n beside it<"}) {
    EXPECT_NE(legend.find(entry), std::string::npos) << entry;
  }
  for (const char* entry :
       {">reject (grey)<", ">answer beyond -values<", ">a tile's own colour<"}) {
    EXPECT_EQ(legend.find(entry), std::string::npos) << entry;
  }
  assembly.Place(1, 0, 3);
  const std::string coloured = Picture(assembly, index, {-1, 0, {}});
  EXPECT_NE(coloured.find(">a tile's own colour<"), std::string::npos);
  EXPECT_EQ(coloured.find(">result for n, n beside it<"), std::string::npos);
}

// A kinetic assembly's mismatched sides: a bar inside each tile along the
// side, the two of a pair meeting across their edge, drawn over the tiles
// and named in the legend; none of it without mismatches.
TEST(SvgPictureTest, MismatchedSidesAreBarsOverTheirTiles) {
  const TileIndex index({Named("p", "", ""), Named("g", "", "#00ff00")});
  Assembly assembly;
  assembly.Place(0, 0, 1);
  assembly.Place(1, 0, 0);
  assembly.Place(0, 1, 0);
  assembly.Place(1, 1, 0);
  const std::vector<MismatchedSide> mismatches = {
      {0, 0, kEast}, {1, 0, kWest}, {0, 0, kNorth}, {0, 1, kSouth}};
  std::string svg;
  AppendSvgPicture(
      svg, [] {}, assembly, index, {0, 0, {}}, mismatches);
  // The green tile at (0, 0) gives the picture's place of the site.
  const std::string green = "fill=\"#00ff00\" stroke=\"#ffffff\" stroke-width=\"0.04\" d=\"M";
  const std::size_t tile = svg.find(green);
  ASSERT_NE(tile, std::string::npos);
  std::size_t end = 0;
  const double px = std::stod(svg.substr(tile + green.size()), &end);
  const double py = std::stod(svg.substr(tile + green.size() + end + 1));
  std::ostringstream bars;
  bars << "<path fill=\"#b4002d\" d=\"M" << px + 0.86 << ' ' << py << "h0.14v1h-0.14zM" << px + 1
       << ' ' << py << "h0.14v1h-0.14zM" << px << ' ' << py << "h1v0.14h-1zM" << px << ' '
       << py - 1 + 0.86 << "h1v0.14h-1z\"/>\n";
  const std::size_t drawn = svg.find(bars.str());
  ASSERT_NE(drawn, std::string::npos) << bars.str();
  EXPECT_GT(drawn, tile);
  EXPECT_NE(svg.find(">mismatched side<", drawn), std::string::npos);

  const std::string plain = Picture(assembly, index, {0, 0, {}});
  EXPECT_EQ(plain.find("#b4002d"), std::string::npos);
  EXPECT_EQ(plain.find(">mismatched side<"), std::string::npos);
}

// The texts of the value labels and the rulers with the boxes they cover,
// reckoned with a digit 0.55 of the font size wide (the width of a digit of
// the common sans-serif fonts) and the font size high.
struct TextBox {
  std::string text;
  double x0, y0, x1, y1;
};
// The text between `before` and the next double quote, from `at` on;
// `at` moves past it.
std::string Attribute(const std::string& text, const std::string& before, std::size_t& at) {
  at = text.find(before, at) + before.size();
  const std::size_t end = text.find('"', at);
  const std::string value = text.substr(at, end - at);
  at = end;
  return value;
}

std::vector<TextBox> LabelTexts(const std::string& svg) {
  std::vector<TextBox> boxes;
  const std::string group = "<g font-family=\"sans-serif\" font-size=\"";
  for (std::size_t g = svg.find(group); g != std::string::npos; g = svg.find(group, g + 1)) {
    std::size_t at = g;
    const double size = std::stod(Attribute(svg, group, at));
    const std::size_t end = svg.find("</g>", at);
    for (std::size_t t = svg.find("<text x=\"", at); t < end; t = svg.find("<text x=\"", t + 1)) {
      at = t;
      const double x = std::stod(Attribute(svg, "x=\"", at));
      const double y = std::stod(Attribute(svg, "y=\"", at));
      const std::string anchor = Attribute(svg, "text-anchor=\"", at);
      const std::size_t open = svg.find('>', at) + 1;
      const std::string content = svg.substr(open, svg.find('<', open) - open);
      const double width = 0.55 * size * static_cast<double>(content.size());
      const double x0 = anchor == "start" ? x : anchor == "end" ? x - width : x - width / 2;
      boxes.push_back({content, x0, y - size / 2, x0 + width, y + size / 2});
    }
  }
  return boxes;
}

// No label covers another, where the results' values and the coordinates
// of the rulers crowd together: a result row along the x axis and a result
// column down the y axis, small and large.
TEST(SvgPictureTest, LabelsNeverOverlap) {
  const TileIndex index(
      {Named("s", "", ""), Named("a", "", "RGB(255,0,0)"), Named("r", "", "RGB(100,100,100)")});
  for (const std::int64_t values : {4, 64, 256, 5000}) {
    for (const bool column : {false, true}) {
      SCOPED_TRACE(std::to_string(values) + (column ? " in a column" : " in a row"));
      Assembly assembly;
      PictureMarks marks{-1, 0, {}};
      assembly.Place(-1, 0, 0);
      for (std::int64_t n = 0; n < values; ++n) {
        const std::int64_t x = column ? 0 : n;
        const std::int64_t y = column ? -n : 0;
        assembly.Place(x, y, n % 2 == 0 ? 2 : 1);
        assembly.Place(x + (column ? 1 : 0), y + (column ? 0 : 1), 0);
        marks.results.push_back({static_cast<std::uint64_t>(n), x, y});
      }
      const std::vector<TextBox> boxes = LabelTexts(Picture(assembly, index, marks));
      ASSERT_GT(boxes.size(), 4u);
      for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
          const TextBox& a = boxes[i];
          const TextBox& b = boxes[j];
          EXPECT_FALSE(a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1)
              << "'" << a.text << "' and '" << b.text << "'";
        }
      }
    }
  }
}

}  // namespace
}  // namespace brickweave
