#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/binding_types.h"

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

// An rgrow file as rgrow's kinetic model reads it, before the kinetic engine
// maps it: the tiles, binding types and joins with their strengths as given
// (fractions too), each tile's stoichiometry, and the keys of the run as
// written, with their lines, for the mapping to take or refuse.
struct RgrowKineticFile {
  struct Key {
    bool given = false;
    double number = 0;  // a number's value
    std::string text;   // a name's text
    std::size_t line = 1;
  };
  struct Seed {
    std::size_t tile = 0;  // from 0
    std::int64_t row = 0;
    std::int64_t column = 0;
  };
  BindingTileSet set;
  std::vector<double> strengths;        // per binding type; [0], no glue, is 0
  std::vector<double> joinStrengths;    // per join of `set`
  std::vector<double> stoichiometries;  // per tile; 1 where not given
  Key gse, gmc, alpha, kf, fission, chunkHandling, chunkSize, model, canvasType, size;
  std::int64_t rows = 64;  // rgrow's board with its border of 2 empty cells
  std::int64_t columns = 64;
  std::vector<Seed> seeds;
  std::size_t seedLine = 1;
  std::size_t doubleTiles = 0;  // pairs of halves
  std::size_t doubleLine = 1;
  std::vector<std::string> warnings;  // keys that mean nothing to rgrow, and the like
};

// Reads an rgrow file as above. Throws Fatal with "Error:  <file>:<line>:
// ..." for a malformed file, as ParseRgrowTileSet does; refuses nothing that
// rgrow reads.
RgrowKineticFile ReadRgrowKineticFile(const std::string& fileName, const std::string& text);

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
