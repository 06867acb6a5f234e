/*
 * Holds the operations on a single tile, from setting and turning its sides to writing its text
 * record, and reads the numbers of a colour. Writing fixes the default name from the sides as they
 * stand, so a tile has to be turned before it is written.
 */
#include "tiles/tile.h"

#include "support/fatal.h"
#include "support/whole_number.h"
#include "tiles/labels.h"

namespace brickweave {
namespace {

// The side text of the file: glued labels carry the prefix (when the side
// asks for it) and the suffix; an unglued side is "-99" alone.
void AppendSideText(std::string& out, const Tile& tile, const TileSide& side) {
  // The label text alone decides whether a side is glued; its strength is not consulted.
  const bool glued = side.label != kNoGlue;
  if (glued && side.prefixed) out += tile.prefix;
  out += side.label;
  if (glued) out += tile.suffix;
}

void AppendLine(std::string& out, const char* keyword, std::int32_t value) {
  out += keyword;
  out += IntToString(value);
  out += '\n';
}

}  // namespace

bool ParseRgbNumbers(std::string_view numbers, int rgb[3]) {
  for (int i = 0; i < 3; ++i) {
    // The first two numbers end at a comma and the third takes all that is left. For "255,0,0" the
    // first round reads "255" and leaves "0,0"; "1,2" fails in the second round, which finds no
    // comma.
    const std::size_t comma = i < 2 ? numbers.find(',') : numbers.size();
    if (comma == std::string_view::npos ||
        !ParseWholeNumber(numbers.substr(0, comma), 0, 255, rgb[i])) {
      return false;
    }
    numbers.remove_prefix(i < 2 ? comma + 1 : comma);
  }
  return true;
}

void Tile::SetSide(SideIndex side, std::string glue, std::int32_t strength) {
  sides[side].label = std::move(glue);
  sides[side].strength = strength;
}

void Tile::FillDefaultName() {
  // A name once set is kept, so turning a tile after this leaves the name showing the old order of
  // sides.
  if (!name.empty()) return;
  name.reserve(sides[0].label.size() + sides[1].label.size() + sides[2].label.size() +
               sides[3].label.size() + 3);
  name += sides[kNorth].label;
  name += '|';
  name += sides[kEast].label;
  name += '|';
  name += sides[kSouth].label;
  name += '|';
  name += sides[kWest].label;
}

void Tile::Rotate(std::int32_t angle) {
  // Checked before the sides are moved out, so a refused angle leaves the tile as it was.
  if (angle != 0 && angle != 270) {
    throw Fatal("Error:  Invalid input to Tile::Rotate - " + IntToString(angle) + "\n");
  }
  const int k = angle / 90;
  std::array<TileSide, 4> old = std::move(sides);
  // A step of one index is 90 degrees clockwise. For 270, k is 3: north (0) goes to west (3) and
  // east (1) to north (0). Strength and the prefixed flag travel with the label.
  for (int i = 0; i < 4; ++i) sides[(i + k) % 4] = std::move(old[i]);
}

void Tile::Write(std::string& out) {
  // Must come before the name is written below, or an unnamed tile would get a TILENAME without
  // its glue labels.
  FillDefaultName();
  out += "TILENAME ";
  out += prefix;
  out += name;
  out += suffix;
  out += '\n';
  if (!colour.empty()) {
    out += "TILECOLOR ";
    out += colour;
    out += '\n';
  }
  out += "LABEL ";
  out += prefix;
  out += label;
  out += suffix;
  out += '\n';
  AppendLine(out, "NORTHBIND ", sides[kNorth].strength);
  AppendLine(out, "EASTBIND ", sides[kEast].strength);
  AppendLine(out, "SOUTHBIND ", sides[kSouth].strength);
  AppendLine(out, "WESTBIND ", sides[kWest].strength);
  static constexpr const char* kLabelKeywords[4] = {"NORTHLABEL ", "EASTLABEL ", "SOUTHLABEL ",
                                                    "WESTLABEL "};
  // The keywords follow the order of SideIndex, so one index picks both the keyword and the side.
  for (int i = 0; i < 4; ++i) {
    out += kLabelKeywords[i];
    AppendSideText(out, *this, sides[i]);
    out += '\n';
  }
  out += "CREATE\n";
}

TileList& AppendTiles(TileList& destination, const TileList& source) {
  destination.insert(destination.end(), source.begin(), source.end());
  return destination;
}

}  // namespace brickweave
