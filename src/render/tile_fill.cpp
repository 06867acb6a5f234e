/*
 * Maps a tile's free-form colour text to a CSS fill. What comes back is a constant, a text rebuilt
 * from three parsed numbers, or the colour itself once each of its characters has passed a test.
 */
#include "render/tile_fill.h"

#include <algorithm>
#include <cctype>

namespace brickweave {
namespace {

constexpr const char* kPlainFill = "#e8e8e8";
constexpr const char* kHeadFill = "#fbe7a1";
constexpr const char* kOddColourFill = "#c8c8ff";

}  // namespace

std::string TileFill(const Tile& tile) {
  const std::string& colour = tile.colour;
  if (colour.empty()) return !tile.label.empty() && tile.label[0] == '[' ? kHeadFill : kPlainFill;
  // For "RGB(1,2,3)", 10 characters long, substr(4, 5) leaves "1,2,3": the 5 taken off is the
  // prefix and the closing bracket.
  if (colour.size() > 5 &&
      (colour.compare(0, 4, "RGB(") == 0 || colour.compare(0, 4, "rgb(") == 0) &&
      colour.back() == ')') {
    int parts[3];
    if (ParseRgbNumbers(std::string_view(colour).substr(4, colour.size() - 5), parts)) {
      return "rgb(" + std::to_string(parts[0]) + "," + std::to_string(parts[1]) + "," +
             std::to_string(parts[2]) + ")";
    }
    return kOddColourFill;
  }
  // The lengths include the '#'. Indexing colour[0] relies on the empty colour having returned
  // above.
  const bool hex = colour[0] == '#' && (colour.size() == 4 || colour.size() == 7) &&
                   std::all_of(colour.begin() + 1, colour.end(),
                               [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
  // Letters alone are tested, not whether CSS knows the name.
  const bool name = colour.size() <= 20 && std::all_of(colour.begin(), colour.end(), [](char c) {
                      return std::isalpha(static_cast<unsigned char>(c));
                    });
  return hex || name ? colour : kOddColourFill;
}

}  // namespace brickweave
