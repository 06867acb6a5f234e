#pragma once

#include <cstdint>
#include <vector>

#include "kinetic/ktam.h"
#include "kinetic/parameters.h"
#include "kinetic/readout.h"

namespace brickweave {

// A figure with its 95 % interval; without one (a mean of fewer than two
// trials) low and high equal the value and `interval` is false.
struct Interval {
  double value = 0;
  double low = 0;
  double high = 0;
  bool interval = false;
};

// The Wilson score interval of `hits` of `total` at 95 % (z = 1.959964);
// the value is hits / total, and 0 with no interval when total is 0.
Interval WilsonInterval(std::uint64_t hits, std::uint64_t total);

// The same for readings taken `perTrial` at a time from trials, hits[i] of
// trial i: the readings of one flake are not independent (one error early in
// a flake spoils many results), so the Wilson interval is taken over the
// effective number of readings, all of them divided by the design effect
// that the spread of the trials' own fractions shows (Kish's), held between
// 1 (independent readings) and perTrial (each trial one reading). With one
// trial nothing shows the spread: it counts as one reading.
Interval TrialsWilsonInterval(const std::vector<std::uint64_t>& hits, std::uint64_t perTrial);

// The mean of the samples with Student's t interval at 95 %.
Interval MeanInterval(const std::vector<double>& samples);

// One trial's figures. The growth rate is the tiles grown beyond the seed
// per simulated second (0 at time 0).
struct TrialFigures {
  std::uint64_t tiles = 0;
  std::uint64_t events = 0;
  double simTime = 0;
  double growthRate = 0;
  std::uint64_t mismatches = 0;
  KineticStop stop = KineticStop::kNoEvent;
  std::vector<ValueOutcome> values;  // by value
  std::uint64_t right = 0;
  std::uint64_t wrong = 0;
  std::uint64_t notReached = 0;
};

// One value over all trials.
struct ValueCounts {
  std::uint64_t n = 0;
  std::uint64_t right = 0;
  std::uint64_t wrong = 0;
  std::uint64_t notReached = 0;
};

// One point of a run (one of a sweep, or the only one): its parameters, the
// means over its trials, the fractions of right, wrong and not reached
// readings over every trial and value, with Wilson intervals, and the
// growth rate's mean with its t interval. What a table, the JSON summary
// and a plot of a sweep are made from.
struct PointSummary {
  double gse = 0;
  double gmc = 0;
  double k = 0;
  bool fission = false;
  double holdTime = 0;  // simulated seconds a result tile must stay (ReadHoldTime)
  std::uint64_t trials = 0;
  double tiles = 0;  // means over the trials
  double events = 0;
  double simTime = 0;
  double mismatches = 0;
  double wallSeconds = 0;  // the whole point, every trial
  Interval right;
  Interval wrong;
  Interval notReached;
  Interval growthRate;
  std::vector<ValueCounts> values;
  std::vector<TrialFigures> perTrial;
};

// The summary of the trials of one point.
PointSummary SummarizeTrials(const KineticSystem& system, std::vector<TrialFigures> trials,
                             double wallSeconds);

// What a kinetic run watches and how it tells right from wrong: one site and
// one expected answer per value, the answer each tile number shows.
struct KineticWatch {
  std::vector<ResultSite> sites;
  std::vector<TileAnswer> expected;
  std::vector<TileAnswer> answerOfTile;
};

// The limits of every trial, each off at 0. With results to read, a trial
// also stops when every known site is read (LookAtResults).
struct KineticLimits {
  double untilTime = 0;
  std::uint64_t untilEvents = 0;
  std::uint64_t untilTiles = 0;
  double wallSeconds = 0;  // each trial's own
};

// Runs `trials` trials of the system on `threads` threads (0: every core)
// from the run's seed, and summarises them; the figures depend on the seed
// alone, never on the threads. With `firstBoard`, trial 0 is grown once
// more and its result kept there, final board included, for the pictures.
// Throws what GrowKinetic throws.
PointSummary RunKineticPoint(const KineticSystem& system, const KineticWatch& watch,
                             const KineticLimits& limits, std::size_t trials, unsigned threads,
                             std::uint64_t seed, KineticResult* firstBoard = nullptr);

}  // namespace brickweave
