/*
 * Turns the kinetic options from typed text into numbers, one option at a time, and returns at the
 * first bad one, leaving those after it at their defaults. Gse is read before Gmc because a tied
 * Gmc can only be checked against known Gse values.
 */
#include "sim/options.h"

#include "support/fatal.h"

namespace brickweave {

std::string ReadKineticSettings(const SimOptions& options, KineticSettings& settings) {
  settings = KineticSettings{};
  if (!options.gse.empty()) {
    std::string error = ParseSweep(options.gse, true, settings.gse);
    if (!error.empty()) return "-gse " + error;
  }
  if (!options.gmc.empty()) {
    std::string error = ParseGmc(options.gmc, settings.gmc);
    if (!error.empty()) return "-gmc " + error;
    // A Gmc fixed by number is checked here; one tied to Gse at each point.
    if (settings.gmc.tiedToGse && !settings.gse.empty()) {
      // With -gse 3 and -gmc 2gse-7, Gmc would be 2 * 3 - 7 = -1, refused here. Without -gse the
      // check waits for PointsOf, which knows the file's or default Gse.
      for (const KineticPoint& point : SweepPoints(settings.gse, settings.gmc)) {
        if (point.gmc < 0) {
          return "-gmc " + EscapedInput(options.gmc) + " gives Gmc " + NumberText(point.gmc) +
                 " at Gse " + NumberText(point.gse) + "; Gmc must be 0 or more";
        }
      }
    }
  }
  if (!options.k.empty()) {
    // Zero is refused because SetRates takes k = 0 as not given.
    if (!ParseRealNumber(options.k, settings.k) || settings.k <= 0) {
      return "-k needs a rate above 0, not '" + EscapedInput(options.k) + "'";
    }
  }
  if (!options.fission.empty()) {
    if (options.fission != "off" && options.fission != "on") {
      return "-fission is off or on, not '" + EscapedInput(options.fission) + "'";
    }
    // An explicit off is 0, not -1, so it overrides an xgrow file's own fission.
    settings.fission = options.fission == "on" ? 1 : 0;
  }
  // A typed 0 would otherwise read as no limit.
  if (!options.untilTime.empty() &&
      (!ParseRealNumber(options.untilTime, settings.untilTime) || settings.untilTime <= 0)) {
    return "-until-time needs simulated seconds above 0, not '" + EscapedInput(options.untilTime) +
           "'";
  }
  if (!options.untilWall.empty() &&
      (!ParseRealNumber(options.untilWall, settings.untilWall) || settings.untilWall <= 0)) {
    return "-until-wall needs seconds above 0, not '" + EscapedInput(options.untilWall) + "'";
  }
  return "";
}

}  // namespace brickweave
