/*
 * Compares the answers read from the grown tile sets with the machine's runs and boils them down
 * for the table, the exit status and the summaries. VerdictOf judges each answer, and the
 * functions here combine its verdicts: ValueRecords per value across tile sets, CountVerdicts per
 * tile set across values, and AbstractStatus over the whole run. Value n sits at index n
 * throughout, and the numeric order of the verdicts, agrees, not reached, disagrees, is relied on.
 */
#include "sim/values.h"

#include <algorithm>

namespace brickweave {

std::vector<ValueRecord> ValueRecords(const SimOptions& options, const MachineRuns& machine,
                                      const std::vector<GrownTileSet>& grown) {
  std::vector<ValueRecord> values(options.values);
  for (std::uint64_t n = 0; n < options.values; ++n) {
    ValueRecord& value = values[n];
    value.n = n;
    value.machine = machine.Of(n);
    // Taking the maximum keeps the worst verdict: one tile set that agrees and one that is not
    // reached give "not reached". Without a machine the start is already the highest verdict, so
    // no answer changes it.
    value.verdict = value.machine != nullptr ? Verdict::kAgrees : Verdict::kDisagrees;
    for (const GrownTileSet& tileSet : grown) {
      // A tile set with no results read still adds a "-", which keeps the answers in step with the
      // table's columns. Otherwise its answers must cover all options.values.
      value.assembly.push_back(tileSet.answers.empty() ? AssemblyAnswer{TileAnswer::kNone, "-"}
                                                       : tileSet.answers[n]);
      value.verdict = std::max(value.verdict, VerdictOf(value.assembly.back(), value.machine));
    }
  }
  return values;
}

VerdictCounts CountVerdicts(const MachineRuns& machine, const GrownTileSet& tileSet) {
  VerdictCounts counts;
  // Counts down so that the last write to firstNotReached is the smallest such value: with 5, 6
  // and 7 not reached it ends at 5. The test comes before the decrement, so n stops at 0 without
  // wrapping.
  for (std::uint64_t n = tileSet.answers.size(); n-- > 0;) {
    switch (VerdictOf(tileSet.answers[n], machine.Of(n))) {
      case Verdict::kAgrees:
        ++counts.agree;
        break;
      case Verdict::kNotReached:
        ++counts.notReached;
        counts.firstNotReached = n;
        break;
      case Verdict::kDisagrees:
        ++counts.disagree;
        break;
    }
  }
  return counts;
}

bool BlocksFailed(const GrownTileSet& tileSet) {
  const std::optional<BlockCheck>& blocks = tileSet.blockCheck;
  return blocks && (blocks->blocksDecoded < blocks->blocks || blocks->beyond > 0);
}

int AbstractStatus(const MachineRuns& machine, const std::vector<GrownTileSet>& grown) {
  int status = kStatusGood;
  for (const GrownTileSet& tileSet : grown) {
    const VerdictCounts counts = CountVerdicts(machine, tileSet);
    // With no results read there are no verdicts to count. That fails a run with a machine to
    // compare against, but not one without.
    const bool valuesBad = tileSet.layout == Layout::kUnknown ? machine.given : counts.disagree > 0;
    if (valuesBad || BlocksFailed(tileSet) || tileSet.competing > 0 || tileSet.mismatches > 0 ||
        tileSet.strengths > 0) {
      // A failure stands whatever the order of the tile sets, since not reached replaces only a
      // good status.
      status = kStatusFailed;
    } else if (counts.notReached > 0 && status == kStatusGood) {
      status = kStatusNotReached;
    }
  }
  return status;
}

std::optional<TileSetSummary::Proofread> ProofreadFiguresOf(
    const std::optional<BlockCheck>& check) {
  if (!check) return std::nullopt;
  return TileSetSummary::Proofread{check->variant, check->blocks, check->blocksDecoded};
}

// Puts each abstract growth into the form of a kinetic summary, as one point with a single trial.
std::vector<TileSetSummary> AbstractSummaries(const SimOptions& options, const MachineRuns& machine,
                                              const std::vector<GrownTileSet>& grown) {
  std::vector<TileSetSummary> summaries;
  for (const GrownTileSet& tileSet : grown) {
    TileSetSummary summary;
    summary.name = tileSet.name;
    summary.temperature = options.temperature;
    PointSummary point;
    point.trials = 1;
    point.tiles = static_cast<double>(tileSet.placed);
    point.events = static_cast<double>(tileSet.placed);
    point.mismatches = static_cast<double>(tileSet.mismatches);
    point.wallSeconds = tileSet.wallSeconds;
    // Indexed by the verdict's number, so it needs a slot for each enumerator.
    std::uint64_t counts[3] = {};
    for (std::uint64_t n = 0; n < tileSet.answers.size(); ++n) {
      const Verdict verdict = VerdictOf(tileSet.answers[n], machine.Of(n));
      ++counts[static_cast<int>(verdict)];
      point.values.push_back({n, verdict == Verdict::kAgrees, verdict == Verdict::kDisagrees,
                              verdict == Verdict::kNotReached});
    }
    const std::uint64_t total = tileSet.answers.size();
    point.right = WilsonInterval(counts[static_cast<int>(Verdict::kAgrees)], total);
    point.wrong = WilsonInterval(counts[static_cast<int>(Verdict::kDisagrees)], total);
    point.notReached = WilsonInterval(counts[static_cast<int>(Verdict::kNotReached)], total);
    summary.points.push_back(std::move(point));
    summary.proofread = ProofreadFiguresOf(tileSet.blockCheck);
    if (machine.given) {
      for (const MachineRun& run : machine.runs) summary.machine.push_back(DescribeRun(run));
    }
    summaries.push_back(std::move(summary));
  }
  return summaries;
}

}  // namespace brickweave
