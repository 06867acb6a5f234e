#include "assembly/svg_picture.h"

#include <gtest/gtest.h>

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
  const std::string svg = Picture(assembly, index, {-1, 0, {{0, 0}, {1, 0}}});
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
  EXPECT_EQ(Count(svg, "h0.88v0.88h-0.88z"), 2u);                // the result outlines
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

}  // namespace
}  // namespace brickweave
