/*
 * Turns the text of the Gse and Gmc options into lists of numbers, then into the points a run
 * visits. ParseGmc takes off an optional "2gse" prefix and leaves the rest to ParseSweep, which
 * reads each number through ParseRealNumber; SweepPoints then pairs the two lists. Bad input comes
 * back as message text, with an empty string for success, so a caller must test that text before
 * using the values.
 */
#include "kinetic/parameters.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "support/fatal.h"
#include "support/text_table.h"

namespace brickweave {
namespace {

// How far past LAST a sweep's last step may land and still count as LAST:
// 8:12:0.1 adds 0.1 forty times with rounding.
constexpr double kStepSlack = 1e-9;

}  // namespace

std::string NumberText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

bool ParseRealNumber(const std::string& text, double& value) {
  // strtod skips leading blanks and reads nothing from an empty text, which would then pass the
  // end check as 0.
  if (text.empty() || text.front() == ' ' || text.front() == '\t') return false;
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(text.c_str(), &end);
  // ERANGE catches a number too large for a double, such as 1e999; isfinite catches "inf" and
  // "nan", which strtod reads without an error.
  if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

std::string ParseSweep(const std::string& text, bool aboveZero, std::vector<double>& values) {
  values.clear();
  const std::size_t first = text.find(':');
  const std::string kind = aboveZero ? "a number above 0" : "a number of 0 or more";
  const auto fits = [aboveZero](double value) { return aboveZero ? value > 0 : value >= 0; };
  if (first == std::string::npos) {
    double value = 0;
    if (!ParseRealNumber(text, value) || !fits(value)) {
      return "needs " + kind + " or a sweep FIRST:LAST:STEP, not " + QuotedInput(text);
    }
    values.push_back(value);
    return "";
  }
  const std::size_t second = text.find(':', first + 1);
  double low = 0;
  double high = 0;
  double step = 0;
  // The colon tests come first, so that no part is cut out with a missing position.
  if (second == std::string::npos || text.find(':', second + 1) != std::string::npos ||
      !ParseRealNumber(text.substr(0, first), low) ||
      !ParseRealNumber(text.substr(first + 1, second - first - 1), high) ||
      !ParseRealNumber(text.substr(second + 1), step)) {
    return "needs a sweep FIRST:LAST:STEP of three numbers, not " + QuotedInput(text);
  }
  // Checking FIRST is enough: LAST is not below it and STEP is positive, so later points cannot be
  // smaller.
  if (!fits(low)) {
    return "needs a sweep that starts at " + kind + ", not " + QuotedInput(text);
  }
  if (high < low)
    return "needs a sweep whose LAST is not below its FIRST, not " + QuotedInput(text);
  if (step <= 0) return "needs a sweep whose STEP is above 0, not " + QuotedInput(text);
  // 8:9:0.4 gives 2.5 steps, floored to 2: the points 8, 8.4 and 8.8.
  const double steps = std::floor((high - low) / step * (1 + kStepSlack) + kStepSlack);
  // Compared as doubles, since a tiny STEP can give a count that no integer type holds.
  if (steps + 1 > static_cast<double>(kMostSweepPoints)) {
    return "needs a sweep of at most " + WithThousands(kMostSweepPoints) + " points, not " +
           QuotedInput(text);
  }
  for (double i = 0; i <= steps; ++i) values.push_back(low + i * step);
  return "";
}

std::string ParseGmc(const std::string& text, GmcSetting& gmc) {
  gmc = GmcSetting{};
  const std::string tied = "2gse";
  if (text.compare(0, tied.size(), tied) != 0) return ParseSweep(text, false, gmc.values);
  gmc.tiedToGse = true;
  const std::string rest = text.substr(tied.size());
  if (rest.empty()) {
    gmc.values.push_back(0);
    return "";
  }
  if (rest[0] != '-' && rest[0] != '+') {
    return "needs a number, a sweep FIRST:LAST:STEP, or 2gse-D, not " + QuotedInput(text);
  }
  const std::string delta = rest.substr(1);
  // strtod would take a sign of its own, so "2gse-+1" would otherwise pass.
  if (!delta.empty() && (delta[0] == '-' || delta[0] == '+')) {
    return "needs 2gse-D or 2gse+D with D a number of 0 or more, not " + QuotedInput(text);
  }
  const std::string error = ParseSweep(delta, false, gmc.values);
  if (!error.empty()) {
    return "needs 2gse-D or 2gse+D with D a number of 0 or more or a sweep, not " +
           QuotedInput(text);
  }
  // 2gse+D is 2gse-(-D).
  if (rest[0] == '+') {
    // SweepPoints only subtracts: for 2gse+0.5 at Gse 10 it computes 20 - (-0.5) = 20.5.
    for (double& value : gmc.values) value = -value;
  }
  return "";
}

std::vector<KineticPoint> SweepPoints(const std::vector<double>& gse, const GmcSetting& gmc) {
  std::vector<KineticPoint> points;
  for (const double g : gse) {
    for (const double value : gmc.values) {
      points.push_back({g, gmc.tiedToGse ? 2 * g - value : value});
    }
  }
  return points;
}

}  // namespace brickweave
