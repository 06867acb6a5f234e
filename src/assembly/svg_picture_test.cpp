#include "assembly/svg_picture.h"

#include <gtest/gtest.h>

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
  EXPECT_NE(svg.find("viewBox=\"0 0 56 7\""), std::string::npos);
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
  EXPECT_EQ(Count(svg, "fill=\"#c8c8ff\""), 1u);  // both odd colours share one path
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
    std::vector<PictureMarks::Result> results;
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
    const double marginPixels =
        (boxWidth - static_cast<double>(length)) / 2 * pixelWidth / boxWidth;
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
  const std::size_t values = svg.find("fill=\"#1f5fd1\" dominant-baseline=\"central\"");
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
    EXPECT_EQ(Count(svg, "fill-opacity"), 1u);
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

}  // namespace
}  // namespace brickweave
