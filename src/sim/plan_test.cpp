#include "sim/plan.h"

#include <gtest/gtest.h>

#include <sstream>

#include "sim/tile_sets.h"

namespace brickweave {
namespace {

const std::string kExamples = BRICKWEAVE_EXAMPLES_DIR;

std::vector<std::string> NamesOf(const std::vector<PlannedTileSet>& plan) {
  std::vector<std::string> names;
  for (const PlannedTileSet& planned : plan) names.push_back(planned.name);
  return names;
}

// The tile sets a run grows: the file, every layout of -tm, or the one that
// -layout names.
TEST(PlanTest, TheFileElseEveryLayoutOrTheOneNamed) {
  struct Case {
    const char* name;
    SimOptions options;
    std::vector<std::string> names;
  };
  SimOptions file;
  file.tileSetFile = "t.txt";
  file.definitionFile = "m.tm";
  SimOptions machine;
  machine.definitionFile = "m.tm";
  SimOptions one = machine;
  one.layout = "quadopt";
  const Case cases[] = {
      {"a tile set file, with -tm beside it", file, {"t.txt"}},
      {"-tm alone", machine, {"rotated", "norotate", "quadopt"}},
      {"-tm with -layout", one, {"quadopt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PlannedTileSet> plan = PlanTileSets(c.options);
    EXPECT_EQ(NamesOf(plan), c.names);
    for (const PlannedTileSet& planned : plan) {
      EXPECT_EQ(planned.FromFile(), !c.options.tileSetFile.empty());
      if (!planned.FromFile()) {
        EXPECT_EQ(planned.layout.Name(), planned.name);
      }
    }
  }
}

// The tile sets made are those of the plan, in its order and by its names,
// which the outputs of each tile set are named and found by.
TEST(PlanTest, TheTileSetsMadeAreThePlans) {
  SimOptions options;
  options.definitionFile = kExamples + "/odd.tm";
  options.values = 2;
  for (const char* layout : {"", "norotate"}) {
    SCOPED_TRACE(layout);
    options.layout = layout;
    std::ostringstream warnings;
    const MachineRuns machine = RunTheMachine(warnings, warnings, options);
    const std::vector<TileSetJob> jobs = TileSetsToGrow(warnings, options, machine);
    const std::vector<PlannedTileSet> plan = PlanTileSets(options);
    ASSERT_EQ(jobs.size(), plan.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      EXPECT_EQ(jobs[i].name, plan[i].name);
      EXPECT_EQ(Layout::OfSeed(jobs[i].seed.x, jobs[i].seed.y), plan[i].layout);
    }
  }
}

}  // namespace
}  // namespace brickweave
