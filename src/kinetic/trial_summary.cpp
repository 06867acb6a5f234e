/*
 * Runs the trials of one kinetic point and condenses them into means, counts and 95 % intervals.
 * RunKineticPoint sets the limits, lets each trial watch its result sites through a callback, and
 * turns each result with its last readings into figures. SummarizeTrials averages those figures
 * and gets the intervals: a Wilson interval for the fractions, widened where the readings within a
 * trial go together, and a t interval for the growth rate. The readings are written while the
 * trials run and judged only after all have ended.
 */
#include "kinetic/trial_summary.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "kinetic/trials.h"

namespace brickweave {
namespace {

// The 97.5 % point of the normal distribution, which leaves 2.5 % in each tail of a 95 % interval.
constexpr double kZ95 = 1.959963984540054;
// Student's t at 97.5 % for 1 to 30 degrees of freedom; beyond, the
// expansion of Cornish and Fisher in 1 / df, within 10^-4 of it.
constexpr double kT95[] = {12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228,
                           2.201,  2.179, 2.160, 2.145, 2.131, 2.120, 2.110, 2.101, 2.093, 2.086,
                           2.080,  2.074, 2.069, 2.064, 2.060, 2.056, 2.052, 2.048, 2.045, 2.042};

double T95(std::size_t df) {
  if (df <= std::size(kT95)) return kT95[df - 1];
  const double z = kZ95;
  const double d = static_cast<double>(df);
  return z + (z * z * z + z) / (4 * d) +
         (5 * std::pow(z, 5) + 16 * z * z * z + 3 * z) / (96 * d * d);
}

}  // namespace

Interval WilsonInterval(std::uint64_t hits, std::uint64_t total) {
  if (total == 0) return {};
  const double n = static_cast<double>(total);
  const double p = static_cast<double>(hits) / n;
  const double z2 = kZ95 * kZ95;
  const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
  // The second term under the root keeps the interval open when p is 0 or 1: 0 hits of 10 still
  // reach up to about 0.278.
  const double half = kZ95 / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
  return {p, std::max(0.0, centre - half), std::min(1.0, centre + half), true};
}

// Wilson's interval of the fraction p over n readings, n not necessarily whole.
Interval WilsonOver(double p, double n) {
  // Needs n above 0. TrialsWilsonInterval passes at least the number of trials and at most the
  // number of all readings.
  const double z2 = kZ95 * kZ95;
  const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
  const double half = kZ95 / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
  return {p, std::max(0.0, centre - half), std::min(1.0, centre + half), true};
}

// Readings of one trial may be right or wrong together, so counting each as independent could make
// the interval too narrow. The spread between trials shows how far they do, and the number of
// readings is divided by that effect. Hits of 4 and 0 with 4 readings each give p 0.5, a spread of
// 0.25 against 0.03125 if independent, a ratio of 8 held to 4, and so 8 / 4 = 2 readings.
Interval TrialsWilsonInterval(const std::vector<std::uint64_t>& hits, std::uint64_t perTrial) {
  if (hits.empty() || perTrial == 0) return {};
  const double trials = static_cast<double>(hits.size());
  const double m = static_cast<double>(perTrial);
  double sum = 0;
  for (const std::uint64_t h : hits) sum += static_cast<double>(h);
  const double p = sum / (trials * m);
  double effect = m;  // one trial: one reading
  if (hits.size() > 1) {
    double squares = 0;
    for (const std::uint64_t h : hits) {
      const double x = static_cast<double>(h) / m;
      squares += (x - p) * (x - p);
    }
    const double spread = squares / (trials - 1) / trials;  // the variance of the mean
    const double independent = p * (1 - p) / (trials * m);
    // With p at 0 or 1 the expected variance is 0 and cannot divide, so each reading counts in
    // full. The lower bound of 1 keeps trials that agree by chance from counting as more readings
    // than were made; the upper bound m makes a trial worth at least one.
    effect = independent > 0 ? std::clamp(spread / independent, 1.0, m) : 1.0;
  }
  return WilsonOver(p, trials * m / effect);
}

Interval MeanInterval(const std::vector<double>& samples) {
  Interval mean;
  if (samples.empty()) return mean;
  double sum = 0;
  for (const double s : samples) sum += s;
  mean.value = sum / static_cast<double>(samples.size());
  mean.low = mean.high = mean.value;
  // One sample has no spread: n - 1 would be 0, and T95 has no entry for 0. The ends stay at the
  // value and the flag stays off.
  if (samples.size() < 2) return mean;
  double squares = 0;
  for (const double s : samples) squares += (s - mean.value) * (s - mean.value);
  const double n = static_cast<double>(samples.size());
  // Samples 1 and 3 have mean 2 and a standard error of 1, so the half width is 12.706 and the low
  // end lies far below 0.
  const double half = T95(samples.size() - 1) * std::sqrt(squares / (n - 1) / n);
  mean.low = mean.value - half;
  mean.high = mean.value + half;
  mean.interval = true;
  return mean;
}

PointSummary SummarizeTrials(const KineticSystem& system, std::vector<TrialFigures> trials,
                             double wallSeconds) {
  PointSummary point;
  point.gse = system.gse;
  point.gmc = system.gmc;
  point.k = system.k;
  point.fission = system.fission;
  point.holdTime = ReadHoldTime(system);
  point.trials = trials.size();
  point.wallSeconds = wallSeconds;
  // Each trial's right, wrong and not-reached readings.
  std::vector<std::uint64_t> perTrial[3];
  std::vector<double> rates;
  for (const TrialFigures& trial : trials) {
    // Opens this trial's slot in all three lists, so that a trial without, say, a wrong reading
    // still counts as 0 there.
    for (std::vector<std::uint64_t>& count : perTrial) count.push_back(0);
    point.tiles += static_cast<double>(trial.tiles);
    point.events += static_cast<double>(trial.events);
    point.simTime += trial.simTime;
    point.mismatches += static_cast<double>(trial.mismatches);
    rates.push_back(trial.growthRate);
    if (point.values.size() < trial.values.size()) point.values.resize(trial.values.size());
    for (std::size_t n = 0; n < trial.values.size(); ++n) {
      ValueCounts& value = point.values[n];
      value.n = n;
      // Uses the outcome's number as the index, so the enumerators must stay 0, 1 and 2 for right,
      // wrong and not reached, as the three calls below read them.
      ++perTrial[static_cast<int>(trial.values[n])].back();
      switch (trial.values[n]) {
        case ValueOutcome::kRight:
          ++value.right;
          break;
        case ValueOutcome::kWrong:
          ++value.wrong;
          break;
        case ValueOutcome::kNotReached:
          ++value.notReached;
          break;
      }
    }
  }
  if (!trials.empty()) {
    const double n = static_cast<double>(trials.size());
    point.tiles /= n;
    point.events /= n;
    point.simTime /= n;
    point.mismatches /= n;
  }
  // Every trial reads every value.
  const std::uint64_t values = trials.empty() ? 0 : trials.front().values.size();
  point.right = TrialsWilsonInterval(perTrial[0], values);
  point.wrong = TrialsWilsonInterval(perTrial[1], values);
  point.notReached = TrialsWilsonInterval(perTrial[2], values);
  point.growthRate = MeanInterval(rates);
  // A rate is never below 0, though a t interval of few trials may reach there.
  point.growthRate.low = std::max(0.0, point.growthRate.low);
  // Moved last, since the count and the first trial's values are read above.
  point.perTrial = std::move(trials);
  return point;
}

PointSummary RunKineticPoint(const KineticSystem& system, const KineticWatch& watch,
                             const KineticLimits& limits, std::size_t trials, unsigned threads,
                             std::uint64_t seed, KineticResult* firstBoard) {
  const double hold = ReadHoldTime(system);
  // Without a known site there is nothing to look at, so neither the callback nor the tracking of
  // placements is switched on.
  bool anySite = false;
  for (const ResultSite& site : watch.sites) anySite |= site.known;
  // Each trial's last look at its sites, written by its own callback alone.
  std::vector<std::vector<ValueReading>> readings(trials);
  KineticOptions common;
  common.untilTime = limits.untilTime;
  common.untilEvents = limits.untilEvents;
  common.untilTiles = limits.untilTiles;
  common.wallClock = std::chrono::duration<double>(limits.wallSeconds);
  common.rngSeed = seed;
  common.trackPlacement = anySite;
  common.callbackEvery = kLookEvery;
  const auto start = std::chrono::steady_clock::now();
  const std::vector<KineticResult> results = RunKineticTrials(
      system,
      [&](std::size_t trial) {
        KineticOptions own = common;
        if (anySite) {
          // The pointer stays good while the trials run because readings has its full size from
          // the start and is not resized until they are done.
          std::vector<ValueReading>* mine = &readings[trial];
          // hold and mine are captured by value because the callback outlives this setup function;
          // watch belongs to the caller and lasts for the whole call.
          own.stopWhen = [&watch, hold, mine](const KineticView& view) {
            return LookAtResults(view, watch.sites, hold, *mine);
          };
        }
        return own;
      },
      trials, threads, false);
  // Taken before the repeat of trial 0, so the time for the pictures is not counted.
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  // Trial 0 once more with its board, for the pictures: its own seed gives it
  // the same growth, so that the picture shows the first row of the table.
  if (firstBoard != nullptr && trials > 0) {
    *firstBoard = RunKineticTrials(
        system,
        [&](std::size_t) {
          KineticOptions own = common;
          std::vector<ValueReading> discarded;
          if (anySite) {
            // Looks into a copy of its own, so the repeat stops by the same rule but leaves the
            // readings of the counted trial alone.
            own.stopWhen = [&watch, hold, discarded](const KineticView& view) mutable {
              return LookAtResults(view, watch.sites, hold, discarded);
            };
          }
          return own;
        },
        1, 1, true)[0];
  }
  std::vector<TrialFigures> figures;
  for (std::size_t t = 0; t < results.size(); ++t) {
    const KineticResult& result = results[t];
    TrialFigures trial;
    trial.tiles = result.tiles;
    trial.events = result.events;
    trial.simTime = result.time;
    // One tile is left out of the growth: 41 tiles in a time of 80 give 40 / 80 = 0.5. A trial in
    // which no time passed gets 0 instead of a division by 0.
    trial.growthRate = result.time > 0 ? static_cast<double>(result.tiles - 1) / result.time : 0;
    trial.mismatches = result.mismatches;
    trial.stop = result.stop;
    // A trial whose callback was not set or never filled its readings gets default ones here, so
    // that each site has a reading to judge.
    readings[t].resize(watch.sites.size());
    for (std::size_t n = 0; n < watch.sites.size(); ++n) {
      // Sites beyond the end of the expected answers are judged against kNone.
      const TileAnswer expected = n < watch.expected.size() ? watch.expected[n] : TileAnswer::kNone;
      trial.values.push_back(OutcomeOf(readings[t][n], expected, watch.answerOfTile));
      switch (trial.values.back()) {
        case ValueOutcome::kRight:
          ++trial.right;
          break;
        case ValueOutcome::kWrong:
          ++trial.wrong;
          break;
        case ValueOutcome::kNotReached:
          ++trial.notReached;
          break;
      }
    }
    figures.push_back(std::move(trial));
  }
  return SummarizeTrials(system, std::move(figures), wall.count());
}

}  // namespace brickweave
