/*
 * Checks X11Colour on known and unknown names, and that FromBindingTiles turns the colours of
 * imported tiles into the RGB(r,g,b) text that tiles carry.
 */
#include "formats/x11_colours.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/binding_types.h"

namespace brickweave {
namespace {

TEST(X11ColoursTest, NamesAsX11NamesThem) {
  struct Case {
    const char* name;
    bool known;
    int r, g, b;
  };
  const Case kCases[] = {
      {"pink1", true, 255, 181, 197},  {"dark green", true, 0, 100, 0},
      {"DarkGreen", true, 0, 100, 0},  {"green", true, 0, 255, 0},  // X11's green, not the web's
      {"Grey50", true, 127, 127, 127}, {"blue3", true, 0, 0, 205},
      {"tan", true, 210, 180, 140},    {"navyblue", true, 0, 0, 128},
      {"pink6", false, 0, 0, 0},       {"", false, 0, 0, 0},
      {"#ff0000", false, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Starts outside 0 to 255, so a component that was left unset fails the comparison.
    int rgb[3] = {-1, -1, -1};
    ASSERT_EQ(X11Colour(c.name, rgb), c.known);
    if (!c.known) continue;
    EXPECT_EQ(rgb[0], c.r);
    EXPECT_EQ(rgb[1], c.g);
    EXPECT_EQ(rgb[2], c.b);
  }
}

TEST(X11ColoursTest, ImportedTilesTakeTheirColour) {
  BindingTileSet set;
  // Type 0 must be there, because the edges of the tiles below are left at their defaults.
  set.types.push_back({"0", 0, "-99", 0});
  for (const char* colour : {"pink1", "dark green", "no such colour", "#00ff00"}) {
    BindingTile tile;
    tile.colour = colour;
    set.tiles.push_back(tile);
  }
  const TileList tiles = FromBindingTiles(set);
  EXPECT_EQ(tiles[0].colour, "RGB(255,181,197)");
  EXPECT_EQ(tiles[1].colour, "RGB(0,100,0)");
  // An unknown name leaves the colour empty instead of failing the import, while #00ff00 is
  // understood although X11Colour itself knows no such form.
  EXPECT_EQ(tiles[2].colour, "");
  EXPECT_EQ(tiles[3].colour, "RGB(0,255,0)");
}

}  // namespace
}  // namespace brickweave
