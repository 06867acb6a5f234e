// plot_summaries: the figure of wrong answers and growth rate against Gse
// drawn from the JSON summaries of several brickweave-sim -kinetic runs,
// one series per kinetic tile set in them (README, "-plot"), so that runs
// made one by one (plain, then each kind of block, each at its own cost)
// make one figure.
//
//   plot_summaries [-title TEXT] [-log | -linear] OUT.svg [-name NAME] SUMMARY.json ...
//
// A series is named by its tile set's proofreading variant ("plain",
// "2×2", "3×3", "snaked 2×2"), or by the -name given before its file;
// series of one name from several files (one run per point) are one line.
// Exits 0 with the figure written, 1 with a message on a fault.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "kinetic/summary_series.h"
#include "render/sweep_plot.h"
#include "support/fatal.h"
#include "support/output_file.h"

namespace {

using brickweave::Fatal;

constexpr const char* kUsage =
    "Usage: plot_summaries [-title TEXT] [-log | -linear] OUT.svg [-name NAME] SUMMARY.json "
    "...\n";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) throw Fatal(brickweave::Format("Error:  Cannot read '%s'\n", path));
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Run(const std::vector<std::string>& args) {
  brickweave::SweepPlotOptions options;
  std::string out;
  std::string name;
  std::vector<brickweave::SweepSeries> series;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool takesValue = arg == "-title" || arg == "-name";
    if (takesValue && i + 1 == args.size()) throw Fatal(kUsage);
    if (arg == "-title") {
      options.title = args[++i];
    } else if (arg == "-log") {
      options.wrongAxis = brickweave::SweepAxis::kLog;
    } else if (arg == "-linear") {
      options.wrongAxis = brickweave::SweepAxis::kLinear;
    } else if (arg == "-name") {
      name = args[++i];
    } else if (arg.starts_with("-")) {
      throw Fatal(kUsage);
    } else if (out.empty()) {
      out = arg;
    } else {
      brickweave::JoinSeries(series, brickweave::ReadSummarySeries(arg, ReadFile(arg), name));
      name.clear();
    }
  }
  if (series.empty()) throw Fatal(kUsage);
  brickweave::OutputFile file;
  if (!file.Open(out)) throw Fatal(brickweave::Format("Error:  Cannot create '%s'\n", out));
  brickweave::WriteSweepPlot(file, out, series, options);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  return brickweave::StatusReportingFaults(std::cerr, [&] { return Run(args); });
}
