#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace brickweave {

// The kinetic model's parameters as the command line gives them: one value
// or a sweep FIRST:LAST:STEP for Gse, and for Gmc a value, a sweep, or
// 2gse-D (Gmc tied to each point's Gse: 2 Gse - D, D itself one value or a
// sweep, and 2gse+D alike).
struct GmcSetting {
  bool tiedToGse = false;
  std::vector<double> values;  // Gmc itself, or the D of 2 Gse - D
};

// One point of a sweep.
struct KineticPoint {
  double gse = 0;
  double gmc = 0;
};

// The most points one sweep may hold, so that a mistyped step does not
// start a run that never ends.
constexpr std::size_t kMostSweepPoints = 10'000;

// A parameter as the console and messages print it: up to ten significant
// digits, no trailing zeros ("19", "9.5", "1e+06").
std::string NumberText(double value);

// A finite real number, written as strtod reads it, with nothing after it.
bool ParseRealNumber(const std::string& text, double& value);

// "X" or "FIRST:LAST:STEP" (FIRST <= LAST, STEP > 0; LAST is included when a
// whole number of steps reaches it, within a rounding slack) into its
// values, each above 0 (`aboveZero`) or at least 0. An empty string on
// success, else the reason after "-NAME ", one line: "needs ... not '...'".
std::string ParseSweep(const std::string& text, bool aboveZero, std::vector<double>& values);

// -gmc's value: a sweep as above, or "2gse-D" / "2gse+D" / "2gse" with D a
// sweep.
std::string ParseGmc(const std::string& text, GmcSetting& gmc);

// Every point: Gse outer, Gmc inner, in the order given. A Gmc tied to Gse
// may come out below 0, which the caller refuses.
std::vector<KineticPoint> SweepPoints(const std::vector<double>& gse, const GmcSetting& gmc);

}  // namespace brickweave
