#include "driver/sim_run.h"

#include "driver/sim_outputs.h"
#include "formats/rgrow_file.h"
#include "formats/tile_set_formats.h"
#include "sim/abstract_run.h"
#include "sim/check.h"
#include "sim/kinetic_run.h"
#include "sim/machine_runs.h"
#include "sim/outputs.h"
#include "sim/run_report.h"
#include "support/fatal.h"

namespace brickweave {
namespace {

// The kinetic run in place of the abstract one's growth, table and
// summaries; its outputs after its trials.
int KineticRunAndOutputs(ConsoleReport& report, const SimOptions& options,
                         const MachineRuns& machine, SimOutputs& outputs) {
  const KineticRun run = RunKinetic(report, options, machine);
  const Console& console = report.Streams();
  OutputData data{options, machine, console.warnings, outputs};
  data.kinetic = &run;
  const bool written =
      WriteOutputs({console.summary, console.errors}, data, OutputStage::kAfterSummaries);
  return written ? run.status : kStatusFailed;
}

}  // namespace

int RunSimulation(const SimStreams& streams, const SimOptions& options, const ProgressClock& now) {
  std::ostream silent(nullptr);
  // A file written to standard output has it to itself; the report then
  // goes where the warnings go.
  std::ostream& text = WritesToStandardOutput(options) ? streams.errors : streams.out;
  const Console console{options.quiet ? silent : text, text,
                        options.quiet ? silent : streams.errors, streams.errors,
                        streams.errorsIsTerminal && !options.quiet ? &streams.errors : nullptr};
  if (options.check) {
    return CheckTheDefinition(console.warnings, console.errors, console.summary, options);
  }
  // A program built without the rgrow libraries says so before it grows for an rgrow file.
  if (!options.rgrowFile.empty()) RequireRgrowFiles();
  // Step 0: every output created before anything is read or grown.
  SimOutputs outputs(options);
  ConsoleReport report(console, options, now);
  // Step 1: the machine of -tm run on every value.
  const MachineRuns machine = RunTheMachine(console.warnings, console.errors, options);
  if (options.kinetic) return KineticRunAndOutputs(report, options, machine, outputs);
  // Steps 2 to 4: the tile sets made and grown, and the value records.
  const AbstractRun run = GrowAbstract(report, options, machine);
  // Step 5: the table, the machine's note and the outputs that go with them.
  const std::string note = MachineNote(machine);
  const Table table = PrintTableAndNote(console, options, machine, run, note);
  OutputData data{options, machine, console.warnings, outputs};
  data.abstract = &run;
  data.table = &table;
  data.note = &note;
  const OutputConsole written{console.summary, console.errors};
  bool good = WriteOutputs(written, data, OutputStage::kWithTable);
  // Step 6: the summaries, which decide the exit status with the outputs.
  PrintSummaries(console.summary, options, machine, run.grown);
  // Step 7: the other outputs, last, so that nothing they need can cost the
  // report.
  good &= WriteOutputs(written, data, OutputStage::kAfterSummaries);
  return good ? run.status : kStatusFailed;
}

int SimMain(const std::vector<std::string>& argv, std::ostream& console, std::ostream& errors,
            bool errorsIsTerminal, const ProgressClock& now) {
  const std::vector<std::string> arguments(argv.empty() ? argv.begin() : argv.begin() + 1,
                                           argv.end());
  const SimCommand command = ParseSimCommandLine(arguments);
  switch (command.kind) {
    case SimCommand::Kind::kHelp:
      console << SimHelpText();
      return 0;
    case SimCommand::Kind::kVersion:
      console << "brickweave-sim " BRICKWEAVE_VERSION "\n";
      return 0;
    case SimCommand::Kind::kUsageError:
      errors << "brickweave-sim: " << command.error << "\nTry 'brickweave-sim --help'.\n";
      return 2;
    case SimCommand::Kind::kRun:
      break;
  }
  // A tile set file of records has no seed of its own; an xgrow or rgrow
  // file names one.
  const SimOptions& options = command.options;
  if (!options.tileSetFile.empty() && options.seedFile.empty() &&
      FormatOfFile(options.tileSetFile) == TileSetFormat::kTileSetFile &&
      !IsBlankFile(options.tileSetFile)) {
    errors << "brickweave-sim: -tiles needs -seed\nTry 'brickweave-sim --help'.\n";
    return 2;
  }
  // A growth with a huge -max-tiles, or a table with a huge -values, can
  // outgrow the machine.
  return StatusReportingFaults(errors, [&] {
    const int status = RunSimulation({console, errors, errorsIsTerminal}, options, now);
    console.flush();
    return status;
  });
}

}  // namespace brickweave
