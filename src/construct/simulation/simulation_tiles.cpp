#include "construct/simulation/simulation_tiles.h"

namespace brickweave {

void BuildSimulationTiles(const TuringMachine& /*machine*/, const TileList& /*templateTiles*/,
                          bool /*quadOpt*/, TileList& tileSet) {
  tileSet.clear();
}

}  // namespace brickweave
