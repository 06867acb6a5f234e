#pragma once

#include <string>
#include <vector>

#include "render/sweep_plot.h"

namespace brickweave {

// The legend's name of a proofreading variant as -json writes it ("2", "3",
// "snaked"; empty for a plain tile set): "plain", "2×2", "3×3", "snaked 2×2";
// another variant keeps its own name.
std::string VariantSeriesName(const std::string& variant);

// The series of one JSON summary (FormatSummaryJson, format 1) for a figure
// of several runs, one per kinetic tile set in the order written: its sweep's
// points, or its one point, with their 95 % intervals (an interval written
// as null is the value itself). A series is named `name` when that is given
// (the summary must then hold one kinetic tile set), else by its variant,
// with the tile set's name before it ("rotated, 2×2") when the summary holds
// several. Abstract tile sets are passed over. Throws Fatal naming `source`
// when the text is no such summary or holds no kinetic tile set.
std::vector<SweepSeries> ReadSummarySeries(const std::string& source, const std::string& text,
                                           const std::string& name = "");

// Appends `more` to `into`, a series of a name already there joining it (its
// points after that series' own), so that runs of one variant made point by
// point make one line; other series keep their order of arrival.
void JoinSeries(std::vector<SweepSeries>& into, std::vector<SweepSeries> more);

}  // namespace brickweave
