#pragma once

// The growth of the abstract model, by one thread (serial_growth.cpp) or by
// levels on several (level_growth.cpp); abstract_model.cpp runs it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "grow/assembly.h"
#include "grow/growth.h"
#include "grow/growth_observer.h"
#include "grow/open_sites.h"
#include "grow/results.h"
#include "grow/site_fits.h"

namespace brickweave::engine {

inline constexpr std::uint64_t kProgressEvery = 1 << 16;
inline constexpr std::uint64_t kPrefetchDistance = 64;

class LevelBarrier;

// The growth itself, for either order of open sites and either width of
// cells.
//
// First come first served grows the assembly level by level: the sites of
// level k + 1 are those found by the placements of level k, queued in the
// order of those placements and, for each, its sides north, east, south and
// west. Several threads grow the same levels in the same order (GrowLevels):
// each takes a stretch of a level, and a tile of the level stands in its cell
// as kFresh + its place in the level until the level is done, so that a
// thread weighing a site sees the site's neighbours exactly as one thread
// placing the level in order would have: those of earlier places are there,
// those of later places not yet. A site is queued by the first placement
// after which a tile fits it; the other placements that found it, which one
// thread would queue again and skip, queue nothing. So every level holds the
// same sites in the same order, every tile, competing attachment and mismatch
// is the same, and the stop falls on the same placement, whatever the number
// of threads.
template <typename Grid, template <typename> typename Order>
class Growth {
 public:
  using Block = typename Grid::Block;
  using Cell = typename Grid::Cell;
  using Codec = Neighbourhood<Cell>;
  using Key = typename Codec::Key;
  using Sites = Order<Site<Grid>>;

  Growth(const TileIndex& index, const GrowthOptions& options, Assembly& assembly, Grid& grid,
         const ResultWatch& watch, GrowthObservers& observers, GrowthReport& report, Sites sites)
      : index_(index),
        options_(options),
        assembly_(assembly),
        grid_(grid),
        watch_(watch),
        observers_(observers),
        report_(report),
        sites_(std::move(sites)),
        sides_(MakePlacedSides(index)) {}

  // A growth from the seed tile `seedId` at (x, y), run to its end: what
  // Grow does with a tile set without double tiles.
  static void GrowFrom(const TileIndex& index, const GrowthOptions& options, Assembly& assembly,
                       Grid& grid, const ResultWatch& watch, GrowthObservers& observers,
                       GrowthReport& report, Sites sites, std::int64_t x, std::int64_t y,
                       std::uint32_t seedId);

 private:
  void Run(std::int64_t x, std::int64_t y, std::uint32_t seedId);

 private:
  // When the threads are tried next, on how many, and the speed of one
  // thread since they were last.
  struct Turns {
    std::uint64_t threadsFrom;
    unsigned tryThreads;
    double alone;
    bool paidSinceAlone;
    std::chrono::steady_clock::time_point since;
    std::uint64_t placedSince;
  };

  // The seed and the further seeds, and how carefully sites are checked.
  void PlaceSeeds(std::int64_t x, std::int64_t y, std::uint32_t seedId);

  // The sites of a queue lie along the whole growth front, far more than
  // the cache holds: fetch a site's cells some turns before it is placed:
  // its row and the rows on either side, and two rows away, where the
  // sites north and south of it that its tile may queue have their
  // outer neighbours. An old slot's site, or none, is fetched to no
  // avail: a fetch never faults. The addresses are worked out as
  // numbers, since an empty slot's block is null and stepping from a
  // null pointer is undefined.
  __attribute__((always_inline)) void FetchAhead() const;

  // At the end of a level: the threads grow the levels from here (true when
  // the growth ends with them), then `turns` says when they are tried again.
  bool GrowLevelsInTurn(std::uint64_t& placed, Turns& turns);

  // Every kTidyEvery placements, the grid is tidied if its blocks hold too
  // much for the tiles placed: the queued sites' blocks stay, the others may
  // be packed (Put makes a block again when a tile comes next to it).
  __attribute__((noinline)) void Tidy(std::uint64_t placed);

  // With the tile limit placed, the growth stops there if one more site
  // would still take a tile (only such a site counts as one more), and
  // otherwise as it would without the limit.
  void StopAtTileLimit();

  // Places the tile, checks its sides against its neighbours, and queues the
  // empty neighbour sites that it offers a glue to and that a tile now fits:
  // only there can its arrival make a difference. The sites are weighed
  // here, while their cells are still in the cache.
  // `cell` is the tile's id + 1; `flags` holds kWatched where the block lies
  // in the observers' row or column of blocks and kMatches << side for the sides
  // known to match.
  [[gnu::always_inline]] void Place(Block& block, std::size_t index, std::uint32_t cell,
                                    std::uint32_t flags);

  // `edges` holds the edges of its block that the tile lies on, and
  // kEverySite while every site must be checked against the grid's edge.
  template <int side>
  [[gnu::always_inline]] void Side(Block& block, std::size_t index, std::uint32_t edges,
                                   std::uint32_t cell, std::uint32_t flags,
                                   const PlacedSides& mine);

