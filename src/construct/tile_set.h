#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "machine/turing_machine.h"
#include "tiles/layout.h"
#include "tiles/tile.h"
#include "tiles/tile_pass.h"

namespace brickweave {

// The passes that follow the phases in `layout`: the quarter turn for the
// rotated layout, none for the other two.
TilePasses PassesOf(Layout layout);

// The layout that the phases build on the way to `layout`: the unrotated one
// for the rotated layout, whose quarter turn comes after them, else `layout`
// itself; PassesOf(layout).After(PhasesLayoutOf(layout)) is `layout`.
Layout PhasesLayoutOf(Layout layout);

// The three construction phases and the layout's passes, in memory: the tile
// set a run would write for this machine and layout.
TileList BuildTileSet(const TuringMachine& machine, Layout layout);

// The three construction phases for `layout` (they read QuadOpt() alone),
// then `passes` over their tiles in place of the layout's own: a transform
// of the tile set is PassesOf(layout) with its pass after them.
TileList BuildTileSet(const TuringMachine& machine, Layout layout, const TilePasses& passes);

// Writes the tile set file `tileSetFile` of `machine` (already loaded and
// checked) with the records and order of BuildTileSet, as its tiles are made:
// only a piece of about `templatesPerPiece` templates is held at a time, and
// the records of template instances are made on this thread and `workers`
// more, each writing the piece it made when its turn comes.
void StreamTileSet(std::ostream& console, const TuringMachine& machine,
                   const std::string& tileSetFile, Layout layout, unsigned workers,
                   std::size_t templatesPerPiece);

// As above, with `passes` in place of the layout's own, as the second
// BuildTileSet.
void StreamTileSet(std::ostream& console, const TuringMachine& machine,
                   const std::string& tileSetFile, Layout layout, const TilePasses& passes,
                   unsigned workers, std::size_t templatesPerPiece);

}  // namespace brickweave
