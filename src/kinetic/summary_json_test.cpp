/*
 * Builds three tile sets by hand (a single kinetic point, a sweep of two and an abstract one),
 * formats them together and checks the parsed result. The sweep is a copy of the first set, so
 * what differs between those two comes from the layout alone.
 */
#include "kinetic/summary_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace brickweave {
namespace {

// The summary parses and holds the documented fields where the README says:
// a tile set's point at its top, a sweep's points under "sweep", intervals
// that are missing as null, each trial's figures with -trials.
TEST(KineticSummaryJson, HoldsTheDocumentedFields) {
  PointSummary point;
  point.gse = 10;
  point.gmc = 19;
  point.k = 1e6;
  point.trials = 1;
  // One hit of two makes the value exactly 0.5, so it can be compared without a tolerance below.
  point.right = WilsonInterval(1, 2);
  point.growthRate = MeanInterval({0.5});
  // Each entry is the value, then its right, wrong and not-reached counts: value 0 was right once,
  // value 1 was not reached once.
  point.values = {{0, 1, 0, 0}, {1, 0, 0, 1}};
  TrialFigures trial;
  trial.tiles = 40;
  trial.stop = KineticStop::kCallback;
  trial.values = {ValueOutcome::kRight, ValueOutcome::kNotReached};
  point.perTrial = {trial};
  TileSetSummary kinetic;
  kinetic.name = "rotated";
  kinetic.kinetic = true;
  kinetic.perTrial = true;
  kinetic.rngSeed = 5;
  kinetic.points = {point};
  kinetic.machine = {"reject in 3 steps", "accept in 5 steps"};
  // The copy is taken once the first set is complete; only the second point's gse then changes,
  // from 10 to 11, to show that the points keep their order.
  TileSetSummary sweep = kinetic;
  sweep.sweep = true;
  sweep.points.push_back(point);
  sweep.points.back().gse = 11;
  TileSetSummary abstract;
  abstract.name = "t.txt";
  abstract.points = {PointSummary{}};
  abstract.proofread = TileSetSummary::Proofread{"snaked", 12, 11};

  const auto json = nlohmann::json::parse(FormatSummaryJson({kinetic, sweep, abstract}));
  EXPECT_EQ(json["format"], 1);
  const auto& sets = json["tile_sets"];
  // Stops the test here on a wrong count, since the const lookups by index below need all three
  // sets to exist.
  ASSERT_EQ(sets.size(), 3u);
  const auto& one = sets[0];
  for (const char* key :
       {"name", "model", "params", "trials", "tiles", "events", "sim_time", "wall_seconds",
        "mismatches", "growth_rate", "right", "wrong", "not_reached", "values", "per_trial"}) {
    EXPECT_TRUE(one.contains(key)) << key;
  }
  EXPECT_EQ(one["model"], "kinetic");
  EXPECT_EQ(one["params"]["gmc"], 19.0);
  EXPECT_EQ(one["params"]["rng_seed"], 5);
  EXPECT_EQ(one["right"]["value"], 0.5);
  EXPECT_TRUE(one["growth_rate"]["low"].is_null());  // one trial: no interval
  EXPECT_EQ(one["values"][1]["machine"], "accept in 5 steps");
  EXPECT_EQ(one["values"][1]["not_reached"], 1);
  EXPECT_EQ(one["per_trial"][0]["stop"], "results_read");
  EXPECT_EQ(one["per_trial"][0]["values"][1], "not_reached");
  EXPECT_EQ(sets[1]["sweep"].size(), 2u);
  EXPECT_EQ(sets[1]["sweep"][1]["params"]["gse"], 11.0);
  // A sweep's figures sit inside its points, so none may appear beside "sweep".
  EXPECT_FALSE(sets[1].contains("trials"));
  EXPECT_EQ(sets[2]["model"], "abstract");
  EXPECT_EQ(sets[2]["params"]["temperature"], 2);
  EXPECT_TRUE(sets[2]["sim_time"].is_null());
  EXPECT_FALSE(sets[2].contains("per_trial"));
  EXPECT_FALSE(one.contains("proofread"));
  // Compares whole objects, so an extra key would fail too; the order of keys plays no part in
  // this JSON type.
  EXPECT_EQ(sets[2]["proofread"],
            nlohmann::json({{"variant", "snaked"}, {"blocks", 12}, {"blocks_decoded", 11}}));
}

}  // namespace
}  // namespace brickweave
