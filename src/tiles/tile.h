#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brickweave {

// The glue label of a side that binds nothing.
inline constexpr const char* kNoGlue = "-99";

// The colours of the result tiles: the tiles that carry a value's answer
// have one of them, and the simulator and the picture read the answer from
// it.
inline constexpr const char* kAcceptColour = "RGB(255,0,0)";
inline constexpr const char* kRejectColour = "RGB(100,100,100)";

// Reads the numbers of a colour written "RGB(r,g,b)": `numbers` is the text
// between the parentheses, three whole numbers from 0 to 255 separated by
// commas. False, with `rgb` unspecified, for anything else.
bool ParseRgbNumbers(std::string_view numbers, int rgb[3]);

// Side indices, clockwise from north; rotation moves sides between them.
enum SideIndex : int { kNorth = 0, kEast = 1, kSouth = 2, kWest = 3 };

// The four directions, by side index: the side that faces each, the step
// to the neighbour across it (north is +y, east is +x), and its name.
inline constexpr int kOpposite[4] = {kSouth, kWest, kNorth, kEast};
inline constexpr std::int64_t kStepX[4] = {0, 1, 0, -1};
inline constexpr std::int64_t kStepY[4] = {1, 0, -1, 0};
inline constexpr const char* kSideNames[4] = {"north", "east", "south", "west"};

// One side of a tile: a glue label and its bind strength.
struct TileSide {
  std::string label = kNoGlue;
  std::int32_t strength = 0;
  // When set, the tile's prefix is written in front of a glued label.
  bool prefixed = true;
};

// One tile type. Copies are deep; a tile shares nothing with its copies.
struct Tile {
  std::string label;
  std::string prefix;
  std::string suffix;
  std::array<TileSide, 4> sides;
  std::string colour;
  // Empty means the default name: the four glue labels joined by "|".
  std::string name;

  Tile() = default;
  explicit Tile(std::string tileName) : name(std::move(tileName)) {}

  // Sets the glue label and strength of one side.
  void SetSide(SideIndex side, std::string glue, std::int32_t strength);

  // Stores the default name when no name is set, from the sides as they are
  // now (after rotation, since writing is the only caller in a run).
  void FillDefaultName();

  // Turns the tile clockwise by `angle` degrees; only 0 and 270 are valid.
  // Throws Fatal with "Error:  Invalid input to Tile::Rotate - <angle>\n"
  // for any other angle and leaves the tile unchanged.
  void Rotate(std::int32_t angle);

  // Appends the record lines of this tile (TILENAME to CREATE) to `out`;
  // fills in the default name first. The empty line after the record is the
  // caller's.
  void Write(std::string& out);
};

// An ordered list of tiles; the order of the tile set is the order of its file.
using TileList = std::vector<Tile>;

// Appends a copy of every tile of `source`, in order, to `destination` and
// returns `destination`.
TileList& AppendTiles(TileList& destination, const TileList& source);

}  // namespace brickweave
