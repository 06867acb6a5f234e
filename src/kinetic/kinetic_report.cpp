/*
 * Formats the summaries of kinetic runs as table rows and a one-line text, computing no statistics
 * beyond a count of readings. Small helpers fix the precision of each kind of figure, and the
 * table builders and the summary line share them, so a figure reads alike wherever it is shown.
 * Each table builder fills headings, alignment and rows separately, and these must keep the same
 * columns in the same order.
 */
#include "kinetic/kinetic_report.h"

#include <cstdio>

#include "kinetic/parameters.h"
#include "machine/run_machine.h"

namespace brickweave {
namespace {

// A measured figure to `digits` significant digits.
std::string Figure(double value, int digits) {
  // %g drops trailing zeros and turns to an exponent when the digits run out: at 4 digits 0.024312
  // gives 0.02431 and 123456 gives 1.235e+05.
  char text[48];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return text;
}

// A fraction to three decimals.
std::string Fraction(double value) {
  char text[16];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// Prints the bounds whatever interval.interval says, unlike IntervalText.
std::string FractionText(const Interval& interval) {
  return Fraction(interval.value) + " [" + Fraction(interval.low) + ", " + Fraction(interval.high) +
         "]";
}

}  // namespace

std::string RoughFigure(double value) { return Figure(value, 4); }

const char* StopWord(KineticStop stop) {
  switch (stop) {
    case KineticStop::kTime:
      return "time";
    case KineticStop::kEvents:
      return "events";
    case KineticStop::kTiles:
      return "tiles";
    case KineticStop::kWallClock:
      return "wall clock";
    case KineticStop::kCallback:
      // The run's own stopWhen callback returned true.
      return "read";
    case KineticStop::kNoEvent:
      return "no event";
  }
  // Reached only by a value outside the enumerators. It must not be null, as TrialTable builds a
  // std::string from the result.
  return "";
}

std::string IntervalText(const Interval& interval, int digits) {
  if (!interval.interval) return Figure(interval.value, digits);
  return Figure(interval.value, digits) + " [" + Figure(interval.low, digits) + ", " +
         Figure(interval.high, digits) + "]";
}

Table TrialTable(const PointSummary& point) {
  Table table;
  table.headings = {"trial",      "tiles", "events", "sim time (s)", "tiles/s",
                    "mismatches", "right", "wrong",  "not reached",  "stop"};
  // Only the last column holds words, so it alone is aligned left.
  table.alignRight = {true, true, true, true, true, true, true, true, true, false};
  for (std::size_t t = 0; t < point.perTrial.size(); ++t) {
    const TrialFigures& trial = point.perTrial[t];
    // Trials are numbered from 0 by their place in perTrial. The ten cells follow the order of the
    // headings above.
    table.rows.push_back({std::to_string(t), WithThousands(trial.tiles),
                          WithThousands(trial.events), Figure(trial.simTime, 6),
                          Figure(trial.growthRate, 4), WithThousands(trial.mismatches),
                          std::to_string(trial.right), std::to_string(trial.wrong),
                          std::to_string(trial.notReached), StopWord(trial.stop)});
  }
  return table;
}

Table ValueCountTable(const PointSummary& point, const std::vector<std::string>& machine) {
  Table table;
  table.headings = {"n", "binary"};
  table.alignRight = {true, false};
  // The machine column depends on the same test here and in the row loop; if the two differed, the
  // counts would slide under the wrong headings. There are six columns with it, five without.
  if (!machine.empty()) {
    table.headings.push_back("machine");
    table.alignRight.push_back(false);
  }
  table.headings.insert(table.headings.end(), {"right", "wrong", "not reached"});
  table.alignRight.insert(table.alignRight.end(), {true, true, true});
  for (const ValueCounts& value : point.values) {
    std::vector<std::string> row = {std::to_string(value.n), BinaryForm(value.n)};
    // Looked up by the value n, not by the row's position, so `machine` must hold the answer for n
    // at index n. A value past its end gets an empty cell, which keeps the counts after it in
    // place.
    if (!machine.empty()) row.push_back(value.n < machine.size() ? machine[value.n] : "");
    row.insert(row.end(), {std::to_string(value.right), std::to_string(value.wrong),
                           std::to_string(value.notReached)});
    table.rows.push_back(std::move(row));
  }
  return table;
}

Table SweepTable(const std::vector<PointSummary>& points) {
  Table table;
  table.headings = {"Gse",         "Gmc",     "trials", "right",     "wrong",
                    "not reached", "tiles/s", "tiles",  "mismatches"};
  // The four columns that can carry a bracketed interval are aligned left as text, the plain
  // numbers right.
  table.alignRight = {true, true, true, false, false, false, false, true, true};
  for (const PointSummary& point : points) {
    table.rows.push_back(
        {NumberText(point.gse), NumberText(point.gmc), std::to_string(point.trials),
         FractionText(point.right), FractionText(point.wrong), FractionText(point.notReached),
         IntervalText(point.growthRate, 4), Figure(point.tiles, 6), Figure(point.mismatches, 4)});
  }
  return table;
}

std::string KineticSummaryLine(const std::string& name, const PointSummary& point) {
  std::uint64_t readings = 0;
  for (const ValueCounts& value : point.values) {
    // Counts every outcome of every value: 4 values, each read in 8 trials, make 32 readings.
    readings += value.right + value.wrong + value.notReached;
  }
  std::string line = name + ": Gse " + NumberText(point.gse) + ", Gmc " + NumberText(point.gmc) +
                     ", " + CountOf(point.trials, "trial", "trials") + ": ";
  // Without a reading the three fractions would be shares of nothing, so the line goes straight on
  // to the growth rate.
  if (readings > 0) {
    line += "right " + FractionText(point.right) + ", wrong " + FractionText(point.wrong) +
            ", not reached " + FractionText(point.notReached) + " of " +
            CountOf(readings, "reading", "readings") + "; ";
  }
  // Tiles get six digits, so a mean of 123456 prints in full where four would give 1.235e+05. The
  // line brings its own newline.
  return line + "growth " + IntervalText(point.growthRate, 4) + " tiles/s; " +
         Figure(point.tiles, 6) + " tiles, " + Figure(point.mismatches, 4) +
         " mismatches a trial\n";
}

}  // namespace brickweave
