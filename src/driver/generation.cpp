#include "driver/generation.h"

#include <new>

#include "construct/counter/counter_tiles.h"
#include "construct/simulation/instance_records.h"
#include "construct/simulation/simulation_tiles.h"
#include "construct/templates/template_tiles.h"
#include "driver/command_line.h"
#include "machine/checks.h"
#include "machine/loader.h"
#include "machine/template_file.h"
#include "support/fatal.h"
#include "support/same_file.h"
#include "tiles/rotation.h"
#include "tiles/seed_file.h"
#include "tiles/tile_set_file.h"

namespace brickweave {
namespace {

constexpr const char* kOutOfMemory = "Error:  Out of memory\n";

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
  if (SameFile(options.seedFile, options.tileSetFile)) {
    throw Fatal(
        Format("Error:  The seed output file '%s' is the same file as the output file '%s'\n",
               options.seedFile, options.tileSetFile));
  }
}

// Writes the tile set as its tiles are made, so that only the template tiles
// are held whole: the records and order of BuildTileSet, in the order the
// construction phases append them, with the rotation applied on the way.
void StreamTileSet(std::ostream& console, const TuringMachine& machine,
                   const RunOptions& options) {
  TileList templateTiles;
  BuildTemplateTiles(machine, templateTiles);
  TileSetFileWriter writer(console, options.tileSetFile);

  TileList tiles;
  AppendRightEdgeTiles(options.quadOpt, tiles);
  RotateTileSet(tiles, options.rotate);
  writer.Write(tiles);
  tiles.clear();
  InstanceRecordWriter instances;
  for (const Tile& templateTile : templateTiles) {
    instances.Append(templateTile, options.rotate, writer.Buffer());
    writer.Drain();
  }
  AppendStartRowTiles(machine, tiles);
  AppendResultRowTiles(machine, options.quadOpt, tiles);
  TileList counterTiles;
  BuildCounterAndOutputTiles(options.quadOpt, tiles, counterTiles);
  RotateTileSet(tiles, options.rotate);
  writer.Write(tiles);
  writer.Close();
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
  StreamTileSet(console, machine, options);
  if (!options.seedFile.empty()) {
    WriteSeedFile(console, options.seedFile, options.tileSetFile, options.quadOpt,
                  options.rotate);
  }
  console << "Brickweave has completed successfully.\n";
}

int BrickweaveMain(const std::vector<std::string>& argv, std::ostream& console) {
  const std::vector<std::string> arguments(argv.empty() ? argv.begin() : argv.begin() + 1,
                                           argv.end());
  const Command command = ParseCommandLine(arguments);
  try {
    switch (command.kind) {
      case Command::Kind::kUsage:
        console << kUsageText;
        return 0;
      case Command::Kind::kTemplate:
        WriteTemplate(console, command.templateFile);
        return 0;
      case Command::Kind::kGenerate:
        RunGeneration(console, command.options);
        return 0;
    }
  } catch (const Fatal& fatal) {
    console << fatal.Message();
  } catch (const std::bad_alloc&) {
    // Unwinding removes the temporary output file, so an earlier tile set
    // file stays whole.
    console << kOutOfMemory;
  }
  return 1;
}

}  // namespace brickweave
