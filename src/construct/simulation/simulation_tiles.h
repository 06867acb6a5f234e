#pragma once

#include "machine/turing_machine.h"
#include "tiles/tile.h"

namespace brickweave {

// Second construction phase: makes `tileSet` empty, then appends the
// right-edge tiles, the template instances, the start-row tiles and the
// result-row tiles: 39 + 11*T + 33*S tiles.
void BuildSimulationTiles(const TuringMachine& machine, const TileList& templateTiles, bool quadOpt,
                          TileList& tileSet);

// The steps of BuildSimulationTiles, in the order it runs them.
void AppendRightEdgeTiles(bool quadOpt, TileList& tileSet);
void InstantiateTemplates(const TileList& templateTiles, TileList& tileSet);
void AppendStartRowTiles(const TuringMachine& machine, TileList& tileSet);
void AppendResultRowTiles(const TuringMachine& machine, bool quadOpt, TileList& tileSet);

}  // namespace brickweave
