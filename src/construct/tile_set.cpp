#include "construct/tile_set.h"

#include <algorithm>
#include <vector>

#include "construct/counter/counter_tiles.h"
#include "construct/simulation/instance_records.h"
#include "construct/simulation/simulation_tiles.h"
#include "construct/templates/template_tiles.h"
#include "support/in_order.h"
#include "tiles/rotation.h"
#include "tiles/tile_set_file.h"

namespace brickweave {
namespace {

// The eleven records of a template with short names take about 2 KB.
constexpr std::size_t kInstanceBytesGuess = 3072;

}  // namespace

void StreamTileSet(std::ostream& console, const TuringMachine& machine,
                   const std::string& tileSetFile, bool quadOpt, bool rotate, unsigned workers,
                   std::size_t templatesPerPiece) {
  TileSetFileWriter writer(console, tileSetFile);

  TileList tiles;
  AppendRightEdgeTiles(quadOpt, tiles);
  RotateTileSet(tiles, rotate);
  writer.Write(tiles);
  tiles.clear();

  // The template instances are nearly all of a large file. They are made in
  // pieces of about templatesPerPiece templates, each the templates of a run
  // of transitions, the first piece led by the symbol templates; a small
  // machine is one piece, made on this thread.
  const InstanceRecords records(machine, rotate);
  std::vector<std::size_t> pieceStarts{0};
  std::size_t templates = 2 * machine.tapeAlphabet.size();
  for (std::size_t i = 0; i < machine.transitions.size(); ++i) {
    templates += records.TemplatesOf(i);
    if (templates >= templatesPerPiece && i + 1 < machine.transitions.size()) {
      pieceStarts.push_back(i + 1);
      templates = 0;
    }
  }
  pieceStarts.push_back(machine.transitions.size());
  std::vector<std::size_t> lastSizes(std::size_t{workers} + 1, 0);
  auto make = [&](unsigned worker, std::size_t piece, PieceText& text) {
    std::size_t pieceTemplates = piece == 0 ? 2 * machine.tapeAlphabet.size() : 0;
    for (std::size_t i = pieceStarts[piece]; i < pieceStarts[piece + 1]; ++i) {
      pieceTemplates += records.TemplatesOf(i);
    }
    // Room for the whole piece at once: a text that grew its way up would
    // touch more than its size in fresh pages, in every thread's text. Room
    // reserved and never written costs no memory.
    std::size_t& lastSize = lastSizes[worker];
    text.Reserve(std::max(lastSize + lastSize / 4, pieceTemplates * kInstanceBytesGuess));
    if (piece == 0) records.AppendSymbolRecords(text);
    records.AppendTransitionRecords(pieceStarts[piece], pieceStarts[piece + 1], text);
    lastSize = text.size();
  };
  MakeInOrder(pieceStarts.size() - 1, workers, make,
              [&](PieceText& text) { writer.WriteRecords(text.View()); });

  AppendStartRowTiles(machine, tiles);
  AppendResultRowTiles(machine, quadOpt, tiles);
  TileList counterTiles;
  BuildCounterAndOutputTiles(quadOpt, tiles, counterTiles);
  RotateTileSet(tiles, rotate);
  writer.Write(tiles);
  writer.Close();
}

TileList BuildTileSet(const TuringMachine& machine, bool quadOpt, bool rotate) {
  TileList templateTiles;
  TileList tileSet;
  TileList counterTiles;
  BuildTemplateTiles(machine, templateTiles);
  BuildSimulationTiles(machine, templateTiles, quadOpt, tileSet);
  BuildCounterAndOutputTiles(quadOpt, tileSet, counterTiles);
  RotateTileSet(tileSet, rotate);
  return tileSet;
}

}  // namespace brickweave
