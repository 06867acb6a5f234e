#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "grow/assembly.h"

namespace brickweave {

// The sites whose placements and removals an observer needs to hear of:
// every site, or only those of one column and one row (the seed's, where
// the results stand), so that a model that places millions of tiles tells
// it of a few thousand.
struct ObservedSites {
  bool every = true;
  std::int64_t column = 0;
  std::int64_t row = 0;

  static ObservedSites Every() { return {}; }
  static ObservedSites Lines(std::int64_t column, std::int64_t row) { return {false, column, row}; }
  bool Holds(std::int64_t x, std::int64_t y) const { return every || x == column || y == row; }
  bool operator==(const ObservedSites&) const = default;
};

// Told by a growth model of each tile it places or removes, once the grid
// shows the change: `assembly` holds the tile at (x, y) when Placed is
// called and no longer does when Removed is. `tile` is the tile id. A model
// may leave out the sites outside Sites(); an observer must not count on it
// and looks at the site itself.
class GrowthObserver {
 public:
  virtual ~GrowthObserver() = default;
  virtual void Placed(const Assembly& assembly, std::int64_t x, std::int64_t y,
                      std::uint32_t tile) = 0;
  virtual void Removed(const Assembly& assembly, std::int64_t x, std::int64_t y,
                       std::uint32_t tile) = 0;
  virtual ObservedSites Sites() const { return ObservedSites::Every(); }
};

// The observers of one growth, told in order. A model asks Tells(x, y)
// before it works out what it would tell (one or two comparisons), and
// Sites() for the sites that any of them needs: the column and row that
// they all share, or every site.
class GrowthObservers {
 public:
  explicit GrowthObservers(std::span<GrowthObserver* const> observers)
      : observers_(observers.begin(), observers.end()) {
    sites_ = observers_.empty() ? ObservedSites::Lines(kNowhere, kNowhere) : observers_[0]->Sites();
    for (const GrowthObserver* observer : observers_) {
      if (!(observer->Sites() == sites_)) sites_ = ObservedSites::Every();
    }
  }

  bool Tells(std::int64_t x, std::int64_t y) const { return sites_.Holds(x, y); }
  const ObservedSites& Sites() const { return sites_; }

  void Placed(const Assembly& assembly, std::int64_t x, std::int64_t y, std::uint32_t tile) {
    for (GrowthObserver* observer : observers_) observer->Placed(assembly, x, y, tile);
  }
  void Removed(const Assembly& assembly, std::int64_t x, std::int64_t y, std::uint32_t tile) {
    for (GrowthObserver* observer : observers_) observer->Removed(assembly, x, y, tile);
  }

 private:
  // A line no tile stands on: the grid ends at 32-bit coordinates.
  static constexpr std::int64_t kNowhere = std::int64_t{1} << 40;

  std::vector<GrowthObserver*> observers_;
  ObservedSites sites_;
};

}  // namespace brickweave
