/*
 * Runs a growth in the model of the options, or in an abstract one that lives only for this call.
 */
#include "grow/growth.h"

#include <vector>

#include "grow/abstract_model.h"

namespace brickweave {

GrowthReport Grow(const TileIndex& index, std::uint32_t seedId, std::int64_t x, std::int64_t y,
                  const GrowthOptions& options, Assembly& assembly, ResultWatch& watch) {
  const AbstractModel abstract;
  const GrowthModel& model = options.model != nullptr ? *options.model : abstract;
  // The watch goes first, so that it knows of a tile before options.observers are told.
  std::vector<GrowthObserver*> told{&watch};
  told.insert(told.end(), options.observers.begin(), options.observers.end());
  GrowthObservers observers(told);
  return model.Grow(index, seedId, x, y, options, assembly, watch, observers);
}

}  // namespace brickweave
