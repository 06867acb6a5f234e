/*
 * Turns what a run found into one JSON text, indented by two spaces and ended by a newline.
 * FormatSummaryJson makes an object per tile set and has PointJson write the figures of a point,
 * which either become the tile set's own keys or, for a sweep, one element of an array. The
 * ordered JSON type keeps keys as they are first assigned, so the order of statements here is the
 * order in the output. ReadSummarySeries reads the same keys back, so renaming one here means
 * changing it there too.
 */
#include "kinetic/summary_json.h"

#include <nlohmann/json.hpp>

namespace brickweave {
namespace {

using Json = nlohmann::ordered_json;

// The summary's layout; a change that a reader would notice raises it.
constexpr int kFormat = 1;

// The switch has no default, so a compiler that checks enum switches can report an outcome added
// later; the empty string is left for a value outside those listed.
const char* OutcomeName(ValueOutcome outcome) {
  switch (outcome) {
    case ValueOutcome::kRight:
      return "right";
    case ValueOutcome::kWrong:
      return "wrong";
    case ValueOutcome::kNotReached:
      return "not_reached";
  }
  return "";
}

const char* StopName(KineticStop stop) {
  switch (stop) {
    case KineticStop::kTime:
      return "time";
    case KineticStop::kEvents:
      return "events";
    case KineticStop::kTiles:
      return "tiles";
    case KineticStop::kWallClock:
      return "wall_clock";
    case KineticStop::kCallback:
      // The callback that RunKineticPoint installs looks at the result sites, hence this name for
      // a stop it asks for.
      return "results_read";
    case KineticStop::kNoEvent:
      return "no_event";
  }
  return "";
}

Json IntervalJson(const Interval& interval) {
  Json json = Json::object();
  json["value"] = interval.value;
  // The flag decides, not the numbers: MeanInterval of the one sample 0.5 sets both ends to 0.5
  // but leaves the flag off, and both are written as null. Each arm is wrapped in Json because the
  // two need a common type.
  json["low"] = interval.interval ? Json(interval.low) : Json(nullptr);
  json["high"] = interval.interval ? Json(interval.high) : Json(nullptr);
  return json;
}

Json PointJson(const TileSetSummary& tileSet, const PointSummary& point) {
  Json json = Json::object();
  Json params = Json::object();
  // The keys depend on the model; PointOf needs "gse" and "gmc" of a kinetic point.
  if (tileSet.kinetic) {
    params["gse"] = point.gse;
    params["gmc"] = point.gmc;
    params["k"] = point.k;
    params["fission"] = point.fission;
    params["hold_time"] = point.holdTime;
    params["rng_seed"] = tileSet.rngSeed;
  } else {
    params["temperature"] = tileSet.temperature;
  }
  json["params"] = params;
  json["trials"] = point.trials;
  json["tiles"] = point.tiles;
  json["events"] = point.events;
  json["sim_time"] = tileSet.kinetic ? Json(point.simTime) : Json(nullptr);
  json["wall_seconds"] = point.wallSeconds;
  json["mismatches"] = point.mismatches;
  json["growth_rate"] = tileSet.kinetic ? IntervalJson(point.growthRate) : Json(nullptr);
  json["right"] = IntervalJson(point.right);
  json["wrong"] = IntervalJson(point.wrong);
  json["not_reached"] = IntervalJson(point.notReached);
  Json values = Json::array();
  for (const ValueCounts& value : point.values) {
    Json entry = Json::object();
    entry["n"] = value.n;
    // The value is the index into the descriptions: with two of them, value 1 gets the second and
    // value 2 gets null.
    entry["machine"] =
        value.n < tileSet.machine.size() ? Json(tileSet.machine[value.n]) : Json(nullptr);
    entry["right"] = value.right;
    entry["wrong"] = value.wrong;
    entry["not_reached"] = value.notReached;
    values.push_back(std::move(entry));
  }
  json["values"] = std::move(values);
  if (tileSet.perTrial) {
    Json trials = Json::array();
    for (std::size_t t = 0; t < point.perTrial.size(); ++t) {
      const TrialFigures& trial = point.perTrial[t];
      Json entry = Json::object();
      entry["trial"] = t;
      entry["tiles"] = trial.tiles;
      entry["events"] = trial.events;
      entry["sim_time"] = trial.simTime;
      entry["growth_rate"] = trial.growthRate;
      entry["mismatches"] = trial.mismatches;
      entry["stop"] = StopName(trial.stop);
      entry["right"] = trial.right;
      entry["wrong"] = trial.wrong;
      entry["not_reached"] = trial.notReached;
      Json outcomes = Json::array();
      // Outcomes are written by position, so the element at index n belongs to value n.
      for (const ValueOutcome outcome : trial.values) outcomes.push_back(OutcomeName(outcome));
      entry["values"] = std::move(outcomes);
      trials.push_back(std::move(entry));
    }
    json["per_trial"] = std::move(trials);
  }
  return json;
}

}  // namespace

std::string FormatSummaryJson(const std::vector<TileSetSummary>& tileSets) {
  Json root = Json::object();
  root["format"] = kFormat;
  Json sets = Json::array();
  for (const TileSetSummary& tileSet : tileSets) {
    Json json = Json::object();
    json["name"] = tileSet.name;
    json["model"] = tileSet.kinetic ? "kinetic" : "abstract";
    if (tileSet.sweep) {
      Json points = Json::array();
      for (const PointSummary& point : tileSet.points) points.push_back(PointJson(tileSet, point));
      json["sweep"] = std::move(points);
    } else if (!tileSet.points.empty()) {
      // Merges the point's keys in after "name" and "model". A tile set without points keeps just
      // those two, and "proofread" if it has one.
      json.update(PointJson(tileSet, tileSet.points.front()));
    }
    if (tileSet.proofread) {
      Json proofread = Json::object();
      proofread["variant"] = tileSet.proofread->variant;
      proofread["blocks"] = tileSet.proofread->blocks;
      proofread["blocks_decoded"] = tileSet.proofread->blocksDecoded;
      json["proofread"] = std::move(proofread);
    }
    sets.push_back(std::move(json));
  }
  root["tile_sets"] = std::move(sets);
  // Names come from files and may hold any bytes: those that are not UTF-8
  // are replaced rather than refused.
  return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace brickweave
