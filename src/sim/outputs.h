#pragma once

#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "sim/abstract_run.h"
#include "sim/kinetic_run.h"
#include "sim/machine_runs.h"
#include "sim/options.h"
#include "support/output_file.h"
#include "support/text_table.h"

namespace brickweave {

struct OutputRow;

// One output file of a run, opened (its temporary stand-in created) before
// anything is read or grown. Its writer writes and closes it; one that is
// not closed is removed with it.
struct OpenedOutput {
  const OutputRow* row = nullptr;
  std::string option;   // as messages name it: "-svg"
  std::string path;     // as the run opens it
  std::string tileSet;  // of one of several tile sets: its name; else empty
  OutputFile file;
};

// The outputs opened for a run (by SimOutputs, in driver/).
class OpenedOutputs {
 public:
  // The output that `field` names for the tile set `tileSet` (any tile set
  // when the run has one file for it); null when the option was not given.
  OpenedOutput* Find(std::string SimOptions::*field, const std::string& tileSet = "");

 protected:
  std::vector<std::unique_ptr<OpenedOutput>> opened_;
};

// What an output is written from: the options, the run's data and, for an
// output of each tile set, that tile set's. The abstract run's fields are
// null in a kinetic run and the other way round.
struct OutputData {
  const SimOptions& options;
  const MachineRuns& machine;
  std::ostream& warnings;  // a warning about a file, ahead of it
  OpenedOutputs& outputs;
  const AbstractRun* abstract = nullptr;
  const Table* table = nullptr;       // the abstract run's table
  const std::string* note = nullptr;  // the machine's note beside it
  const KineticRun* kinetic = nullptr;
  const GrownAssembly* grown = nullptr;     // an abstract run's tile set
  const KineticPicture* picture = nullptr;  // a kinetic run's tile set
};

// How many files an output is: one for the run, or one per tile set grown
// (FILE-rotated.svg, ... when there are several).
enum class OutputScope { kRun, kTileSet };

// When an output of the abstract run is written: with the table, before the
// summaries, or after them. A kinetic run writes every output after its
// trials.
enum class OutputStage { kWithTable, kAfterSummaries };

// What an output needs of the run beyond its data: the grown assembly kept
// past its growth, the viewer's layout of it (read while the growth's
// result watch stands), trial 0's final board of each kinetic point.
enum OutputNeeds : unsigned {
  kNeedsNothing = 0,
  kNeedsAssembly = 1,
  kNeedsViewerLayout = 2,
  kNeedsKineticBoard = 4,
};

// One output: its option's field, its scope, when it is written, what it
// needs kept (OutputNeeds), and its writers in each
// model (null where the command line refuses the option), which write into
// the file opened for it and close it, throwing Fatal on a failure. An
// output that writes a second file beside its own names it by
// `besideFile`, so that the same-file test covers that one too.
struct OutputRow {
  std::string SimOptions::*file;
  OutputScope scope;
  OutputStage stage;
  unsigned needs;
  void (*writeAbstract)(OpenedOutput& output, const OutputData& data);
  void (*writeKinetic)(OpenedOutput& output, const OutputData& data);
  std::string (*besideFile)(const std::string& path) = nullptr;
};

// Every output, in the order written: the outputs of each tile set are
// written together, tile set after tile set, where the first of them stands.
std::span<const OutputRow> OutputRegistry();

// The row of the output that `field` names; null for an option that is no
// output.
const OutputRow* OutputRowOf(std::string SimOptions::*field);

// Whether an output asked for needs `need` (one of OutputNeeds).
bool OutputsNeed(const SimOptions& options, OutputNeeds need);

// Where writing the outputs reports: a failure on `errors`, after
// `summary` and `errors` are flushed (a file may go to the console itself).
struct OutputConsole {
  std::ostream& summary;
  std::ostream& errors;
};

// Writes every output opened of the rows of `stage` (abstract run) or of
// every row (kinetic run, `data.kinetic` set). One that fails is reported
// and the others are written all the same, since the report before them
// stands. Returns false when one failed, so that a missing file never ends
// the run with a status of success.
bool WriteOutputs(const OutputConsole& console, const OutputData& data, OutputStage stage);

}  // namespace brickweave
