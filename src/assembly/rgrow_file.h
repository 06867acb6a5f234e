#pragma once

#include <cstdint>
#include <string>

#include "assembly/kinetic_tile_set.h"

namespace brickweave {

// The tile set with its seed as an rgrow tile set file in JSON (which rgrow
// reads as YAML): "tiles" with name, edges [N, E, S, W] (binding type
// names, 0 for none) and color, one tile per line in tile set order;
// "bonds" with the strength of every binding type; "glues" joining the types
// of one label as in the xgrow file; "seed" [ROW, COLUMN, NAME]; "size"
// [ROWS, COLUMNS], the grown box with its margin; "model": "aTAM",
// "threshold": 2 and "canvas_type": "square".
std::string FormatRgrowTileSet(const KineticExport& exported);

// Throws Fatal, naming `path`, when the board's longer side is more than
// rgrow can hold in a few hundred megabytes, before anything is written.
void CheckRgrowBoard(const BoardPlacement& board, const std::string& path);

// Reads an rgrow tile set file, YAML or JSON (told by a leading "{"): tiles (name, edges, color;
// stoic is ignored), bonds, glues and seed; a glue without a bond has strength 1. A model other
// than aTAM, a threshold other than `temperature`, a canvas other than square and keys it does not
// know are warned of, naming them. Throws Fatal with "Error:  <file>:<line>: ..." for a malformed
// file; the line is that of the offending tile, bond, glue or key.
ImportedTileSet ParseRgrowTileSet(const std::string& fileName, const std::string& text,
                                  std::int32_t temperature);

// Throws Fatal saying what to install when the program was built without the
// JSON and YAML libraries; FormatRgrowTileSet and ParseRgrowTileSet then do
// the same.
void RequireRgrowFiles();

// True when the text (the start of a file) begins, after blanks, with "{".
bool LooksLikeRgrowJson(const std::string& start);

// True when the first line of the text that is neither blank nor a "#"
// comment starts a YAML document ("---") or a map ("key:").
bool LooksLikeRgrowYaml(const std::string& start);

}  // namespace brickweave
