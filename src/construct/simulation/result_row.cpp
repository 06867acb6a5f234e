#include "construct/simulation/marks.h"
#include "construct/simulation/simulation_tiles.h"
#include "construct/tile_rows.h"
#include "tiles/labels.h"

namespace brickweave {
namespace {

struct Result {
  const char* glue;
  const char* colour;
};
constexpr Result kResults[] = {{"ACCEPT", kAcceptColour}, {"REJECT", kRejectColour}};

}  // namespace

void AppendResultRowTiles(const TuringMachine& machine, Layout layout, TileList& tileSet) {
  const std::vector<std::string>& alphabet = machine.tapeAlphabet;
  tileSet.reserve(tileSet.size() + 26 + 33 * alphabet.size());
  // Every tile hands its column's plain mark up to the next counter row; a
  // star mark with strength 2, which the counter tiles take alone.
  for (std::string_view mark : counterMarks) {
    const std::string plain(mark);
    const std::string suffix = WrapLabel(mark);
    const std::int32_t up = IsStarMark(mark) ? 2 : 1;
    // Signal tiles take the halting glue and start the result eastward and
    // "CTR" westward.
    for (const Result& r : kResults) {
      tileSet.push_back(MakeTile(r.glue + suffix, {plain, up}, {r.glue, 1}, {r.glue + suffix, 2},
                                 {"CTR", 1}, r.colour));
    }
    for (const std::string& symbol : alphabet) {
      for (const Result& r : kResults) {
        tileSet.push_back(MakeTile(r.glue + suffix, {plain, up}, {r.glue, 1}, {symbol + suffix, 1},
                                   {r.glue, 1}, r.colour));
      }
    }
  }
  const char* end = layout.QuadOpt() ? "DROP" : "END";
  for (const Result& r : kResults) {
    tileSet.push_back(MakeTile(std::string(r.glue) + "_*", {"_", 1}, {std::string(r.glue) + "!", 2},
                               {"_*", 1}, {r.glue, 1}, r.colour));
  }
  for (const Result& r : kResults) {
    tileSet.push_back(MakeTile(r.glue, {"_*", 1}, {end, 1}, {r.glue, 1},
                               {std::string(r.glue) + "!", 2}, r.colour));
  }
  for (std::string_view mark : counterMarks) {
    const std::string plain(mark);
    const std::string suffix = WrapLabel(mark);
    const std::int32_t up = IsStarMark(mark) ? 2 : 1;
    for (const std::string& symbol : alphabet) {
      tileSet.push_back(
          MakeTile("CTR" + suffix, {plain, up}, {"CTR", 1}, {symbol + suffix, 1}, {"CTR", 1}));
    }
  }
}

}  // namespace brickweave
