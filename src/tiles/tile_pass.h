#pragma once

#include <memory>
#include <vector>

#include "tiles/layout.h"
#include "tiles/tile.h"

namespace brickweave {

// A pass over the tiles that the construction phases made, the last step of
// building a tile set: each tile becomes one or more tiles, in order (the
// quarter turn keeps one for one; a transform into blocks would make K x K),
// and the layout of the assembly changes with them. The streaming writer
// calls a pass from several threads at once, each on its own tiles, so a
// pass changes nothing of its own.
class TilePass {
 public:
  virtual ~TilePass() = default;

  // Appends what `tile` becomes to `out`, in the order of the tile set.
  virtual void Apply(const Tile& tile, TileList& out) const = 0;

  // Replaces the tiles of `tiles` by what each becomes, in order: by
  // default through Apply into a new list; a pass that keeps one tile for
  // one may work in place.
  virtual void ApplyAll(TileList& tiles) const;

  // The layout of a tile set after this pass, given its layout before.
  virtual Layout After(Layout before) const = 0;
};

// The passes a tile set goes through after the phases, in order; empty, the
// tiles stay as the phases made them. Copies share the passes, which hold no
// state that changes.
class TilePasses {
 public:
  // Appends `pass` at the end of the chain and returns the chain.
  TilePasses& Then(std::shared_ptr<const TilePass> pass);

  // Every pass in turn over `tiles`, a whole batch of the tile set: a pass
  // sees each tile only after the passes before it.
  void Apply(TileList& tiles) const;

  // The layout after every pass, given the one the phases built.
  Layout After(Layout built) const;

  const std::vector<std::shared_ptr<const TilePass>>& Passes() const { return passes_; }

 private:
  std::vector<std::shared_ptr<const TilePass>> passes_;
};

}  // namespace brickweave
