#include "driver/generation.h"

#include "construct/tile_set.h"
#include "driver/command_line.h"
#include "machine/checks.h"
#include "machine/template_file.h"
#include "support/fatal.h"
#include "support/in_order.h"
#include "support/output_file.h"
#include "support/same_file.h"
#include "tiles/seed_file.h"

namespace brickweave {
namespace {

// About 1 MB of records to a piece of the tile set file. With a second core
// a second thread makes the next piece while the run's thread writes one,
// and the two take turns: a thread makes records at about three times the
// speed the kernel takes them into the page cache, so one more thread keeps
// the writing busy, and more only wait, measured slower under load. Each
// piece is written by the thread that made it, from its own core's cache;
// larger or smaller pieces measured slower. On one core the run's thread
// makes and writes every piece.
constexpr std::size_t kTemplatesPerPiece = 512;
constexpr unsigned kMostWorkers = 1;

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

void RunGeneration(std::ostream& console, const RunOptions& options) {
  console << Format("\nProcessing Turing Machine definition file: '%s'...\n",
                    options.definitionFile);
  const TuringMachine machine = LoadCheckedDefinition(console, options.definitionFile);
  CheckOutputsAreDistinct(options);
  StreamTileSet(console, machine, options.tileSetFile, options.layout, WorkerThreads(kMostWorkers),
                kTemplatesPerPiece);
  if (!options.seedFile.empty()) {
    WriteSeedFile(console, options.seedFile, options.tileSetFile, options.layout);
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
