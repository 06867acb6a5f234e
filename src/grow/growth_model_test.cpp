// The growth model seam driven by a second model: one that places tiles and
// takes them off again, through the same Grow, the same grid, the same
// observers and the same result watch as the abstract model.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "grow/growth.h"
#include "grow/growth_observer.h"
#include "grow/results.h"

namespace brickweave {
namespace {

Tile Coloured(const std::string& name, const std::string& colour) {
  Tile tile(name);
  tile.colour = colour;
  return tile;
}

// A model whose steps are given by hand: after the seed, each step places a
// tile or removes one, told to the observers right after, as the seam asks;
// it stops as every model must, once the watch is done or at the tile limit.
class ScriptedModel final : public GrowthModel {
 public:
  struct Step {
    bool remove = false;
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::uint32_t tile = 0;  // placed; a removal finds its tile on the grid
  };
  explicit ScriptedModel(std::vector<Step> steps) : steps_(std::move(steps)) {}

  GrowthReport Grow(const TileIndex&, std::uint32_t seedId, std::int64_t x, std::int64_t y,
                    const GrowthOptions& options, Assembly& assembly, const ResultWatch& watch,
                    GrowthObservers& observers) const override {
    GrowthReport report;
    Place(assembly, observers, x, y, seedId);
    for (const Step& step : steps_) {
      if (watch.Done()) break;
      if (assembly.Placed() >= options.maxTiles) {
        report.stop = GrowthStop::kTileLimit;
        return report;
      }
      if (step.remove) {
        const std::uint32_t tile = assembly.Remove(step.x, step.y);
        if (observers.Tells(step.x, step.y)) observers.Removed(assembly, step.x, step.y, tile);
      } else {
        Place(assembly, observers, step.x, step.y, step.tile);
      }
    }
    report.stop = watch.Done() ? GrowthStop::kResultsComplete : GrowthStop::kNothingAttaches;
    return report;
  }

 private:
  static void Place(Assembly& assembly, GrowthObservers& observers, std::int64_t x, std::int64_t y,
                    std::uint32_t tile) {
    assembly.Place(x, y, tile);
    if (observers.Tells(x, y)) observers.Placed(assembly, x, y, tile);
  }

  std::vector<Step> steps_;
};

// What an observer was told, with what the assembly and the watch showed
// then: the watch is told first, so it has already counted the change.
struct Told {
  bool removed;
  std::int64_t x, y;
  std::uint32_t tile;
  std::uint32_t cell;  // the assembly's cell at (x, y) when told
  std::uint64_t found;
  bool operator==(const Told&) const = default;
};

class Recorder final : public GrowthObserver {
 public:
  explicit Recorder(const ResultWatch& watch) : watch_(watch) {}
  void Placed(const Assembly& assembly, std::int64_t x, std::int64_t y,
              std::uint32_t tile) override {
    told.push_back({false, x, y, tile, assembly.At(x, y), watch_.Found()});
  }
  void Removed(const Assembly& assembly, std::int64_t x, std::int64_t y,
               std::uint32_t tile) override {
    told.push_back({true, x, y, tile, assembly.At(x, y), watch_.Found()});
  }
  std::vector<Told> told;

 private:
  const ResultWatch& watch_;
};

// The rotated layout, seed at (-1, 0) and the result for n at (n, 0): the
// result for 0 arrives, its tile is removed and the result withdrawn, another
// tile brings it back with the other answer, the result for 1 completes the
// watch, and the model stops there, before its last step.
TEST(GrowthModelTest, ASecondModelPlacesAndRemovesThroughTheSameSeam) {
  const TileIndex index({Coloured("SEED", ""), Coloured("red", "RGB(255,0,0)"),
                         Coloured("grey", "RGB(100,100,100)"), Coloured("plain", "")});
  constexpr std::uint32_t kSeed = 0, kRed = 1, kGrey = 2, kPlain = 3;
  const ScriptedModel model({{false, 0, 0, kRed},
                             {false, 0, 1, kPlain},
                             {true, 0, 0, 0},
                             {false, 0, 0, kGrey},
                             {false, 1, 0, kRed},
                             {true, 0, 0, 0}});
  ResultWatch watch(Layout::kRotated, -1, 0, 2, index);
  Recorder recorder(watch);
  GrowthOptions options;
  options.model = &model;
  options.observers = {&recorder};
  Assembly assembly;
  const GrowthReport report = Grow(index, kSeed, -1, 0, options, assembly, watch);
  EXPECT_EQ(report.stop, GrowthStop::kResultsComplete);
  const std::vector<Told> expected{
      {false, -1, 0, kSeed, kSeed + 1, 0},  {false, 0, 0, kRed, kRed + 1, 1},
      {false, 0, 1, kPlain, kPlain + 1, 1}, {true, 0, 0, kRed, Assembly::kEmpty, 0},
      {false, 0, 0, kGrey, kGrey + 1, 1},   {false, 1, 0, kRed, kRed + 1, 2},
  };
  EXPECT_EQ(recorder.told, expected);
  EXPECT_EQ(assembly.Placed(), 4u);
  EXPECT_EQ(watch.ResultTile(0), kGrey + 1);
  EXPECT_EQ(watch.ResultTile(1), kRed + 1);
  EXPECT_EQ(assembly.MinX(), -1);
  EXPECT_EQ(assembly.MaxY(), 1);
}

// Observers that all watch the seed's lines let a model skip every other
// site; one that watches every site, or other lines, makes them all told.
TEST(GrowthModelTest, ObserversShareTheirLinesOrAreToldOfEverySite) {
  const TileIndex index({Coloured("SEED", "")});
  ResultWatch watch(Layout::kRotated, -1, 0, 2, index);
  ResultWatch same(Layout::kRotated, -1, 0, 5, index);
  ResultWatch other(Layout::kRotated, 7, 3, 2, index);
  Recorder every(watch);
  struct Case {
    const char* name;
    std::vector<GrowthObserver*> observers;
    ObservedSites sites;
  };
  const Case cases[] = {
      {"the watch alone", {&watch}, ObservedSites::Lines(-1, 0)},
      {"two on the same lines", {&watch, &same}, ObservedSites::Lines(-1, 0)},
      {"two on other lines", {&watch, &other}, ObservedSites::Every()},
      {"one of every site", {&watch, &every}, ObservedSites::Every()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GrowthObservers observers(c.observers);
    EXPECT_EQ(observers.Sites(), c.sites);
    EXPECT_TRUE(observers.Tells(-1, 5));
    EXPECT_EQ(observers.Tells(4, 5), c.sites.every);
  }
}

}  // namespace
}  // namespace brickweave
