#pragma once

#include "machine/turing_machine.h"
#include "tiles/layout.h"
#include "tiles/tile.h"

namespace brickweave {

// Second construction phase: makes `tileSet` empty, then appends the
// right-edge tiles, the template instances, the start-row tiles and the
// result-row tiles: 39 + 11*T + 33*S tiles. Of the layout it reads
// QuadOpt() alone.
void BuildSimulationTiles(const TuringMachine& machine, const TileList& templateTiles,
                          Layout layout, TileList& tileSet);

// The steps of BuildSimulationTiles, in the order it runs them.
void AppendRightEdgeTiles(Layout layout, TileList& tileSet);
void InstantiateTemplates(const TileList& templateTiles, TileList& tileSet);
void AppendStartRowTiles(const TuringMachine& machine, TileList& tileSet);
void AppendResultRowTiles(const TuringMachine& machine, Layout layout, TileList& tileSet);

}  // namespace brickweave
