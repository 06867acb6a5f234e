#pragma once

#include <string_view>

namespace brickweave {

// The red, green and blue (0 to 255) of an X11 colour name, as X11 names
// them ("pink1", "dark green", "DarkGreen", "Grey50"): case and blanks do
// not count. False for a name X11 does not know. The kinetic simulators'
// files colour their tiles so.
bool X11Colour(std::string_view name, int rgb[3]);

}  // namespace brickweave
