// The kinetic engine's side of the peer tests and benchmark: runs trials of
// an xgrow .tiles file or an rgrow kTAM file (read as rgrow's kTAM reads
// it), writes the same system as a kTAM YAML file for
// rgrow, and compares two samples.
//   kinetic_trials run FILE TRIALS SEED [time=T] [events=E] [threads=N] [Gse=X]
//       [Gmc=Y] [fission|no_fission] [xgrow-time]
//       one line per trial: tiles events time mismatches refused fissions
//   kinetic_trials rgrow FILE OUT.yaml     the system in rgrow's kTAM YAML
//   kinetic_trials compare A B COLUMN NAME
//       Welch's t and the two-sample Kolmogorov-Smirnov test on a column
//       (1-based) of two files; one line, status 1 when either rejects at
//       the 0.1 % level (|t| > 3.29 or p < 0.001).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "formats/tile_set_formats.h"
#include "kinetic/rgrow_system.h"
#include "kinetic/trials.h"
#include "kinetic/xgrow_system.h"

namespace {

using brickweave::KineticOptions;
using brickweave::KineticResult;
using brickweave::KineticSystem;

// Picks the reader by the file's format: rgrow's takes the whole text at once, xgrow's reads from
// the open stream. Both end in the same KineticSystem, so the callers need not know which kind of
// file they were given. An unreadable file throws, which main turns into status 1.
KineticSystem Load(const char* path) {
  std::ifstream in(path);
  if (!in) throw std::invalid_argument(std::string("cannot read ") + path);
  if (brickweave::FormatOfFile(path) == brickweave::TileSetFormat::kRgrow) {
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return brickweave::ToRgrowSystem(path, brickweave::ReadRgrowKineticFile(path, text)).system;
  }
  return brickweave::ReadXgrowSystem(path, in).system;
}

// The system comes from the file first and the optional arguments are laid over it in order, so
// Gse=, Gmc= and the fission words replace the file's own values, and of two contradicting
// arguments the later wins.
int Run(int argc, char** argv) {
  KineticSystem system = Load(argv[2]);
  std::size_t trials = std::strtoull(argv[3], nullptr, 10);
  KineticOptions options;
  options.rngSeed = std::strtoull(argv[4], nullptr, 10);
  unsigned threads = 0;
  for (int i = 5; i < argc; ++i) {
    std::string arg = argv[i];
    // Without an '=', find gives npos and npos + 1 wraps to 0, so value is the whole word; that
    // does no harm, as value is used only after a prefix ending in '=' has matched.
    std::string value = arg.substr(arg.find('=') + 1);
    if (arg.rfind("time=", 0) == 0) options.untilTime = std::strtod(value.c_str(), nullptr);
    if (arg.rfind("events=", 0) == 0)
      options.untilEvents = std::strtoull(value.c_str(), nullptr, 10);
    if (arg.rfind("threads=", 0) == 0) threads = static_cast<unsigned>(std::atoi(value.c_str()));
    if (arg.rfind("Gse=", 0) == 0) system.gse = std::strtod(value.c_str(), nullptr);
    if (arg.rfind("Gmc=", 0) == 0) system.gmc = std::strtod(value.c_str(), nullptr);
    if (arg == "fission") system.fission = true;
    if (arg == "xgrow-time") options.finishPastTime = true;
    if (arg == "no_fission") system.fission = false;
  }
  std::vector<KineticResult> runs = RunKineticTrials(system, options, trials, threads, false);
  for (const KineticResult& run : runs) {
    // The order of these fields is what compare's COLUMN counts: 1 is tiles, 3 the time, 6 the
    // fissions.
    std::printf("%llu %llu %.9g %llu %llu %llu\n", static_cast<unsigned long long>(run.tiles),
                static_cast<unsigned long long>(run.events), run.time,
                static_cast<unsigned long long>(run.mismatches),
                static_cast<unsigned long long>(run.refused),
                static_cast<unsigned long long>(run.fissions));
  }
  return 0;
}

int WriteRgrow(char** argv) {
  KineticSystem system = Load(argv[2]);
  std::ofstream out(argv[3]);
  // Glue 0 stays a bare 0 and the others become names, 3 giving g3; bonds, joins and tile edges
  // must all go through here so that they refer to one another.
  auto glue = [](std::uint32_t g) { return g == 0 ? std::string("0") : "g" + std::to_string(g); };
  out << "bonds:\n";
  // Starts at 1 because glue 0 is not a named bond.
  for (std::size_t g = 1; g < system.strengths.size(); ++g) {
    out << "  - {name: " << glue(static_cast<std::uint32_t>(g))
        << ", strength: " << system.strengths[g] << "}\n";
  }
  if (!system.joins.empty()) {
    out << "glues:\n";
    for (const auto& join : system.joins) {
      out << "  - [" << glue(join.a) << ", " << glue(join.b) << ", " << join.strength << "]\n";
    }
  }
  out << "tiles:\n";
  for (std::size_t t = 0; t < system.tiles.size(); ++t) {
    const auto& tile = system.tiles[t];
    // Names count from 1, so tiles[0] is t1; the seed line below builds its name from seedTile in
    // the same form.
    out << "  - {name: t" << t + 1 << ", edges: [" << glue(tile.edges[0]) << ", "
        << glue(tile.edges[1]) << ", " << glue(tile.edges[2]) << ", " << glue(tile.edges[3])
        << "], stoic: " << tile.stoichiometry << "}\n";
  }
  out << "size: " << system.size << "\nseed: [" << system.seedRow << ", " << system.seedColumn
      << ", t" << system.seedTile << "]\ngse: " << system.gse << "\ngmc: " << system.gmc
      << "\nmodel: kTAM\ncanvas_type: Square\nfission: "
      << (system.fission ? "keep-seeded" : "no-fission") << "\n";
  return out.good() ? 0 : 1;
}

// Each read overwrites field, so the one left after the loop is the wanted column. A blank line
// leaves it empty and adds no value.
std::vector<double> Column(const char* path, int column) {
  std::ifstream in(path);
  std::vector<double> values;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string field;
    for (int i = 0; i < column && fields >> field; ++i) {
    }
    if (!field.empty()) values.push_back(std::strtod(field.c_str(), nullptr));
  }
  return values;
}

