#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace brickweave {

// A tile system as xgrow's kinetic model sees it. Tiles are numbered from 1
// (tile n is tiles[n - 1]) and 0 is an empty cell; binding types from 1, 0
// being "no glue". Two sides bond at bond(a, b) = (a == b ? strength[a] : 0)
// + glue(a, b), xgrow's Gse_EW/Gse_NS before the factor Gse: a join g(i, i)
// adds to the type's own strength.
struct KineticTileType {
  std::array<std::uint32_t, 4> edges{};  // north, east, south, west
  double stoichiometry = 1.0;            // 0: the type never arrives
};

struct KineticJoin {
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  double strength = 0;
};

struct KineticSystem {
  std::vector<KineticTileType> tiles;
  std::vector<double> strengths;   // strengths[0] is type 0's, always 0
  std::vector<KineticJoin> joins;  // g(a, b), which bonds b to a as well
  // The square board of `size` by `size` cells, rows from the north; cells
  // beyond its edge stay empty and take no tile (xgrow without periodic).
  std::int64_t size = 256;
  std::int64_t seedRow = 0;
  std::int64_t seedColumn = 0;
  std::uint32_t seedTile = 1;
  double gmc = 17;
  double gse = 8.6;
  double k = 1e6;  // per molar per second, xgrow's default
  // Off (xgrow's no_fission): a detachment that would split the flake is not
  // done. On: it is done, and every part without the seed falls off with it.
  bool fission = false;
};

// Why a run ended.
enum class KineticStop { kTime, kEvents, kTiles, kWallClock, kCallback, kNoEvent };

// A running flake, as a stop callback sees it. Cell(row, column) is a tile
// number or 0, for 0 <= row, column < size; PlacedAt is the simulated time
// at which that tile attached, when the options ask to track it (else 0).
class KineticView {
 public:
  virtual ~KineticView() = default;
  virtual std::uint32_t Cell(std::int64_t row, std::int64_t column) const = 0;
  virtual double PlacedAt(std::int64_t row, std::int64_t column) const = 0;
  virtual double Time() const = 0;
  virtual std::uint64_t Tiles() const = 0;
  virtual std::uint64_t Events() const = 0;
};

struct KineticOptions {
  // Each limit is off at 0. A run stops before the first event past
  // untilTime (its time is then untilTime: the state at that moment), after
  // the event that reaches untilEvents or untilTiles, or when no event is
  // possible.
  double untilTime = 0;
  // xgrow's tmax instead: the event that passes untilTime is done, and the
  // run's time is that event's (what a comparison with xgrow needs).
  bool finishPastTime = false;
  std::uint64_t untilEvents = 0;
  std::uint64_t untilTiles = 0;
  std::chrono::duration<double> wallClock{0};
  // Called every callbackEvery events (and the wall clock read as often):
  // true stops the run. With trackPlacement the view's PlacedAt holds each
  // tile's attachment time, which tells how long a result tile has stayed.
  std::function<bool(const KineticView&)> stopWhen;
  std::uint64_t callbackEvery = 4096;
  bool trackPlacement = false;
  std::uint64_t rngSeed = 1;
};

// One run's figures, counted as xgrow counts them: every change of a cell is
// an event, so a detachment refused because it would split the flake counts
// two (the tile leaves and comes back) and moves the clock; a fission counts
// one per tile that leaves. `tiles` includes the seed.
struct KineticResult {
  std::uint64_t tiles = 0;
  std::uint64_t events = 0;
  double time = 0;
  // Pairs of facing sides on the final board whose binding types are both
  // set, differ and are joined below strength 1 (xgrow's Mism).
  std::uint64_t mismatches = 0;
  std::uint64_t attachments = 0;
  std::uint64_t detachments = 0;  // done, not refused; the seed-free parts of fissions apart
  std::uint64_t refused = 0;      // detachments refused for fission (off)
  std::uint64_t fissions = 0;     // parts without the seed that fell off (on; xgrow's stat_f)
  std::uint64_t dropped = 0;      // tiles that fell off with the parts without the seed
  KineticStop stop = KineticStop::kNoEvent;
  std::int64_t size = 0;
  std::vector<std::uint32_t> board;  // size * size tile numbers, rows from the north
};

// Grows the system from its seed in the kinetic model (a Gillespie run, see
// ktam.cpp for the model). Throws std::invalid_argument naming the fault for
// a system that cannot be grown: no tiles, a seed tile or place outside the
// tile list or board, an edge naming an unknown binding type, a negative
// strength, join or stoichiometry, a bond over 256, a board over 2^15
// cells a side, or (during the run) more than 65,532 distinct rates.
KineticResult GrowKinetic(const KineticSystem& system, const KineticOptions& options);

// The bytes the simulator holds per board cell for a board of `size` while
// it grows, as GrowKinetic allocates them: the cell's record and search
// mark over a ring of one cell around the board, and the placement times
// when tracked. Apart: the tables of the tile set, the classes' lists (4
// bytes per cell with a rate) and the result's board (4 per cell).
double KineticBytesPerCell(std::int64_t size, bool trackPlacement);

}  // namespace brickweave
