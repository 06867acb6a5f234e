#pragma once

#include "machine/turing_machine.h"
#include "tiles/tile.h"

namespace brickweave {

// First construction phase: appends to `templateTiles` two symbol templates
// per tape symbol, then for each transition its arrival templates and its
// departure template.
void BuildTemplateTiles(const TuringMachine& machine, TileList& templateTiles);

}  // namespace brickweave
