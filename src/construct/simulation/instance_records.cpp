#include "construct/simulation/instance_records.h"

#include <algorithm>
#include <array>

#include "construct/simulation/marks.h"
#include "construct/simulation/simulation_tiles.h"
#include "tiles/labels.h"

namespace brickweave {
namespace {

// A NUL byte stands where an instance's mark suffix goes in the template's
// record. The loader refuses names and symbols that hold one; a tile made in
// code that holds one takes the plain path instead.
constexpr char kMarker = '\0';

bool HoldsMarker(const Tile& tile) {
  auto holds = [](const std::string& s) { return s.find(kMarker) != std::string::npos; };
  return holds(tile.label) || holds(tile.prefix) || holds(tile.suffix) || holds(tile.colour) ||
         holds(tile.name) ||
         std::any_of(tile.sides.begin(), tile.sides.end(),
                     [&](const TileSide& side) { return holds(side.label); });
}

const std::array<std::string, counterMarks.size()>& MarkSuffixes() {
  static const auto suffixes = [] {
    std::array<std::string, counterMarks.size()> wrapped;
    for (std::size_t i = 0; i < counterMarks.size(); ++i) wrapped[i] = WrapLabel(counterMarks[i]);
    return wrapped;
  }();
  return suffixes;
}

}  // namespace

void AppendInstanceRecords(const Tile& templateTile, bool rotate, std::string& out) {
  if (HoldsMarker(templateTile)) {
    TileList instances;
    InstantiateTemplates(TileList{templateTile}, instances);
    for (Tile& instance : instances) {
      if (rotate) instance.Rotate(270);
      instance.Write(out);
      out += '\n';
    }
    return;
  }

  // The record of an instance with the marker for its suffix, written by
  // Tile::Write itself, so the format lives in one place.
  Tile pattern = templateTile;
  pattern.label += kMarker;
  pattern.sides[kNorth].label += kMarker;
  pattern.sides[kSouth].label += kMarker;
  if (rotate) pattern.Rotate(270);
  std::string record;
  pattern.Write(record);
  record += '\n';

  for (const std::string& suffix : MarkSuffixes()) {
    std::size_t start = 0;
    for (std::size_t at = record.find(kMarker); at != std::string::npos;
         at = record.find(kMarker, start)) {
      out.append(record, start, at - start);
      out += suffix;
      start = at + 1;
    }
    out.append(record, start, std::string::npos);
  }
}

}  // namespace brickweave
