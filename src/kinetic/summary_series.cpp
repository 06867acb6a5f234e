/*
 * Reads a JSON summary back into the series of a sweep plot, and joins series from several
 * summaries. ReadSummarySeries checks the layout, turns each kinetic tile set into a series
 * through PointOf, and settles the names once it knows how many series there are. The helpers
 * report a bad layout as std::invalid_argument, which ReadSummarySeries turns into a Fatal naming
 * the source. JoinSeries then merges by name alone, so the names given here decide which runs
 * share a line.
 */
#include "kinetic/summary_series.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "support/fatal.h"

namespace brickweave {
namespace {

using Json = nlohmann::json;

constexpr const char* kNotASummary = "Error:  '%s' is no JSON summary of brickweave-sim: %s\n";
constexpr const char* kNoKineticRun = "Error:  '%s' holds no kinetic run\n";
constexpr const char* kNameForOne =
    "Error:  '%s' holds %s kinetic tile sets; a name given to it names one\n";

// A number of the summary, or a fault naming its key.
double NumberAt(const Json& object, const char* key) {
  const auto found = object.find(key);
  // A null counts as missing here; ReadInterval alone lets null stand for something, and only at
  // an interval's ends.
  if (found == object.end() || !found->is_number()) {
    throw std::invalid_argument(std::string("no number \"") + key + "\"");
  }
  return found->get<double>();
}

// {value, low, high}, a null end standing for the value.
void ReadInterval(const Json& point, const char* key, double& value, double& low, double& high) {
  const auto found = point.find(key);
  if (found == point.end() || !found->is_object()) {
    throw std::invalid_argument(std::string("no interval \"") + key + "\"");
  }
  value = NumberAt(*found, "value");
  // Captures value by reference, so value must be read first. With a value of 0.5 and null ends,
  // low and high both become 0.5.
  auto end = [&](const char* side) {
    const auto at = found->find(side);
    return at != found->end() && at->is_number() ? at->get<double>() : value;
  };
  low = end("low");
  high = end("high");
}

// Takes an element of a "sweep" or a whole tile set, since a single point's keys lie in the tile
// set's own object. The first check that fails gives the message, so a missing "wrong" is reported
// before a missing "growth_rate".
SweepPoint PointOf(const Json& point) {
  const auto params = point.find("params");
  if (params == point.end() || !params->is_object()) {
    throw std::invalid_argument("a point without \"params\"");
  }
  SweepPoint read;
  read.gse = NumberAt(*params, "gse");
  read.gmc = NumberAt(*params, "gmc");
  const double trials = NumberAt(point, "trials");
  // Must come before the cast: converting a negative double to an unsigned integer is undefined.
  if (trials < 0) throw std::invalid_argument("a negative \"trials\"");
  read.trials = static_cast<std::uint64_t>(trials);
  ReadInterval(point, "wrong", read.wrong, read.wrongLow, read.wrongHigh);
  // A growth rate is null where the abstract model wrote the point.
  const auto rate = point.find("growth_rate");
  if (rate == point.end() || rate->is_null()) {
    throw std::invalid_argument("a kinetic point without \"growth_rate\"");
  }
  ReadInterval(point, "growth_rate", read.rate, read.rateLow, read.rateHigh);
  return read;
}

}  // namespace

std::string VariantSeriesName(const std::string& variant) {
  if (variant.empty()) return "plain";
  if (variant == "2") return "2\u00d72";
  if (variant == "3") return "3\u00d73";
  if (variant == "snaked") return "snaked 2\u00d72";
  return variant;
}

std::vector<SweepSeries> ReadSummarySeries(const std::string& source, const std::string& text,
                                           const std::string& name) {
  std::vector<SweepSeries> series;
  // Runs parallel to series: both grow at the end of the same loop turn, so index i means the same
  // tile set in each.
  std::vector<std::string> tileSetNames;
  try {
    const Json summary = Json::parse(text);
    // The checks are in this order because a const lookup of a key that is absent is undefined.
    if (!summary.is_object() || !summary.contains("format") || summary["format"] != 1) {
      throw std::invalid_argument("not of format 1");
    }
    const auto tileSets = summary.find("tile_sets");
    if (tileSets == summary.end() || !tileSets->is_array()) {
      throw std::invalid_argument("no \"tile_sets\"");
    }
    for (const Json& tileSet : *tileSets) {
      if (!tileSet.is_object()) throw std::invalid_argument("a tile set that is no object");
      // A tile set without a "model" is passed over like an abstract one.
      if (tileSet.value("model", "") != "kinetic") continue;
      SweepSeries line;
      const auto proofread = tileSet.find("proofread");
      line.name = VariantSeriesName(proofread != tileSet.end() && proofread->is_object()
                                        ? proofread->value("variant", "")
                                        : "");
      const auto sweep = tileSet.find("sweep");
      if (sweep != tileSet.end()) {
        if (!sweep->is_array()) throw std::invalid_argument("a \"sweep\" that is no array");
        for (const Json& point : *sweep) line.points.push_back(PointOf(point));
      } else {
        line.points.push_back(PointOf(tileSet));
      }
      tileSetNames.push_back(tileSet.value("name", ""));
      series.push_back(std::move(line));
    }
  } catch (const Json::exception& fault) {
    throw Fatal(Format(kNotASummary, source, fault.what()));
  } catch (const std::invalid_argument& fault) {
    throw Fatal(Format(kNotASummary, source, fault.what()));
  }
  // Tested after the loop, so a well-formed summary of abstract runs gets its own message.
  if (series.empty()) throw Fatal(Format(kNoKineticRun, source));
  if (!name.empty()) {
    if (series.size() != 1) throw Fatal(Format(kNameForOne, source, std::to_string(series.size())));
    series[0].name = name;
  } else if (series.size() > 1) {
    for (std::size_t i = 0; i < series.size(); ++i) {
      // The variant alone may not tell the layouts of one file apart, so "2×2" becomes "rotated,
      // 2×2".
      series[i].name = tileSetNames[i] + ", " + series[i].name;
    }
  }
  return series;
}

void JoinSeries(std::vector<SweepSeries>& into, std::vector<SweepSeries> more) {
  for (SweepSeries& line : more) {
    // Searched afresh for each line, because push_back may invalidate iterators and because two
    // lines of one name within more must join as well.
    auto same = std::find_if(into.begin(), into.end(),
                             [&](const SweepSeries& there) { return there.name == line.name; });
    if (same == into.end()) {
      into.push_back(std::move(line));
    } else {
      // Points are appended, not sorted: a line at Gse 8 joined by 10 and 9 reads 8, 10, 9.
      same->points.insert(same->points.end(), line.points.begin(), line.points.end());
    }
  }
}

}  // namespace brickweave
