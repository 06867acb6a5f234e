#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "driver/run_options.h"
#include "machine/turing_machine.h"
#include "tiles/tile.h"

namespace brickweave {

// Loads and checks the definition file; throws Fatal on any fault, with the
// loader's and the checks' messages already on `console`.
TuringMachine LoadCheckedDefinition(std::ostream& console, const std::string& definitionFile);

// The three construction phases and the rotation pass, in memory: the tile
// set a run would write for this machine and layout.
TileList BuildTileSet(const TuringMachine& machine, bool quadOpt, bool rotate);

// Writes the tile set file of `machine` (already loaded and checked) with
// the records and order of BuildTileSet, as its tiles are made: only a piece
// of about `templatesPerPiece` templates is held at a time, and the records
// of template instances are formatted on `workers` threads.
void StreamTileSet(std::ostream& console, const TuringMachine& machine, const RunOptions& options,
                   unsigned workers, std::size_t templatesPerPiece);

// One generation run: load, check, build, rotate, write the tile set file
// and the seed file, and report success. Throws Fatal on the first fault;
// files already written stay as they are.
void RunGeneration(std::ostream& console, const RunOptions& options);

// The whole program on its arguments (the program name first): prints on
// `console` and returns the exit status.
int BrickweaveMain(const std::vector<std::string>& argv, std::ostream& console);

}  // namespace brickweave
