#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "grow/tile_index.h"
#include "tiles/tile.h"

namespace brickweave {

// A tile set as the kinetic simulators (xgrow, rgrow) see it: numbered
// binding types with one strength each, pairs of types joined at a strength
// of their own, and tiles whose sides name binding types. Type 0 is "no
// glue"; types and tiles are numbered from 1 in the files, from 0 here.
struct BindingType {
  std::string name;  // safe for both file formats
  std::int32_t strength = 0;
  // Where the type came from: the glue label and strength of our tiles
  // (export), or the line or entry that defined it (import, for messages).
  std::string label;
  std::size_t where = 0;
};

// Two different binding types that bond, and at which strength.
struct GlueJoin {
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  std::int32_t strength = 0;
  std::size_t where = 0;  // the line or entry of the join, for messages
};

struct BindingTile {
  std::array<std::uint32_t, 4> edges{};  // north, east, south, west; 0 for none
  std::string colour;                    // "#rrggbb", a colour name, or empty
  std::string name;
  std::size_t where = 0;
  bool neverAttaches = false;  // a stoichiometry of 0: it can only be a seed
};

struct BindingTileSet {
  std::vector<BindingType> types;  // types[0] is "no glue"
  std::vector<GlueJoin> joins;
  std::vector<BindingTile> tiles;
};

// The binding types of our tiles: one per glue label and strength above 0 met
// on a side ("-99" and strength 0 or less are type 0, no glue), numbered in
// the order first met, north to west, tile by tile. A label with several
// strengths gets one type per strength, named with "_s" and the strength, and
// every two of them are joined at the weaker strength: our grower bonds two
// facing sides of one label at the weaker of their strengths, so both
// simulators see the same tile system. Tiles keep their order and get their
// written names; colours become "#rrggbb", uncoloured tiles kUncolouredHex.
BindingTileSet ToBindingTiles(const TileList& tiles);

// The names the exports give the tiles, in order: each tile's name (its
// default name when it has none), with "_2", "_3", ... added to a name that
// an earlier tile already has, so that every name is unique.
std::vector<std::string> ExportedTileNames(const TileList& tiles);

// Back to our tiles: each set of joined binding types becomes one glue label,
// each type a strength of it. Throws BindingTileError when the joins cannot be
// grown that way: a join whose strength is not the weaker of its two types'
// strengths, a join of a type with itself at other than its own strength, or
// two types joined through others but not with each other. Colours in
// "#rrggbb" become "RGB(r,g,b)", kUncolouredHex none; tiles without a name
// get the default one.
TileList FromBindingTiles(const BindingTileSet& set);

// A fault in the content of a kinetic tile set, before its place in the file
// is added: `where` is the line or entry of the offending part.
struct BindingTileError {
  std::size_t where = 0;
  std::string message;  // one line, ending in a line feed
};

// The first line of `text` that is neither blank nor a comment (its first
// character that is not blank is `comment`), without its leading and
// trailing blanks and carriage return; empty when there is none. What tells
// a file's format by its start.
std::string_view FirstContentLine(std::string_view text, char comment);

// A glue label made safe for xgrow's parser: letters, digits and "_" stay,
// any other byte becomes "_" and two hex digits, and a name that would start
// with a digit, or be empty, starts with "g".
std::string SafeGlueName(const std::string& label);

// The light grey of uncoloured tiles, as the picture draws them.
inline constexpr const char* kUncolouredHex = "#e8e8e8";

// "RGB(r,g,b)" as "#rrggbb"; "#rrggbb" and "#rgb" as "#rrggbb"; a colour
// name of letters as it is; empty or anything else kUncolouredHex.
std::string HexColour(const std::string& colour);

// Where the grown assembly lies on a kinetic simulator's board, whose rows
// count down from the north edge and columns east: the bounding box of the
// assembly plus kBoardMargin free cells on each side. rgrow takes that box
// as it is (rows by columns); xgrow's board is square, and `size` is the
// smallest power of two from kSmallestSquare on that holds it, with the box
// in its north-west corner.
struct BoardPlacement {
  static constexpr std::int64_t kBoardMargin = 4;
  // xgrow grows a smaller board at this size, and a larger one than
  // kLargestSquare at that size, with the seed's row and column halved until
  // they fit: the export writes none larger.
  static constexpr std::int64_t kSmallestSquare = 32;
  static constexpr std::int64_t kLargestSquare = 4096;
  std::int64_t rows = 0;
  std::int64_t columns = 0;
  std::int64_t size = 0;
  // Board row and column of our (0, 0): row = originRow - y, column =
  // originColumn + x.
  std::int64_t originRow = 0;
  std::int64_t originColumn = 0;