  // kWatched where `block` lies in the row or column of blocks of the
  // observers' sites (the seed's, where the only tiles that may be results
  // stand), or everywhere when one of them watches every site.
  std::uint32_t WatchedIn(const Block& block) const {
    return ((block.bx == watchBx_) | (block.by == watchBy_) ? kWatched : 0) | watchAll_;
  }
  // A site as the queue holds it.
  Site<Grid> Queued(Block& block, std::uint32_t fit, std::size_t index, Cell cell) const {
    return {&block, fit | (fits_.Get(fit).count > 1 ? kCompeting : 0) | WatchedIn(block),
            static_cast<std::uint16_t>(index), cell};
  }

  __attribute__((noinline)) void NoteCompeting(const Block& block, std::size_t index,
                                               std::uint32_t number);

  // The tile of `cell` placed at `index` of `block` against the tile of
  // `next` beyond `side`; where it is and the ids are worked out only here.
  __attribute__((noinline)) void NoteMismatch(const Block& block, std::size_t index, int side,
                                              std::uint32_t cell, std::uint32_t next, bool weaker);

  // ---- Growth by levels on several threads ----

  using Clock = std::chrono::steady_clock;
  // The most places a level may have: kFresh + place must fit a cell.
  static constexpr std::uint64_t kMostPlaces = Grid::kFresh;
  // The threads are weighed against one thread's speed before them, over
  // stretches of this many seconds, once one thread has placed kMeasured.
  static constexpr double kTrialSeconds = 0.02;
  static constexpr std::uint64_t kMeasured = 100'000;
  // One thread alone after the threads did not pay: at first this long, at
  // most kAloneMost; fewer threads than asked for hand back after
  // kFewerSeconds to let all be tried again.
  static constexpr double kAloneSeconds = 0.1;
  static constexpr double kAloneMost = 1.6;
  static constexpr double kFewerSeconds = 1.0;
  enum class HandBack {
    kNone,
    kTooWide,  // a level has more sites than the cells' places
    kSlower,   // slower than one thread over a trial
    kTryAll,   // fewer threads than asked paid for kFewerSeconds (or handBackEvery)
  };

  // A site of a level: its block and cell, the number of its fit (with
  // kCompeting, kMatches and kWatched, as a queued site has them) and the
  // cell it takes (the fit's best tile + 1).
  struct Entry {
    Block* block;
    std::uint32_t fit;
    std::uint16_t index;
    Cell cell;
  };
  template <typename What>
  struct AtPlace {
    std::uint64_t place;
    What what;
  };
  struct Watched {
    std::uint64_t place;
    std::int64_t x;
    std::int64_t y;
  };
  // What one thread found in its stretch of a level, in the order of places.
  struct alignas(64) Worker {
    std::vector<Entry> found;  // the sites it queues for the next level
    std::uint64_t offset = 0;  // where they go in the next level
    std::vector<AtPlace<CompetingAttachment>> competing;
    std::vector<AtPlace<Mismatch>> mismatches;
    std::vector<Watched> watched;            // tiles placed where an observer watches
    FitNumbers<Key, Codec, Placement> fits;  // its own look-up before the shared memo
    Key lastKey{};                           // the last neighbourhood looked up, and its fit
    Placement last;
    std::exception_ptr error;
  };

  static std::int64_t XOf(const Block& block, std::size_t index) {
    return block.bx * Grid::kSide + static_cast<std::int64_t>(index % Grid::kStride) - 1;
  }
  static std::int64_t YOf(const Block& block, std::size_t index) {
    return block.by * Grid::kSide + static_cast<std::int64_t>(index / Grid::kStride) - 1;
  }

  // A cell as the placement at `place` of the level saw it.
  [[gnu::always_inline]] std::uint32_t Seen(std::uint32_t cell, std::uint64_t place) const {
    if (cell < Grid::kFresh) return cell;
    return cell - Grid::kFresh <= place ? level_[cell - Grid::kFresh].cell : Grid::kEmpty;
  }
  [[gnu::always_inline]] Key SeenKey(const Cell* site, std::uint64_t place) const {
    return Codec::Pack(Seen(site[Grid::kStride], place), Seen(site[1], place),
                       Seen(site[-Grid::kStride], place), Seen(site[-1], place));
  }

  // What the site of neighbourhood `key` takes: from the thread's own
  // look-up, which asks the shared memo for a neighbourhood it meets first.
  // Sites one after another along the front often share one: the last is
  // kept.
  Placement FindFit(Worker& me, const Key& key);

  // The blocks that a tile at `index` of `block` writes its rim copies into.
  void MakeRims(Block& block, std::size_t index);

  // Grows the rest of the assembly by levels on several threads, from the
  // level now in the queue. True when the growth is over; false when the
  // threads hand back (handBack_ tells why), the next level's sites then back
  // in the queue.
  bool GrowLevels(std::uint64_t& placed, unsigned threads);

  // One thread's part: weigh its stretch of the level, then, once every
  // stretch is weighed, write the level's tiles and place the sites it found.
  void Work(unsigned w);

