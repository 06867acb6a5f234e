#pragma once

#include <cstdint>
#include <vector>

#include "grow/results.h"
#include "kinetic/ktam.h"

namespace brickweave {

// A result tile counts as read once it has stayed this many mean lifetimes
// of a tile held by strength 2 (ReadHoldTime): a tile held so, that would
// soon fall off, stays that long with a chance of e^-10, about 5 in 100,000;
// one locked in by more bonds stays for good.
constexpr double kHoldLifetimes = 10;

// The result sites are looked at every this many events.
constexpr std::uint64_t kLookEvery = 1024;

// kHoldLifetimes times the mean lifetime e^(2 Gse) / k of a tile held by
// strength 2 at the system's parameters, in simulated seconds.
double ReadHoldTime(const KineticSystem& system);

// Where the result tile of one value lies on the kinetic board; not known
// when the abstract model's assembly, which places the board, has none.
struct ResultSite {
  bool known = false;
  std::int64_t row = 0;
  std::int64_t column = 0;
};

// What the last look saw at a value's site: the tile there (0: none) and
// whether it had stayed the hold time.
struct ValueReading {
  std::uint32_t tile = 0;
  bool read = false;
};

// Looks at every site of the running flake (its view must track
// placements) and fills one reading per site. True when every known site is
// read and at least one is known: what stops a trial by default.
bool LookAtResults(const KineticView& view, const std::vector<ResultSite>& sites, double holdTime,
                   std::vector<ValueReading>& readings);

// How a value came out in one trial.
enum class ValueOutcome { kRight, kWrong, kNotReached };

// Right when the tile read shows `expected` (accept or reject), wrong when it
// shows anything else (another answer, another colour, no colour), not
// reached when nothing was read or no answer is expected. `answerOfTile` is
// by tile number (0 for the empty cell).
ValueOutcome OutcomeOf(const ValueReading& reading, TileAnswer expected,
                       const std::vector<TileAnswer>& answerOfTile);

}  // namespace brickweave
