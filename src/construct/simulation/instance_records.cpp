#include "construct/simulation/instance_records.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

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

void InstanceRecordWriter::Append(const Tile& templateTile, bool rotate, std::string& out) {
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
  pattern_ = templateTile;
  pattern_.label += kMarker;
  pattern_.sides[kNorth].label += kMarker;
  pattern_.sides[kSouth].label += kMarker;
  if (rotate) pattern_.Rotate(270);
  record_.clear();
  pattern_.Write(record_);
  record_ += '\n';

  // The record text between markers, found once for all eleven instances.
  pieces_.clear();
  const std::string_view text = record_;
  for (std::size_t start = 0;;) {
    const std::size_t at = text.find(kMarker, start);
    pieces_.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  // The eleven records are sized first and copied into place: appending
  // them piece by piece costs a capacity test per piece, and they are most
  // of the file.
  std::size_t patternSize = 0;
  for (const std::string_view piece : pieces_) patternSize += piece.size();
  const std::size_t marks = pieces_.size() - 1;
  std::size_t total = 0;
  for (const std::string& suffix : MarkSuffixes()) total += patternSize + marks * suffix.size();
  const std::size_t at = out.size();
  out.resize(at + total);
  char* next = out.data() + at;
  auto copy = [&next](std::string_view piece) {
    std::memcpy(next, piece.data(), piece.size());
    next += piece.size();
  };
  for (const std::string& suffix : MarkSuffixes()) {
    copy(pieces_.front());
    for (std::size_t i = 1; i < pieces_.size(); ++i) {
      copy(suffix);
      copy(pieces_[i]);
    }
  }
}

void AppendInstanceRecords(const Tile& templateTile, bool rotate, std::string& out) {
  InstanceRecordWriter().Append(templateTile, rotate, out);
}

}  // namespace brickweave
