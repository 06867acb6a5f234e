#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

#include "grow/growth_engine.h"

// The growth on one thread: sites taken one by one, in either order.

namespace brickweave::engine {

template <typename Grid, template <typename> typename Order>
void Growth<Grid, Order>::GrowFrom(const TileIndex& index, const GrowthOptions& options,
                                   Assembly& assembly, Grid& grid, const ResultWatch& watch,
                                   GrowthObservers& observers, GrowthReport& report, Sites sites,
                                   std::int64_t x, std::int64_t y, std::uint32_t seedId) {
  Growth(index, options, assembly, grid, watch, observers, report, std::move(sites))
      .Run(x, y, seedId);
}

template <typename Grid, template <typename> typename Order>
void Growth<Grid, Order>::Run(std::int64_t x, std::int64_t y, std::uint32_t seedId) {
  PlaceSeeds(x, y, seedId);
  std::uint64_t placed = grid_.Placed();
  const std::uint64_t maxTiles = options_.maxTiles;
  const std::uint64_t every = options_.progress ? kProgressEvery : 0;
  std::uint64_t nextProgress = every != 0 ? every : std::numeric_limits<std::uint64_t>::max();
  // Threads take over at the end of a level, once the growth is large.
  const bool threads = options_.threads > 1 && !options_.randomOrder && !checkEverySite_ &&
                       index_.Size() < Grid::kFresh - 1;
  Turns turns{options_.threadsFrom, options_.threads, kAloneSeconds, false, Clock::now(), placed};
  std::uint64_t levelEnd = sites_.Tail();
  if (done_) {
    report_.stop = GrowthStop::kResultsComplete;
    return;
  }
  if (placed >= maxTiles) return StopAtTileLimit();
  nextTidy_ = placed + kTidyEvery;
  checkAt_ = std::min({nextProgress, maxTiles, nextTidy_});
  for (;;) {
    if (threads && sites_.Head() == levelEnd) {
      levelEnd = sites_.Tail();
      if (placed >= turns.threadsFrom && placed < maxTiles &&
          levelEnd - sites_.Head() <= kMostPlaces) {
        if (GrowLevelsInTurn(placed, turns)) return;
        levelEnd = sites_.Tail();
        nextProgress = every != 0 ? (placed / every + 1) * every : nextProgress;
        nextTidy_ = placed + kTidyEvery;
        checkAt_ = std::min({nextProgress, maxTiles, nextTidy_});
        continue;
      }
    }
    if (sites_.Empty()) break;
    if constexpr (Sites::kInOrder) FetchAhead();
    const Site<Grid> site = sites_.Pop();
    // Found more than once, or filled since.
    if (site.block->cells[site.index] != Grid::kEmpty) continue;
    if ((site.fit & kCompeting) != 0) [[unlikely]] {
      NoteCompeting(*site.block, site.index, site.fit);
    }
    // The tile fitted when the site was found; neighbours that came since
    // only add to its binding (or show a mismatch), so it still may attach.
    Place(*site.block, site.index, site.cell, site.fit);
    // One check after each placement: checkAt_ is where the next progress
    // report or look at the grid's memory is due or the tile limit falls,
    // or 0 once the results are all there.
    if (++placed >= checkAt_) [[unlikely]] {
      if (placed >= nextTidy_) Tidy(placed);
      if (placed == nextProgress) {
        nextProgress += every;
        options_.progress(placed, watch_.Found());
      }
      if (done_) {
        report_.stop = GrowthStop::kResultsComplete;
        return;
      }
      if (placed >= maxTiles) return StopAtTileLimit();
      checkAt_ = std::min({nextProgress, maxTiles, nextTidy_});
    }
  }
  report_.stop = watch_.Done() ? GrowthStop::kResultsComplete : GrowthStop::kNothingAttaches;
}

template <typename Grid, template <typename> typename Order>
inline void Growth<Grid, Order>::PlaceSeeds(std::int64_t x, std::int64_t y, std::uint32_t seedId) {
  // Sites beyond 32 bits are refused where a growth steps from one block
  // into the next, since the grid's edge is a block edge; only a seed
  // outside the grid needs every site checked.
  // A board's edge is checked at every site too.
  box_ = options_.box;
  checkEverySite_ = !InGrid(x, y) || box_.has_value();
  careful_ = checkEverySite_ ? kEverySite : 0;
  // Only tiles in the seed's row or column of blocks may be results.
  watchBx_ = observers_.Sites().column >> Grid::kShift;
  watchBy_ = observers_.Sites().row >> Grid::kShift;
  watchAll_ = observers_.Sites().every ? kWatched : 0;
  Block& seedBlock = grid_.BlockAt(x, y);
  Place(seedBlock, Grid::CellIndex(x, y), seedId + 1, WatchedIn(seedBlock));
  for (const GrowthOptions::SeedTile& more : options_.moreSeeds) {
    if (!Inside(more.x, more.y)) continue;
    Block& block = grid_.BlockAt(more.x, more.y);
    const std::size_t index = Grid::CellIndex(more.x, more.y);
    if (block.cells[index] != Grid::kEmpty) continue;
    Place(block, index, more.id + 1, WatchedIn(block));
  }
  done_ = watch_.Done();
}

template <typename Grid, template <typename> typename Order>
inline void Growth<Grid, Order>::FetchAhead() const {
  const Site<Grid>& ahead = sites_.Upcoming(Sites::kAhead);
  const std::uintptr_t near =
      reinterpret_cast<std::uintptr_t>(ahead.block) + kCellsAt + ahead.index * sizeof(Cell);
  constexpr std::uintptr_t kRow = Grid::kStride * sizeof(Cell);
  __builtin_prefetch(reinterpret_cast<const void*>(near));
  __builtin_prefetch(reinterpret_cast<const void*>(near + kRow));
  __builtin_prefetch(reinterpret_cast<const void*>(near - kRow));
  __builtin_prefetch(reinterpret_cast<const void*>(near + 2 * kRow));
  __builtin_prefetch(reinterpret_cast<const void*>(near - 2 * kRow));
}

template <typename Grid, template <typename> typename Order>
void Growth<Grid, Order>::Tidy(std::uint64_t placed) {
  nextTidy_ = placed + kTidyEvery;
  if (!grid_.WantsTidy(options_.tidyStep)) return;
  grid_.Tidy(
      [this](auto&& mark) { sites_.ForEach([&](const Site<Grid>& site) { mark(*site.block); }); });
}

template <typename Grid, template <typename> typename Order>
inline void Growth<Grid, Order>::StopAtTileLimit() {
  while (!sites_.Empty()) {
    const Site<Grid> site = sites_.Pop();
    if (site.block->cells[site.index] == Grid::kEmpty) {
      report_.stop = GrowthStop::kTileLimit;
      return;
    }
  }
  report_.stop = watch_.Done() ? GrowthStop::kResultsComplete : GrowthStop::kNothingAttaches;
}

template <typename Grid, template <typename> typename Order>
inline void Growth<Grid, Order>::Place(Block& block, std::size_t index, std::uint32_t cell,
                                       std::uint32_t flags) {
  grid_.Put(block, index, cell - 1);
  const PlacedSides& mine = sides_[cell];
  const std::uint32_t edges = Grid::EdgesOf(index) | careful_;
  Side<kNorth>(block, index, edges, cell, flags, mine);
  Side<kEast>(block, index, edges, cell, flags, mine);
  Side<kSouth>(block, index, edges, cell, flags, mine);
  Side<kWest>(block, index, edges, cell, flags, mine);
  if ((flags & kWatched) != 0) [[unlikely]] {
    const std::int64_t x = XOf(block, index);
    const std::int64_t y = YOf(block, index);
    if (observers_.Tells(x, y)) {
      observers_.Placed(assembly_, x, y, cell - 1);
      done_ = watch_.Done();
      if (done_) checkAt_ = 0;
    }
  }
}

template <typename Grid, template <typename> typename Order>
template <int side>
inline void Growth<Grid, Order>::Side(Block& block, std::size_t index, std::uint32_t edges,
                                      std::uint32_t cell, std::uint32_t flags,
                                      const PlacedSides& mine) {
  const std::uint32_t next = block.cells[index + kOffset[side]];
  if (next != Grid::kEmpty) {
    if ((flags & (kMatches << side)) != 0) return;
    const std::uint64_t a = mine.glue[side];
    const std::uint64_t b = sides_[next].glue[kOpposite[side]];
    if (Mismatched(a, b)) [[unlikely]] {
      NoteMismatch(block, index, side, cell, next, (a >> 32) == (b >> 32));
    }
    return;
  }
  if (!Binds(mine.glue[side])) return;
  // The site lies in this block unless the tile is on the edge it faces.
  Block* siteBlock = &block;
  std::size_t siteIndex = index + kOffset[side];
  std::uint32_t siteWatched = flags & kWatched;
  if ((edges & ((1u << side) | kEverySite)) != 0) [[unlikely]] {
    if (!Inside(XOf(block, index) + kStepX[side], YOf(block, index) + kStepY[side])) return;
    if ((edges & (1u << side)) != 0) {
      // Put made the block beyond the edge, to hold this tile in its rim.
      siteBlock = block.next[side];
      siteIndex = index - (Grid::kSide - 1) * kOffset[side];
      siteWatched = WatchedIn(*siteBlock);
    }
  }
  const Key others =
      Codec::template Others<kOpposite[side]>(siteBlock->cells.data() + siteIndex, Grid::kStride);
  // With this tile its only neighbour, the site takes a tile only when
  // this side's glue holds on its own.
  if (others == Key{} && static_cast<std::int32_t>(mine.glue[side]) < temperature_) return;
  const Key key = Codec::template With<kOpposite[side]>(others, cell);
  // Sites one after another along the front often have the same
  // neighbourhood (a row of the same tape symbol): the last one is kept.
  if (!(key == lastKey_)) {
    lastKey_ = key;
    last_ = fits_.Take(key, index_, temperature_);
  }
  const Placement placement = last_;
  if (placement.cell != 0) {
    sites_.Push({siteBlock, placement.fit | siteWatched, static_cast<std::uint16_t>(siteIndex),
                 static_cast<Cell>(placement.cell)});
  }
}

template <typename Grid, template <typename> typename Order>
void Growth<Grid, Order>::NoteCompeting(const Block& block, std::size_t index,
                                        std::uint32_t number) {
  const Fit& fit = fits_.Get(number);
  ++report_.competingCount;
  if (report_.competing.size() < GrowthReport::kKeptConflicts) {
    report_.competing.push_back(
        {XOf(block, index), YOf(block, index), fit.best, fit.second, fit.count});
  }
}

template <typename Grid, template <typename> typename Order>
void Growth<Grid, Order>::NoteMismatch(const Block& block, std::size_t index, int side,
                                       std::uint32_t cell, std::uint32_t next, bool weaker) {
  (weaker ? report_.strengthCount : report_.mismatchCount) += 1;
  if (report_.mismatches.size() < GrowthReport::kKeptConflicts) {
    report_.mismatches.push_back(
        {XOf(block, index), YOf(block, index), side, cell - 1, next - 1, weaker});
  }
}

template void Growth<Assembly::Narrow, SiteQueue>::GrowFrom(
    const TileIndex&, const GrowthOptions&, Assembly&, Assembly::Narrow&, const ResultWatch&,
    GrowthObservers&, GrowthReport&, Growth<Assembly::Narrow, SiteQueue>::Sites, std::int64_t,
    std::int64_t, std::uint32_t);
template void Growth<Assembly::Narrow, RandomSites>::GrowFrom(
    const TileIndex&, const GrowthOptions&, Assembly&, Assembly::Narrow&, const ResultWatch&,
    GrowthObservers&, GrowthReport&, Growth<Assembly::Narrow, RandomSites>::Sites, std::int64_t,
    std::int64_t, std::uint32_t);
template void Growth<Assembly::Wide, SiteQueue>::GrowFrom(
    const TileIndex&, const GrowthOptions&, Assembly&, Assembly::Wide&, const ResultWatch&,
    GrowthObservers&, GrowthReport&, Growth<Assembly::Wide, SiteQueue>::Sites, std::int64_t,
    std::int64_t, std::uint32_t);
template void Growth<Assembly::Wide, RandomSites>::GrowFrom(
    const TileIndex&, const GrowthOptions&, Assembly&, Assembly::Wide&, const ResultWatch&,
    GrowthObservers&, GrowthReport&, Growth<Assembly::Wide, RandomSites>::Sites, std::int64_t,
    std::int64_t, std::uint32_t);

}  // namespace brickweave::engine
