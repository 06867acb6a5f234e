#include "grow/growth.h"

#include <type_traits>

#include "grow/double_growth.h"
#include "grow/growth_engine.h"

namespace brickweave {

GrowthReport Grow(const TileIndex& index, std::uint32_t seedId, std::int64_t x, std::int64_t y,
                  const GrowthOptions& options, Assembly& assembly, ResultWatch& watch) {
  if (index.HasDoubles()) return GrowWithDoubles(index, seedId, x, y, options, assembly, watch);
  GrowthReport report;
  assembly.Reserve(index.Size());
  assembly.WithGrid([&](auto& grid) {
    using Grid = std::remove_reference_t<decltype(grid)>;
    // With cores to spare, fresh pages are zeroed beside the growth.
    struct Ahead {
      Grid& grid;
      ~Ahead() { grid.MakeBlocksAhead(false); }
    } ahead{grid};
    grid.MakeBlocksAhead(options.threads > 1);
    if (options.randomOrder) {
      engine::Growth<Grid, engine::RandomSites>::GrowFrom(
          index, options, assembly, grid, watch, report,
          engine::RandomSites<engine::Site<Grid>>(options.randomSeed), x, y, seedId);
    } else {
      engine::Growth<Grid, engine::SiteQueue>::GrowFrom(index, options, assembly, grid, watch,
                                                        report, {}, x, y, seedId);
    }
  });
  return report;
}

}  // namespace brickweave
