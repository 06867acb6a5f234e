#include "construct/simulation/simulation_tiles.h"

#include "construct/counter/counter_tiles.h"
#include "construct/simulation/marks.h"
#include "construct/tile_rows.h"
#include "tiles/labels.h"

namespace brickweave {

void BuildSimulationTiles(const TuringMachine& machine, const TileList& templateTiles,
                          Layout layout, TileList& tileSet) {
  tileSet.clear();
  // Room for the third phase too: growing a list of many thousand tiles
  // would move every one of them.
  tileSet.reserve(39 + counterMarks.size() * templateTiles.size() +
                  33 * machine.tapeAlphabet.size() + kCounterAndOutputTiles);
  AppendRightEdgeTiles(layout, tileSet);
  InstantiateTemplates(templateTiles, tileSet);
  AppendStartRowTiles(machine, tileSet);
  AppendResultRowTiles(machine, layout, tileSet);
}

void AppendRightEdgeTiles(Layout layout, TileList& tileSet) {
  // RIGHT1 opens a new blank column where ">" reaches the edge; RIGHT2 stands
  // below it and hands the edge on to the output tiles.
  Tile right1 = MakeTile("_", {"_(_)", 1}, {"_*", 2}, {"_*", 1}, {">", 1});
  right1.name = "RIGHT1";
  tileSet.push_back(std::move(right1));
  Tile right2 = layout.QuadOpt() ? MakeTile("_", {"_*", 1}, {"DROP", 1}, {"DROP", 1}, {"_*", 2})
                                 : MakeTile("_", {"_*", 1}, {"END@", 1}, {kNoGlue, 0}, {"_*", 2});
  right2.name = "RIGHT2";
  tileSet.push_back(std::move(right2));
}

void InstantiateTemplates(const TileList& templateTiles, TileList& tileSet) {
  tileSet.reserve(tileSet.size() + counterMarks.size() * templateTiles.size());
  for (const Tile& templateTile : templateTiles) {
    for (std::string_view mark : counterMarks) {
      // Only the vertical glues carry the mark: a column keeps the mark of
      // its counter cell, while heads and signals cross columns freely.
      const std::string suffix = WrapLabel(mark);
      Tile& instance = tileSet.emplace_back(templateTile);
      instance.label += suffix;
      instance.sides[kNorth].label += suffix;
      instance.sides[kSouth].label += suffix;
    }
  }
}

}  // namespace brickweave
