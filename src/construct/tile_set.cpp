#include "construct/tile_set.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "construct/counter/counter_tiles.h"
#include "construct/simulation/instance_records.h"
#include "construct/simulation/simulation_tiles.h"
#include "construct/templates/template_tiles.h"
#include "construct/templates/transition_index.h"
#include "support/in_order.h"
#include "tiles/rotation.h"
#include "tiles/tile_set_file.h"

namespace brickweave {
namespace {

// The eleven records of a template with short names take about 2 KB.
constexpr std::size_t kInstanceBytesGuess = 3072;

// Where the pieces of the template instances start: piece p holds the
// templates of transitions starts[p] to starts[p + 1] - 1, about
// `templatesPerPiece` of them, the first piece led by the symbol templates;
// a small machine is one piece. `templatesOf(i)` counts transition i's.
template <typename TemplatesOf>
std::vector<std::size_t> PieceStarts(const TuringMachine& machine, TemplatesOf templatesOf,
                                     std::size_t templatesPerPiece) {
  std::vector<std::size_t> starts{0};
  std::size_t templates = 2 * machine.tapeAlphabet.size();
  for (std::size_t i = 0; i < machine.transitions.size(); ++i) {
    templates += templatesOf(i);
    if (templates >= templatesPerPiece && i + 1 < machine.transitions.size()) {
      starts.push_back(i + 1);
      templates = 0;
    }
  }
  starts.push_back(machine.transitions.size());
  return starts;
}

// Whether the chain leaves records that InstanceRecords can write, and then
// whether they are turned: nothing, or the quarter turn alone.
std::optional<bool> TurnOfRecords(const TilePasses& passes) {
  const auto& chain = passes.Passes();
  if (chain.empty()) return false;
  if (chain.size() == 1 && IsQuarterTurn(*chain.front())) return true;
  return std::nullopt;
}

// The instances written straight from the transitions, the chain's turn put
// in as each record is formatted: no Tile per template or per instance.
void WriteInstanceRecords(const TuringMachine& machine, bool rotate, TileSetFileWriter& writer,
                          unsigned workers, std::size_t templatesPerPiece) {
  const InstanceRecords records(machine, rotate);
  const std::vector<std::size_t> starts = PieceStarts(
      machine, [&](std::size_t i) { return records.TemplatesOf(i); }, templatesPerPiece);
  std::vector<std::size_t> lastSizes(std::size_t{workers} + 1, 0);
  auto make = [&](unsigned worker, std::size_t piece, PieceText& text) {
    std::size_t pieceTemplates = piece == 0 ? 2 * machine.tapeAlphabet.size() : 0;
    for (std::size_t i = starts[piece]; i < starts[piece + 1]; ++i) {
      pieceTemplates += records.TemplatesOf(i);
    }
    // Room for the whole piece at once: a text that grew its way up would
    // touch more than its size in fresh pages, in every thread's text. Room
    // reserved and never written costs no memory.
    std::size_t& lastSize = lastSizes[worker];
    text.Reserve(std::max(lastSize + lastSize / 4, pieceTemplates * kInstanceBytesGuess));
    if (piece == 0) records.AppendSymbolRecords(text);
    records.AppendTransitionRecords(starts[piece], starts[piece + 1], text);
    lastSize = text.size();
  };
  MakeInOrder(starts.size() - 1, workers, make,
              [&](PieceText& text) { writer.WriteRecords(text.View()); });
}

// The instances of each piece made as tiles and put through the chain, for
// a pass that needs a Tile.
void WriteInstanceTiles(const TuringMachine& machine, const TilePasses& passes,
                        TileSetFileWriter& writer, unsigned workers,
                        std::size_t templatesPerPiece) {
  const TransitionIndex index(machine);
  const std::vector<std::size_t> starts = PieceStarts(
      machine, [&](std::size_t i) { return index.Leaving(machine.transitions[i].to).size() + 1; },
      templatesPerPiece);
  auto make = [&](unsigned, std::size_t piece, PieceText& text) {
    TileList templateTiles;
    if (piece == 0) AppendSymbolTemplates(machine, templateTiles);
    AppendTransitionTemplates(machine, index, starts[piece], starts[piece + 1], templateTiles);
    TileList instances;
    InstantiateTemplates(templateTiles, instances);
    passes.Apply(instances);
    std::string records;
    for (Tile& instance : instances) {
      instance.Write(records);
      records += '\n';
    }
    text.Append(records);
  };
  MakeInOrder(starts.size() - 1, workers, make,
              [&](PieceText& text) { writer.WriteRecords(text.View()); });
}

}  // namespace

TilePasses PassesOf(Layout layout) {
  TilePasses passes;
  if (layout.Rotate()) passes.Then(QuarterTurnPass());
  return passes;
}

Layout PhasesLayoutOf(Layout layout) {
  return layout.Rotate() ? layout.WithKind(Layout::kUnrotated) : layout;
}

void StreamTileSet(std::ostream& console, const TuringMachine& machine,
                   const std::string& tileSetFile, Layout layout, unsigned workers,
                   std::size_t templatesPerPiece) {
  StreamTileSet(console, machine, tileSetFile, layout, PassesOf(layout), workers,
                templatesPerPiece);
}

void StreamTileSet(std::ostream& console, const TuringMachine& machine,
                   const std::string& tileSetFile, Layout layout, const TilePasses& passes,
                   unsigned workers, std::size_t templatesPerPiece) {
  TileSetFileWriter writer(console, tileSetFile);

  TileList tiles;
  AppendRightEdgeTiles(layout, tiles);
  passes.Apply(tiles);
  writer.Write(tiles);
  tiles.clear();

  // The template instances are nearly all of a large file. Where the chain
  // is the quarter turn alone, or nothing, InstanceRecords writes them
  // without a Tile, the turn put in as it formats (several times faster
  // than tiles); any other pass takes each instance as a Tile.
  if (const std::optional<bool> rotate = TurnOfRecords(passes)) {
    WriteInstanceRecords(machine, *rotate, writer, workers, templatesPerPiece);
  } else {
    WriteInstanceTiles(machine, passes, writer, workers, templatesPerPiece);
  }

  AppendStartRowTiles(machine, tiles);
  AppendResultRowTiles(machine, layout, tiles);
  TileList counterTiles;
  BuildCounterAndOutputTiles(layout, tiles, counterTiles);
  passes.Apply(tiles);
  writer.Write(tiles);
  writer.Close();
}

TileList BuildTileSet(const TuringMachine& machine, Layout layout) {
  return BuildTileSet(machine, layout, PassesOf(layout));
}

TileList BuildTileSet(const TuringMachine& machine, Layout layout, const TilePasses& passes) {
  TileList templateTiles;
  TileList tileSet;
  TileList counterTiles;
  BuildTemplateTiles(machine, templateTiles);
  BuildSimulationTiles(machine, templateTiles, layout, tileSet);
  BuildCounterAndOutputTiles(layout, tileSet, counterTiles);
  passes.Apply(tileSet);
  return tileSet;
}

}  // namespace brickweave