  std::int64_t Row(std::int64_t y) const { return originRow - y; }
  std::int64_t Column(std::int64_t x) const { return originColumn + x; }
};

BoardPlacement PlaceOnBoard(std::int64_t minX, std::int64_t maxX, std::int64_t minY,
                            std::int64_t maxY);

// What an export writes besides the tiles: the seed and the board.
struct KineticExport {
  BindingTileSet set;
  std::uint32_t seedTile = 0;  // index into set.tiles
  std::int64_t seedRow = 0;
  std::int64_t seedColumn = 0;
  BoardPlacement board;
  // Seed tiles besides seedTile, grown from together with it.
  struct MoreSeed {
    std::uint32_t tile = 0;  // index into set.tiles
    std::int64_t row = 0;
    std::int64_t column = 0;
  };
  std::vector<MoreSeed> moreSeeds;
  // Double tiles, by index into set.tiles, and how they bind.
  std::vector<DoubleTile> doubles;
  DoubleBinding binding = DoubleBinding::kEachHalf;
  std::string source;        // the tile set's name, for the header
  std::uint64_t grown = 0;   // tiles in the assembly grown here
  std::uint64_t values = 0;  // results asked for
  // The temperature of the growth, and of the files: 2 unless asked for
  // another, so that the kinetic simulators grow what was grown here.
  std::int32_t temperature = 2;
};

// The export of a tile list grown from its tile `seedTile` at (seedX, seedY)
// into an assembly with the given bounding box.
KineticExport MakeKineticExport(const TileList& tiles, std::uint32_t seedTile, std::int64_t seedX,
                                std::int64_t seedY, std::int64_t minX, std::int64_t maxX,
                                std::int64_t minY, std::int64_t maxY);

// A tile set read from a kinetic simulator's file, with the seed it names and
// what the reader had to say about it.
struct ImportedTileSet {
  TileList tiles;
  bool hasSeed = false;
  std::string seedName;  // the seed tile's name
  std::int64_t seedRow = 0;
  std::int64_t seedColumn = 0;
  // Every seed tile, the first one above among them: its place in `tiles`,
  // row and column. Several are grown from together.
  struct Seed {
    std::size_t tile = 0;
    std::int64_t row = 0;
    std::int64_t column = 0;
  };
  std::vector<Seed> seeds;
  // The tiles that never attach (stoichiometry 0), by place in `tiles`;
  // empty when every tile attaches. They may still be seeds.
  std::vector<bool> seedOnly;
  // The rows and columns of the file's board where tiles may lie (both
  // ends included); growth stops at its edge as the simulator's does.
  bool hasBoard = false;
  std::int64_t firstRow = 0;
  std::int64_t lastRow = 0;
  std::int64_t firstColumn = 0;
  std::int64_t lastColumn = 0;
  // The line of a board whose edges wrap around (rgrow's periodic canvas),
  // 0 for none. It is grown as the whole board with edges, which grows the
  // same while no tile comes within kWrapRing cells of an edge; an assembly
  // that does is refused.
  static constexpr std::int64_t kWrapRing = 2;
  std::size_t wrapLine = 0;
  // Double tiles, by place in `tiles`, each place in one at most, and how
  // the file's simulator binds them.
  std::vector<DoubleTile> doubles;
  DoubleBinding binding = DoubleBinding::kEachHalf;
  std::vector<std::string> warnings;  // whole lines, "Warning:  ..."
};

}  // namespace brickweave
