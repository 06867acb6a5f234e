/*
 * Turns the events and results of a run into the text the user reads. ConsoleReport holds the
 * streams and writes lines as events arrive: the start of a growth names the tiles, the seed and
 * where results are read or why none are, its end gives the stop reason and the conflicts, and the
 * kinetic events go from parameters through points to the sweep's table. The free functions after
 * it work on finished data: PrintTableAndNote writes what ResultTable fills, and PrintSummaries
 * counts verdicts and adds TileLimitNote's estimate where values were not reached. The wording
 * sits in the format strings at the top, several of them fragments joined into one line.
 */
#include "sim/run_report.h"

#include <algorithm>
#include <span>

#include "kinetic/kinetic_report.h"
#include "kinetic/readout.h"
#include "support/fatal.h"

namespace brickweave {
namespace {

constexpr const char* kFellOffNote =
    "n = %s: the machine moves left off the tape at step %s; the tile set has no tile for that "
    "move, so the assembly stalls there and no later value is computed\n";
constexpr const char* kNoHaltNote =
    "n = %s: the machine does not halt within %s steps; its assembly keeps growing, so no later "
    "value is computed\n";
// The first half of one sentence: MachineNote joins it to kStuckNoteEnd, so the trailing space
// must stay.
constexpr const char* kStuckNote = "n = %s: at step %s the machine ";
constexpr const char* kStuckNoteEnd =
    "has no transition for state '%s' and symbol '%s'; the assembly stalls there and no later "
    "value is computed\n";
constexpr const char* kOwnSeed =
    "%s: the seed is the file's own, so no results are read; -seed puts it where a layout reads "
    "them\n";
// The tile limit's note after a summary: what it cut short, then what it
// would take.
constexpr const char* kTileLimitNote =
    "%s: the growth stopped at the limit of %s tiles (-max-tiles) before the result";
// Follows kTileLimitNote, which ends in "result" with no line end. The plural form below starts
// with "s" to make it "results", and a clause on the tiles needed comes next, so TileLimitNote
// adds the line end itself.
constexpr const char* kTileLimitOne = " for %s";
constexpr const char* kTileLimitMany = "s for %s values, from %s on";
constexpr const char* kNeedByMachine =
    "; by the machine's steps, the %s values need about %s tiles";
constexpr const char* kNeedBeforeNoAnswer =
    "; by the machine's steps, the values up to %s need about %s tiles";
// Takes the same value twice: the run that has no answer is also the first value out of reach.
constexpr const char* kNeverReached =
    "; the machine's run on %s does not end in its accepting or rejecting state, so no value "
    "from %s on is reached at any limit";
constexpr const char* kNeedByGrowth =
    "; growing as it did, the assembly needs about %s tiles for the %s values";
constexpr const char* kNeedUnknown =
    "; no result arrived, so the tiles that the values need are not estimated";
constexpr const char* kNoResultsRead = "%s: no results are read (-layout none)\n";
constexpr const char* kUnknownLayout =
    "%s: the seed position is none of the generator's layouts (%s); no results are read\n";
constexpr const char* kKineticOwnFile =
    "%s: the xgrow file's own seed, parameters and stoichiometries are grown; no results are "
    "read\n";
constexpr const char* kKineticOwnRgrowFile =
    "%s: the rgrow file's own seed, parameters and stoichiometries are grown as rgrow's kTAM reads "
    "them; no results are read\n";
constexpr const char* kKineticParams = "%s: kinetic model, board of %s x %s cells, k %s /M/s";
constexpr const char* kKineticParamsEnd = ", fission %s, rng seed %s\n";
constexpr const char* kKineticHold =
    "%s: a result is read once its tile has stayed %s simulated seconds at Gse %s (%s times the "
    "mean lifetime of a tile held by strength 2)\n";
constexpr const char* kKineticUnreadable =
    "%s: %s of the values have no result tile in the abstract model's assembly and are not "
    "reached\n";

// The agree column of the table, by verdict.
constexpr const char* kVerdictText[] = {"yes", "not reached", "no"};

// A value's band of rows holds the machine's steps and about this many more,
// the counter's and the result's: the tile limit's estimate counts them.
constexpr std::uint64_t kRowsBesideSteps = 3;

// Completes "stopped because " in GrowthEnds. Values count from 0, so the last one is
// options.values - 1: 64 values read "0 to 63".
std::string StopText(GrowthStop stop, const SimOptions& options) {
  switch (stop) {
    case GrowthStop::kResultsComplete:
      return "the results for 0 to " + std::to_string(options.values - 1) + " are all present";
    case GrowthStop::kTileLimit:
      return "the limit of " + WithThousands(options.maxTiles) + " tiles is reached";
    case GrowthStop::kNothingAttaches:
      return "nothing more can attach";
  }
  // Reached only by a value outside the three enumerators. Without a default case, a compiler can
  // warn when a new GrowthStop has no text here.
  return "";
}

// "2 x 2", "3 x 3" or "snaked 2 x 2".
std::string BlockName(const ProofreadVariant& variant) {
  const std::string k = std::to_string(variant.k);
  return (variant.snaked ? "snaked " : "") + k + " x " + k;
}

// The first line of a proofread growth: its blocks, and where its results
// are read; then the seed's line goes on.
void PrintBlocks(std::ostream& report, const TileSetJob& job, Layout layout) {
  const int k = job.proofread->set.variant.k;
  report << " in " << BlockName(job.proofread->set.variant) << " blocks from "
         << WithThousands(job.proofread->plainIndex->Size()) << " plain types";
  // The result place is given here for a proofread growth, and GrowthStarts leaves it out for such
  // a job, so that it is not said twice.
  if (layout != Layout::kUnknown) {
    report << "; " << layout.ResultPlace() << ", read from the blocks at scale " << k;
  }
  // Starts a second line with the job's name, which GrowthStarts continues with " seed ...". A
  // plain growth gets a comma there instead and stays on one line.
  report << "\n" << job.name << ":";
}

// Why no results are read, when none are.
void PrintNoResults(std::ostream& report, const TileSetJob& job, Layout layout) {
  // The order matters, since ResultLayoutOf gives kUnknown for a plain job in the first two cases
  // as well. The unknown-layout text must come last, or it would blame the seed's position when
  // -layout none or the file's own seed is the reason.
  if (!job.readResults) {
    report << Format(kNoResultsRead, job.name);
  } else if (job.ownSeed) {
    report << Format(kOwnSeed, job.name);
  } else if (layout == Layout::kUnknown) {
    report << Format(kUnknownLayout, job.name, SeedPositions());
  }
}

// The values up to the first run without an answer, and the rows each
// takes: no value after such a run is computed, since the assembly stalls
// there or keeps growing.
std::uint64_t AnsweredRows(const MachineRuns& machine, std::vector<std::uint64_t>& rows) {
  // The count returned is also the index of the first run without an answer, and rows gains one
  // entry for each run before it. Runs of 5 steps accepted, 7 steps rejected and then one that
  // does not halt give 2, with rows 8 and 10.
  std::uint64_t answered = 0;
  for (; answered < machine.runs.size(); ++answered) {
    const MachineRun& run = machine.runs[answered];
    if (run.outcome != RunOutcome::kAccepted && run.outcome != RunOutcome::kRejected) break;
    rows.push_back(static_cast<std::uint64_t>(run.steps) + kRowsBesideSteps);
  }
  return answered;
}

// What the tile limit cut short for one tile set, and the tiles that the
// values asked for would take: by the machine's steps where it answers, else
// by the growth so far.
std::string TileLimitNote(const SimOptions& options, const MachineRuns& machine,
                          const GrownTileSet& tileSet, std::uint64_t notReached,
                          std::uint64_t first) {
  // Counts the values with an answer in the assembly, right or wrong, since the estimate scales
  // from how many values the placed tiles already hold.
  const auto found = static_cast<std::uint64_t>(std::count_if(
      tileSet.answers.begin(), tileSet.answers.end(),
      [](const AssemblyAnswer& answer) { return answer.answer != TileAnswer::kNone; }));
  std::string note = Format(kTileLimitNote, tileSet.name, WithThousands(options.maxTiles));
  note += notReached == 1 ? Format(kTileLimitOne, WithThousands(first))
                          : Format(kTileLimitMany, WithThousands(notReached), WithThousands(first));
  // Without a machine there are no steps to tell the rows of later values, so the estimate takes
  // equal rows for each value and the shape exponent of the growth itself. An estimate of 0 means
  // that nothing was found to scale from.
  if (!machine.given) {
    const double need =
        TilesNeeded(tileSet.placed, found, options.values, {}, tileSet.shapeExponent);
    note += need == 0 ? std::string(kNeedUnknown)
                      : Format(kNeedByGrowth, RoughCount(need), WithThousands(options.values));
    return note + "\n";
  }
  std::vector<std::uint64_t> rows;
  const std::uint64_t answered = AnsweredRows(machine, rows);
  // Some asked value has no answer from the machine, so raising the limit helps only up to that
  // value. If the assembly already holds more answers than the machine gives, its runs do not
  // describe this growth, and the plain estimate below is used.
  if (answered < options.values && answered >= found) {
    // Values between the first one cut off and the unanswered run can still be had with more
    // tiles. With 64 values asked, first 5 and answered 9, the note estimates the values up to 8
    // and says that none from 9 on is reached. The test also keeps answered - 1 from wrapping
    // below 0.
    if (answered > first) {
      note += Format(kNeedBeforeNoAnswer, WithThousands(answered - 1),
                     RoughCount(TilesNeeded(tileSet.placed, found, answered, rows)));
    }
    const std::string value = WithThousands(answered);
    return note + Format(kNeverReached, value, value) + "\n";
  }
  // When the machine answers fewer values than asked, rows is too short to cover them all, so an
  // empty span is passed and the values count as taking equal rows.
  const double need = TilesNeeded(tileSet.placed, found, options.values,
                                  answered < options.values ? std::span<const std::uint64_t>()
                                                            : std::span<const std::uint64_t>(rows));
  note += need == 0 ? std::string(kNeedUnknown)
                    : Format(kNeedByMachine, WithThousands(options.values), RoughCount(need));
  return note + "\n";
}

// The values part of a summary line: agreeing, disagreeing, not reached.
void PrintValueCounts(std::ostream& console, const SimOptions& options, const MachineRuns& machine,
                      const VerdictCounts& counts) {
  // Without a machine there is nothing to agree with, so the same three counts are worded as
  // having a result, having none and not reached.
  console << WithThousands(counts.agree) << " of " << WithThousands(options.values)
          << (machine.given ? " values agree" : " values have a result");
  if (counts.disagree > 0) {
    console << ", " << WithThousands(counts.disagree);
    if (machine.given) {
      console << (counts.disagree == 1 ? " disagrees" : " disagree");
    } else {
      console << (counts.disagree == 1 ? " has none" : " have none");
    }
  }
  if (counts.notReached > 0) console << ", " << WithThousands(counts.notReached) << " not reached";
}

}  // namespace

// The options are kept by reference and the Console's members are references and a pointer, so the
// options and the streams must outlive this object.
ConsoleReport::ConsoleReport(const Console& console, const SimOptions& options, ProgressClock now)
    : console_(console), options_(options), now_(std::move(now)) {}

void ConsoleReport::GrowthStarts(const TileSetJob& job, const TileIndex& index, Layout layout) {
  std::ostream& report = console_.report;
  report << job.name << ": " << WithThousands(index.Size()) << " tile types";
  if (job.proofread != nullptr) {
    PrintBlocks(report, job, layout);
  } else {
    report << ",";
  }
  report << " seed " << EscapedInput(job.seed.tileName) << " at "
         << PointText(job.seed.x, job.seed.y);
  // The first entry of job.seeds is the seed just printed, so it is not counted again: three
  // entries read "and 2 more seed tiles".
  if (job.seeds.size() > 1) {
    report << " and " << CountOf(job.seeds.size() - 1, "more seed tile", "more seed tiles");
  }
  if (layout != Layout::kUnknown && job.proofread == nullptr) {
    report << ", " << layout.ResultPlace();
  }
  report << "\n";
  PrintNoResults(report, job, layout);
  report.flush();  // ahead of the progress line on the other stream
}

// Gives null when there is no progress stream, so a caller must test the pointer before using it.
std::unique_ptr<ProgressLine> ConsoleReport::ProgressOf(const std::string& name,
                                                        std::uint64_t values) {
  if (console_.progress == nullptr) return nullptr;
  return std::make_unique<ProgressLine>(console_.progress, name, values, now_);
}

void ConsoleReport::GrowthEnds(const TileSetJob& job, const TileIndex& index,
                               const Assembly& assembly, const GrowthReport& report) {
  console_.report << job.name << ": grew " << CountOf(assembly.Placed(), "tile", "tiles")
                  << "; stopped because " << StopText(report.stop, options_) << "\n";
  PrintConflicts(console_.report, job.name, index, assembly, report);
}

void ConsoleReport::KineticOwnFile(const std::string& name, bool rgrow) {
  console_.report << Format(rgrow ? kKineticOwnRgrowFile : kKineticOwnFile, name);
}

// Written once for the system, ahead of its points. The board is square, so its one size is
// printed for both sides.
void ConsoleReport::KineticStarts(const std::string& name, const KineticSystem& system,
                                  std::uint64_t unreadable) {
  console_.report << Format(kKineticParams, name, WithThousands(system.size),
                            WithThousands(system.size), NumberText(system.k))
                  << Format(kKineticParamsEnd, system.fission ? "on" : "off",
                            std::to_string(options_.rngSeed));
  if (unreadable > 0) {
    console_.report << Format(kKineticUnreadable, name, WithThousands(unreadable));
  }
}

// The hold time and Gse come from the system passed for this point, so they are printed here and
// not with the parameters. The flush is made even when no results are read, so that earlier lines
// show while the point runs.
void ConsoleReport::KineticPointStarts(const std::string& name, const KineticSystem& system,
                                       bool readsResults) {
  if (readsResults) {
    console_.report << Format(kKineticHold, name, RoughFigure(ReadHoldTime(system)),
                              NumberText(system.gse), NumberText(kHoldLifetimes));
  }
  console_.report.flush();
}

// A single point gets its own tables here. In a sweep they are left out, since KineticSweepEnds
// writes one table for all points, but the summary line is written either way.
void ConsoleReport::KineticPointEnds(const std::string& name, const PointSummary& point, bool sweep,
                                     bool readsResults, const std::vector<std::string>& machine) {
  if (!sweep) {
    console_.report << "\n" << FormatTable(TrialTable(point)) << "\n";
    if (readsResults) console_.report << FormatTable(ValueCountTable(point, machine)) << "\n";
  }
  // Sent out before the summary line, so that the two streams keep their order where both end up
  // on one terminal.
  console_.report.flush();
  // Flushed at once: a sweep's points may each take minutes.
  console_.summary << KineticSummaryLine(name, point);
  console_.summary.flush();
}

void ConsoleReport::KineticSweepEnds(const std::vector<PointSummary>& points) {
  console_.report << "\n" << FormatTable(SweepTable(points)) << "\n";
}

// Each row must have as many cells as there are headings. So each value needs one assembly answer
// per grown tile set, in the same order, and a machine run exactly when machine.given is set,
// because the headings test one and the rows the other.
Table ResultTable(const SimOptions& options, const MachineRuns& machine,
                  const std::vector<GrownTileSet>& grown, const std::vector<ValueRecord>& values) {
  Table table;
  table.headings = {"n", "binary"};
  table.alignRight = {true, false};
  for (const GrownTileSet& tileSet : grown) {
    // With a tile set file the job's name is the file's path, so the column gets a fixed heading
    // instead.
    table.headings.push_back(options.tileSetFile.empty() ? tileSet.name : "tile set");
    table.alignRight.push_back(false);
  }
  if (machine.given) {
    table.headings.insert(table.headings.end(), {"machine", "steps", "cells", "agree"});
    table.alignRight.insert(table.alignRight.end(), {false, true, true, false});
  }
  for (const ValueRecord& value : values) {
    std::vector<std::string> row = {std::to_string(value.n), BinaryForm(value.n)};
    for (const AssemblyAnswer& answer : value.assembly) row.push_back(answer.text);
    if (value.machine != nullptr) {
      row.push_back(DescribeRun(*value.machine));
      row.push_back(std::to_string(value.machine->steps));
      row.push_back(std::to_string(value.machine->cells));
      // The verdict's number picks its text, so kVerdictText must keep the order of the
      // enumerators: agrees, not reached, disagrees.
      row.push_back(kVerdictText[static_cast<int>(value.verdict)]);
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

// A run's index is its value n, and the search stops at the first run with one of these three
// outcomes, so later ones go unmentioned.
std::string MachineNote(const MachineRuns& machine) {
  for (std::uint64_t n = 0; n < machine.runs.size(); ++n) {
    const MachineRun& run = machine.runs[n];
    const std::string value = std::to_string(n);
    if (run.outcome == RunOutcome::kFellOffLeft) {
      return Format(kFellOffNote, value, std::to_string(run.steps));
    } else if (run.outcome == RunOutcome::kNoHalt) {
      return Format(kNoHaltNote, value, WithThousands(run.steps));
    } else if (run.outcome == RunOutcome::kStuck) {
      // The steps count the moves made, and the machine is stuck on the one after them: after 12
      // steps the note says step 13.
      return Format(kStuckNote, value, std::to_string(run.steps + 1)) +
             Format(kStuckNoteEnd, run.state, run.symbol);
    }
  }
  return "";
}

Table PrintTableAndNote(const Console& console, const SimOptions& options,
                        const MachineRuns& machine, const AbstractRun& run,
                        const std::string& note) {
  // A tile set whose results are not read has no answers. If that holds for all of them and no
  // machine is given, the table would have nothing to show, and an empty one is returned.
  const bool anyResults = std::any_of(run.grown.begin(), run.grown.end(),
                                      [](const GrownTileSet& t) { return !t.answers.empty(); });
  Table table;
  if (anyResults || machine.given) {
    table = ResultTable(options, machine, run.grown, run.values);
    console.report << "\n" << FormatTable(table) << "\n";
  }
  // Outside the test above, so the note appears even when no table does.
  if (!note.empty()) console.report << note << "\n";
  return table;
}

void PrintSummaries(std::ostream& console, const SimOptions& options, const MachineRuns& machine,
                    const std::vector<GrownTileSet>& grown) {
  for (const GrownTileSet& tileSet : grown) {
    const VerdictCounts counts = CountVerdicts(machine, tileSet);
    console << tileSet.name << ": ";
    if (tileSet.layout == Layout::kUnknown) {
      console << "no results read";
    } else {
      PrintValueCounts(console, options, machine, counts);
    }
    console << "; " << CountOf(tileSet.placed, "tile", "tiles") << " placed; "
            << CountOf(tileSet.competing, "competing attachment", "competing attachments") << "; "
            << CountOf(tileSet.mismatches, "mismatch", "mismatches");
    // Shown only when there are some, unlike the competing attachments and mismatches, which are
    // printed even at 0.
    if (tileSet.strengths > 0) {
      console << "; "
              << CountOf(tileSet.strengths, "strength disagreement", "strength disagreements");
    }
    console << "\n";
    // A tile set with no answers counts 0 here, so it gets no note. firstNotReached is set only
    // when this count is above 0.
    if (counts.notReached > 0) {
      console << TileLimitNote(options, machine, tileSet, counts.notReached,
                               counts.firstNotReached);
    }
    if (tileSet.blockCheck) console << BlockCheckLine(tileSet.name, *tileSet.blockCheck);
  }
}

}  // namespace brickweave
