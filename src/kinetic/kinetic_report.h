#pragma once

#include <string>
#include <vector>

#include "kinetic/trial_summary.h"
#include "support/text_table.h"

namespace brickweave {

// The console's text of kinetic runs, from their summaries alone.

// A figure with its 95 % interval: "0.75 [0.47, 0.91]", or the figure
// alone without an interval.
std::string IntervalText(const Interval& interval, int digits);

// A measured figure to four significant digits: "4852", "0.02431".
std::string RoughFigure(double value);

// One row per trial: tiles, events, simulated time, growth rate,
// mismatched sides, the values right, wrong and not reached, and why it
// stopped.
Table TrialTable(const PointSummary& point);

// One row per value: its binary form, the machine's answer (with a
// machine) and how many trials read it right, wrong or not at all.
Table ValueCountTable(const PointSummary& point, const std::vector<std::string>& machine);

// One row per point of a sweep: Gse, Gmc, trials, the three fractions and
// the growth rate with their intervals, mean tiles and mismatches.
Table SweepTable(const std::vector<PointSummary>& points);

// The summary line of one point: "NAME: Gse 10, Gmc 19, 8 trials: right
// ..., wrong ..., not reached ... of 32 readings; growth ... tiles/s; ...".
std::string KineticSummaryLine(const std::string& name, const PointSummary& point);

// Why a trial stopped, in a word or two: "read", "time", "events", ...
const char* StopWord(KineticStop stop);

}  // namespace brickweave
