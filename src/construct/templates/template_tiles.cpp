#include "construct/templates/template_tiles.h"

namespace brickweave {

void BuildTemplateTiles(const TuringMachine& /*machine*/, TileList& /*templateTiles*/) {}

}  // namespace brickweave