int Compare(char** argv) {
  int column = std::atoi(argv[4]);
  std::vector<double> a = Column(argv[2], column), b = Column(argv[3], column);
  // The variance divides by n - 1, so each sample needs at least two values.
  if (a.size() < 2 || b.size() < 2) {
    std::printf("%s: too few samples (%zu, %zu)\n", argv[5], a.size(), b.size());
    return 1;
  }
  auto moments = [](const std::vector<double>& v, double& mean, double& variance) {
    mean = 0;
    for (double x : v) mean += x;
    mean /= static_cast<double>(v.size());
    variance = 0;
    for (double x : v) variance += (x - mean) * (x - mean);
    variance /= static_cast<double>(v.size() - 1);
  };
  double ma, va, mb, vb;
  moments(a, ma, va);
  moments(b, mb, vb);
  double na = static_cast<double>(a.size()), nb = static_cast<double>(b.size());
  double spread = std::sqrt(va / na + vb / nb);
  // With no spread in either sample the quotient is undefined: equal means give 0, and different
  // ones a value far beyond the 3.29 limit.
  double t = spread > 0 ? (ma - mb) / spread : (ma == mb ? 0 : 1e9);
  // The walk below needs both samples in ascending order.
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  double d = 0;
  std::size_t i = 0, j = 0;
  // Finds D, the largest gap between the two cumulative fractions. Both indexes pass every value
  // equal to x before the gap is taken, or ties would count as a difference. For {1, 2} and {2,
  // 3}, x = 1 gives 1/2 - 0 and x = 2 gives 1 - 1/2, so D is 0.5. The walk may stop when one
  // sample ends: its fraction is then 1 and the other can only close the gap.
  while (i < a.size() && j < b.size()) {
    double x = std::min(a[i], b[j]);
    while (i < a.size() && a[i] <= x) ++i;
    while (j < b.size() && b[j] <= x) ++j;
    d = std::max(d, std::fabs(static_cast<double>(i) / na - static_cast<double>(j) / nb));
  }
  double ne = std::sqrt(na * nb / (na + nb));
  // The usual small-sample correction to the asymptotic Kolmogorov distribution. Two samples of
  // 100 with D = 0.2 give ne = 7.07 and lambda = 1.44.
  double lambda = (ne + 0.12 + 0.11 / ne) * d;
  double p = 0;
  // Kolmogorov's alternating series for the tail probability. At lambda = 1.44 the first term is
  // about 0.031 and the second already negligible, so p is about 0.031 and the test passes.
  for (int k = 1; k <= 100; ++k) {
    p += 2 * ((k % 2) ? 1 : -1) * std::exp(-2.0 * k * k * lambda * lambda);
  }
  p = std::clamp(p, 0.0, 1.0);
  // Welch's t sees a shift of the means, Kolmogorov-Smirnov also a difference in shape, so both
  // must hold. The limit on t is the normal distribution's, which is why no degrees of freedom are
  // worked out.
  bool pass = std::fabs(t) <= 3.29 && p >= 0.001;
  std::printf("%-34s ours %10.4g  peer %10.4g  Welch t %6.2f  KS D %.3f p %.3g  %s\n", argv[5], ma,
              mb, t, d, p, pass ? "pass" : "FAIL");
  return pass ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::string mode = argc > 1 ? argv[1] : "";
    // The argument counts guard the fixed argv indexes used in the three functions; only run takes
    // further arguments, from argv[5] on. Any other call falls through to the usage text and
    // status 2.
    if (mode == "run" && argc >= 5) return Run(argc, argv);
    if (mode == "rgrow" && argc == 4) return WriteRgrow(argv);
    if (mode == "compare" && argc == 6) return Compare(argv);
    std::fputs(
        "usage: kinetic_trials run FILE TRIALS SEED [time=T] [events=E] [threads=N]\n"
        "       kinetic_trials rgrow FILE OUT.yaml\n"
        "       kinetic_trials compare A B COLUMN NAME\n",
        stderr);
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kinetic_trials: %s\n", error.what());
    return 1;
  }
}
