#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "kinetic/ktam.h"

namespace brickweave {

// The random stream of trial `trial` of a run seeded with `seed`: a trial's
// result depends on these two alone, never on the thread that runs it.
std::uint64_t TrialSeed(std::uint64_t seed, std::uint64_t trial);

// Runs `trials` independent growths of the system on `threads` threads (0:
// every core the process may use), each with options.rngSeed replaced by
// TrialSeed(options.rngSeed, trial). Results come back in trial order; with
// keepBoards false their boards are left empty, so that many trials of a
// large board fit in memory. options.stopWhen is called from several
// threads at once and must allow it. Throws what GrowKinetic throws.
std::vector<KineticResult> RunKineticTrials(const KineticSystem& system,
                                            const KineticOptions& options, std::size_t trials,
                                            unsigned threads, bool keepBoards);

// The same, with each trial's own options: `optionsOf(trial)` is called on
// the thread that runs the trial, just before it, and its rngSeed replaced as
// above; a stop callback made for one trial thus sees that trial alone.
std::vector<KineticResult> RunKineticTrials(
    const KineticSystem& system, const std::function<KineticOptions(std::size_t)>& optionsOf,
    std::size_t trials, unsigned threads, bool keepBoards);

}  // namespace brickweave
