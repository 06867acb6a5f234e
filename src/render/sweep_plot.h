#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/output_file.h"

namespace brickweave {

// One point of a sweep: the parameters it was grown at, how many trials,
// the fraction of the values read that came out wrong and the growth rate,
// each with the ends of its 95 % interval (low <= value <= high).
struct SweepPoint {
  double gse = 0;
  double gmc = 0;
  std::uint64_t trials = 0;
  double wrong = 0;
  double wrongLow = 0;
  double wrongHigh = 0;
  double rate = 0;  // tiles per second
  double rateLow = 0;
  double rateHigh = 0;
};

// The points of one variant of a tile set ("plain", "2×2", ...), in any
// order.
struct SweepSeries {
  std::string name;
  std::vector<SweepPoint> points;
};

// The wrong-answer fraction's axis: logarithmic, linear, or logarithmic
// when the positive values (intervals included) span a factor of 20 or more.
enum class SweepAxis { kAuto, kLog, kLinear };

struct SweepPlotOptions {
  std::string title;  // empty: "Wrong answers and growth rate against Gse"
  SweepAxis wrongAxis = SweepAxis::kAuto;
};

// The sweep as a standalone SVG document, the same bytes for the same input:
// a title, a line under it with Gmc (one value, or 2·Gse − δ for one δ) and
// the trials a point when the points share them, two panels over one Gse
// axis (the wrong-answer fraction, then the growth rate on a logarithmic
// axis), each point a marker with its interval as an error bar, the points
// of a series joined in order of Gse and set a little apart from the other
// series' at the same Gse, and a legend of the series and the marks east of
// the panels. A value of 0 on a logarithmic axis is a hollow marker on the
// axis's lower edge, its bar reaching up to its high end, and the legend
// says so; values that are not finite are left out. Series names and the
// title are escaped as XML text, bytes that are not valid UTF-8 as '?'.
std::string SweepPlotSvg(const std::vector<SweepSeries>& series, const SweepPlotOptions& options);

// Writes the plot into `file`, opened beforehand, and closes it; `path` names
// it in the message. Throws Fatal with "Error:  Failed to write the plot file
// '<path>'\n".
void WriteSweepPlot(OutputFile& file, const std::string& path,
                    const std::vector<SweepSeries>& series, const SweepPlotOptions& options);

}  // namespace brickweave
