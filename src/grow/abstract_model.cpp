/*
 * Grows an assembly from a seed by running the growth engine built for the grid's cell type and
 * for the chosen order of sites, queued or random; tile sets with double tiles go to a separate
 * routine instead.
 */
#include "grow/abstract_model.h"

#include <type_traits>

#include "grow/double_growth.h"
#include "grow/growth_engine.h"

namespace brickweave {

GrowthReport AbstractModel::Grow(const TileIndex& index, std::uint32_t seedId, std::int64_t x,
                                 std::int64_t y, const GrowthOptions& options, Assembly& assembly,
                                 const ResultWatch& watch, GrowthObservers& observers) const {
  if (index.HasDoubles()) {
    return GrowWithDoubles(index, seedId, x, y, options, assembly, watch, observers);
  }
  GrowthReport report;
  assembly.Reserve(index.Size());
  assembly.WithGrid([&](auto& grid) {
    using Grid = std::remove_reference_t<decltype(grid)>;
    // With cores to spare, fresh pages are zeroed beside the growth.
    struct Ahead {
      Grid& grid;
      // Runs when the lambda is left, by an exception too, so the helper thread is joined and its
      // unused chunks are freed before the grid is used further.
      ~Ahead() { grid.MakeBlocksAhead(false); }
    } ahead{grid};
    grid.MakeBlocksAhead(options.threads > 1);
    if (options.randomOrder) {
      engine::Growth<Grid, engine::RandomSites>::GrowFrom(
          index, options, assembly, grid, watch, observers, report,
          engine::RandomSites<engine::Site<Grid>>(options.randomSeed), x, y, seedId);
    } else {
      engine::Growth<Grid, engine::SiteQueue>::GrowFrom(index, options, assembly, grid, watch,
                                                        observers, report, {}, x, y, seedId);
    }
  });
  return report;
}

}  // namespace brickweave