  // Between two levels: the tiles of thread w's stretch of the level take
  // their cells, and the sites it found stand in theirs as places of the
  // next level.
  void MoveOn(Worker& me, unsigned w);

  static void Clear(Worker& me);

  template <typename Do>
  static void Guarded(Worker& me, Do&& work);

  // Weighs the places from..to - 1 of the level as one thread placing them
  // in order would: the competing attachment of each, its mismatches with
  // the neighbours placed before it, and the sites it queues.
  void WeighStretch(Worker& me, std::uint64_t from, std::uint64_t to);

  template <int side>
  [[gnu::always_inline]] void LevelSide(Worker& me, std::uint64_t place, Block& block,
                                        std::size_t index, std::uint32_t edges, std::uint32_t id,
                                        std::uint32_t flags, const PlacedSides& mine);

  // Once every stretch of the level is weighed, on one thread: the results
  // in the order of places, where the growth stops, the conflicts up to
  // there, and the next level's size and the threads' parts of it.
  void EndLevel();

  // The places of the level that are placed: all of those to take, or those
  // up to the one that brought the last result (then `done`).
  std::uint64_t TakenOfLevel(bool& done);

  // The conflicts of the places taken, in the order of places.
  void NoteConflictsOfLevel(std::uint64_t taken);

  // Whether the threads have been slower than one thread over the last
  // trial, and whether fewer than asked should hand back to try them all.
  void WeighTheThreads(bool& slower, bool& tryAll);

  // The last level: its tiles take their cells here, those of places after
  // the stop leave theirs; the stop, or the sites found handed back to the
  // one thread's queue.
  void EndTheLevels(std::uint64_t taken, bool done, std::uint64_t total, bool slower, bool tryAll);

  // Between two levels: the blocks of this level's sites and of those found
  // for the next, and the blocks beyond their edges (whose rims their tiles
  // are written into), stay; their cells hold places of the level.
  __attribute__((noinline)) void TidyLevel();

  static std::uint32_t CellAtPlace(const void* growth, std::uint32_t place);

  static constexpr std::int64_t kOffset[4] = {Grid::kStride, 1, -Grid::kStride, -1};
  static constexpr std::uint64_t kTidyEvery = 1 << 12;
  // Added to a tile's edges while every site must be checked against the
  // grid's edge.
  static constexpr std::uint32_t kEverySite = 16;

  // Within the grid, and within the board where there is one.
  bool Inside(std::int64_t x, std::int64_t y) const {
    return InGrid(x, y) &&
           (!box_ || (x >= box_->minX && x <= box_->maxX && y >= box_->minY && y <= box_->maxY));
  }
  static constexpr std::uintptr_t kCellsAt = offsetof(Block, cells);

  const TileIndex& index_;
  const GrowthOptions& options_;
  Assembly& assembly_;
  Grid& grid_;
  const ResultWatch& watch_;
  GrowthObservers& observers_;
  GrowthReport& report_;
  Sites sites_;
  const std::vector<PlacedSides> sides_;
  FitMemo<Cell> fits_;
  const std::int32_t temperature_ = options_.temperature;
  bool checkEverySite_ = false;
  std::optional<GrowthOptions::Box> box_;
  std::uint64_t checkAt_ = 0;  // where Run's loop looks up from placing tiles
  std::uint64_t nextTidy_ = 0;
  std::uint32_t careful_ = 0;  // kEverySite when checkEverySite_
  Key lastKey_{};              // the neighbourhood last looked up and its placement
  Placement last_;
  std::int64_t watchBx_ = 0;  // the block column and row of the observers' sites
  std::int64_t watchBy_ = 0;
  std::uint32_t watchAll_ = 0;  // kWatched where they watch every site
  bool done_ = false;           // watch_.Done() as of the last placement

  // Growth by levels: the level being grown and the next, the places of the
  // level that are taken (fewer than its sites at the tile limit), and the
  // threads' parts.
  std::vector<Entry> level_;
  std::vector<Entry> next_;
  std::uint64_t take_ = 0;
  std::uint64_t nextTake_ = 0;
  bool restOfLevel_ = false;  // a site of the level is left out by the tile limit
  std::uint64_t placed_ = 0;
  std::unique_ptr<Worker[]> workers_;
  unsigned threads_ = 1;
  LevelBarrier* barrier_ = nullptr;
  bool over_ = false;
  HandBack handBack_ = HandBack::kNone;  // why the threads handed back, if they did
  bool paid_ = false;                    // a trial was faster than one thread
  bool fewer_ = false;                   // fewer threads than asked for
  double oneThread_ = 0;           // tiles per second on one thread before the threads; 0: unknown
  Clock::time_point levelsStart_;  // when the threads took over, and the tiles placed then
  std::uint64_t levelsPlaced_ = 0;
  Clock::time_point trialStart_;
  std::uint64_t trialPlaced_ = 0;
  std::mutex mutex_;  // the shared fit memo and the making of blocks
};

}  // namespace brickweave::engine
