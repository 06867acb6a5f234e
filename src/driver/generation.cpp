#include "driver/generation.h"

#include <algorithm>

#include "construct/counter/counter_tiles.h"
#include "construct/simulation/instance_records.h"
#include "construct/simulation/simulation_tiles.h"
#include "construct/templates/template_tiles.h"
#include "driver/command_line.h"
#include "machine/checks.h"
#include "machine/loader.h"
#include "machine/template_file.h"
#include "support/fatal.h"
#include "support/in_order.h"
#include "support/output_file.h"
#include "support/same_file.h"
#include "tiles/rotation.h"
#include "tiles/seed_file.h"
#include "tiles/tile_set_file.h"

namespace brickweave {
namespace {

// About 1 MB of records to a piece of the tile set file, made on up to 4
// threads: with more the writing thread waits no less, and each costs memory.
constexpr std::size_t kTemplatesPerPiece = 512;
constexpr unsigned kMostWorkers = 4;
// The eleven records of a template with short names take about 2 KB.
constexpr std::size_t kInstanceBytesGuess = 3072;

// An output that names an input, or the other output, would destroy a file
// the user needs; refuse it before anything is written.
void CheckOutputsAreDistinct(const RunOptions& options) {
  if (SameFile(options.tileSetFile, options.definitionFile)) {
    throw Fatal(Format("Error:  The output file '%s' is the same file as the input file '%s'\n",
                       options.tileSetFile, options.definitionFile));
  }
  if (options.seedFile.empty()) return;
  if (SameFile(options.seedFile, options.definitionFile)) {
    throw Fatal(
        Format("Error:  The seed output file '%s' is the same file as the input file '%s'\n",
               options.seedFile, options.definitionFile));
  }
  // Written through the same descriptor, one after the other, the two
  // outputs replace nothing.
  const bool bothDescriptors =
      NamesOwnDescriptor(options.seedFile) && NamesOwnDescriptor(options.tileSetFile);
  if (!bothDescriptors && SameFile(options.seedFile, options.tileSetFile)) {
    throw Fatal(
        Format("Error:  The seed output file '%s' is the same file as the output file '%s'\n",
               options.seedFile, options.tileSetFile));
  }
}

}  // namespace

TuringMachine LoadCheckedDefinition(std::ostream& console, const std::string& definitionFile) {
  TuringMachine machine = LoadDefinition(console, definitionFile);
  CheckSpecialStates(machine);
  if (!CheckDefinition(console, machine)) {
    throw Fatal("Error:  Invalid Turing machine definition!\n");
  }
  return machine;
}

void StreamTileSet(std::ostream& console, const TuringMachine& machine, const RunOptions& options,
                   unsigned workers, std::size_t templatesPerPiece) {
  TileSetFileWriter writer(console, options.tileSetFile);

  TileList tiles;
  AppendRightEdgeTiles(options.quadOpt, tiles);
  RotateTileSet(tiles, options.rotate);
  writer.Write(tiles);
  tiles.clear();

  // The template instances are nearly all of a large file. They are made in
  // pieces of about templatesPerPiece templates, each the templates of a run
  // of transitions, the first piece led by the symbol templates; a small
  // machine is one piece, made on this thread.
  const InstanceRecords records(machine, options.rotate);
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
  std::vector<std::size_t> lastSizes(std::max(workers, 1u), 0);
  auto make = [&](unsigned worker, std::size_t piece, PieceText& text) {
    std::size_t pieceTemplates = piece == 0 ? 2 * machine.tapeAlphabet.size() : 0;
    for (std::size_t i = pieceStarts[piece]; i < pieceStarts[piece + 1]; ++i) {
      pieceTemplates += records.TemplatesOf(i);
    }
    // Room for the whole piece at once: a text that grew its way up would
    // touch more than its size in fresh pages, in every slot. Room reserved
    // and never written costs no memory.
    std::size_t& lastSize = lastSizes[worker];
    text.Reserve(std::max(lastSize + lastSize / 4, pieceTemplates * kInstanceBytesGuess));
    if (piece == 0) records.AppendSymbolRecords(text);
    records.AppendTransitionRecords(pieceStarts[piece], pieceStarts[piece + 1], text);
    lastSize = text.size();
  };
  MakeInOrder(pieceStarts.size() - 1, workers, 2 * std::size_t{workers}, make,
              [&](PieceText& text) { writer.WriteRecords(text.View()); });

  AppendStartRowTiles(machine, tiles);
  AppendResultRowTiles(machine, options.quadOpt, tiles);
  TileList counterTiles;
  BuildCounterAndOutputTiles(options.quadOpt, tiles, counterTiles);
  RotateTileSet(tiles, options.rotate);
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

void RunGeneration(std::ostream& console, const RunOptions& options) {
  console << Format("\nProcessing Turing Machine definition file: '%s'...\n",
                    options.definitionFile);
  const TuringMachine machine = LoadCheckedDefinition(console, options.definitionFile);
  CheckOutputsAreDistinct(options);
  StreamTileSet(console, machine, options, WorkerThreads(kMostWorkers), kTemplatesPerPiece);
  if (!options.seedFile.empty()) {
    WriteSeedFile(console, options.seedFile, options.tileSetFile, options.quadOpt, options.rotate);
  }
  console << "Brickweave has completed successfully.\n";
}

int BrickweaveMain(const std::vector<std::string>& argv, std::ostream& console) {
  const std::vector<std::string> arguments(argv.empty() ? argv.begin() : argv.begin() + 1,
                                           argv.end());
  const Command command = ParseCommandLine(arguments);
  return StatusReportingFaults(console, [&] {
    switch (command.kind) {
      case Command::Kind::kUsage:
        console << kUsageText;
        break;
      case Command::Kind::kTemplate:
        WriteTemplate(console, command.templateFile);
        break;
      case Command::Kind::kGenerate:
        RunGeneration(console, command.options);
        break;
    }
    return 0;
  });
}

}  // namespace brickweave
