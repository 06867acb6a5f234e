// The answers of a tile set's values read from the real xgrow's final boards
// at the sites where brickweave-sim -kinetic reads them, and our own trials'
// figures from a -json summary, in one form, for proofread_kinetic.sh.
//
//   xgrow_readings limit OURS.txt TILES.tiles
//       the largest flake of our trials by default (twice the abstract
//       assembly's tiles, at most 3/4 of the board's cells), as xgrow's
//       smax counts it: the tiles besides the seed
//   xgrow_readings ours SUMMARY.json
//       our point's fractions, then twice the median of our trials'
//       simulated seconds, where xgrow's trials stop (the slowest of ours
//       take many times the others' time, and xgrow's events cost far more
//       than ours)
//   xgrow_readings read OURS.txt TILES.tiles LAYOUT K CSV ARRAY...
//       xgrow's fractions over the boards ARRAY... (xgrow arrayfiles)
//
// OURS.txt is brickweave-sim's -board of the abstract growth (of the blocks,
// with -proofread), TILES.tiles its xgrow export, LAYOUT rotated or norotate
// (where the plain results lie: (n, 0) or (0, -n)), K the block's side (1
// plain), CSV the -csv table whose "machine" column holds the answers. A
// value is read from the sub-tile of its result block that the most bond
// strength holds in OURS.txt, as -kinetic reads it: right when the tile there
// shows the machine's answer colour, wrong when it shows another or none,
// not reached when the cell is empty. A fractions line:
//   right R LOW HIGH wrong W LOW HIGH not_reached N LOW HIGH readings M
// with 95 % Wilson intervals over the effective readings (the readings of one
// flake are not independent), as -kinetic gives them. Exits 2 on a bad input.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "kinetic/trial_summary.h"
#include "kinetic/xgrow_system.h"
#include "peer_files.h"

[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "xgrow_readings: " << message << "\n";
  std::exit(2);
}

namespace {

using peer_files::Grid;
using peer_files::ReadAll;
using peer_files::ReadMachineAnswers;
using peer_files::ReadRows;
using peer_files::ReadXgrowArray;

// brickweave-sim's -board: "# ROWS COLS X0 Y0", then a row per line from the
// north, row r and column c standing at (X0 + c, Y0 - r).
struct OurBoard {
  Grid grid;
  std::int64_t x0 = 0;
  std::int64_t y0 = 0;
  std::uint32_t At(std::int64_t x, std::int64_t y) const {
    const std::int64_t row = y0 - y, column = x - x0;
    if (row < 0 || column < 0 || row >= static_cast<std::int64_t>(grid.size()) ||
        column >= static_cast<std::int64_t>(grid[row].size())) {
      return 0;
    }
    return grid[row][column];
  }
  std::uint64_t Tiles() const {
    std::uint64_t tiles = 0;
    for (const auto& row : grid) {
      for (std::uint32_t cell : row) tiles += cell != 0;
    }
    return tiles;
  }
};

OurBoard ReadOurBoard(const std::string& path) {
  OurBoard board;
  board.grid = ReadRows(path, &board.x0, &board.y0);
  return board;
}

// The export's tiles as xgrow grows them, with each tile's colour by number
// ("{N E S W}(#rrggbb) % NAME") and where our (0, 0) lies on xgrow's board.
struct Export {
  brickweave::KineticSystem system;
  std::vector<std::string> colours{""};
  std::int64_t originRow = 0;
  std::int64_t originColumn = 0;
};

Export ReadExport(const std::string& path) {
  Export read;
  std::ifstream in(path, std::ios::binary);
  try {
    read.system = brickweave::ReadXgrowSystem(path, in).system;
  } catch (const std::invalid_argument& fault) {
    Fail(fault.what());
  }
  std::istringstream lines(ReadAll(path));
  bool inTiles = false;
  bool origin = false;
  for (std::string line; std::getline(lines, line);) {
    long long row = 0, column = 0;
    if (std::sscanf(line.c_str(), "%% brickweave-sim's (x, y) is row %lld - y, column %lld + x.",
                    &row, &column) == 2) {
      read.originRow = row;
      read.originColumn = column;
      origin = true;
    } else if (line == "tile edges={") {
      inTiles = true;
    } else if (inTiles && line.starts_with("}")) {
      inTiles = false;
    } else if (inTiles) {
      const std::size_t open = line.find("}(");
      read.colours.push_back(
          open == std::string::npos ? "" : line.substr(open + 2, line.find(')', open) - open - 2));
    }
  }
  if (!origin) Fail(path + " does not say where brickweave-sim's (0, 0) lies");
  return read;
}

// The strength that holds two facing sides: their own type's strength when
// they are one type, and the join g(a, b) between them (which the export lists
// both ways, and which xgrow takes once).
double Bond(const brickweave::KineticSystem& system, std::uint32_t a, std::uint32_t b) {
  if (a == 0 || b == 0) return 0;
  double bond = a == b ? system.strengths[a] : 0;
  for (const brickweave::KineticJoin& join : system.joins) {
    if ((join.a == a && join.b == b) || (join.a == b && join.b == a)) return bond + join.strength;
  }
  return bond;
}

// Where value n is read: the sub-tile of its result block (south-west corner
// at the plain result place times k) that the most bond strength holds in our
// assembly, the first in rows from the south, west to east, among equals.
void SiteOf(const OurBoard& ours, const brickweave::KineticSystem& system, std::int64_t k,
            std::int64_t x, std::int64_t y, std::int64_t& siteX, std::int64_t& siteY) {
  constexpr std::int64_t kStepX[4] = {0, 1, 0, -1};
  constexpr std::int64_t kStepY[4] = {1, 0, -1, 0};
  double best = -1;
  siteX = x;
  siteY = y;
  for (std::int64_t j = 0; j < k; ++j) {
    for (std::int64_t i = 0; i < k; ++i) {
      const std::uint32_t cell = ours.At(x + i, y + j);
      if (cell == 0 || cell > system.tiles.size()) continue;
      double held = 0;
      for (int side = 0; side < 4; ++side) {
        const std::uint32_t next = ours.At(x + i + kStepX[side], y + j + kStepY[side]);
        if (next == 0 || next > system.tiles.size()) continue;
        held += Bond(system, system.tiles[cell - 1].edges[side],
                     system.tiles[next - 1].edges[(side + 2) % 4]);
      }
      if (held > best) {
        best = held;
        siteX = x + i;
        siteY = y + j;
      }
    }
  }
}

void PrintFraction(const char* name, const brickweave::Interval& interval) {
  std::printf("%s %.6g %.6g %.6g ", name, interval.value, interval.low, interval.high);
}

int Limit(char** argv) {
  const OurBoard ours = ReadOurBoard(argv[2]);
  const Export exported = ReadExport(argv[3]);
  const std::uint64_t cells =
      static_cast<std::uint64_t>(exported.system.size * exported.system.size);
  std::uint64_t limit = 2 * ours.Tiles();
  if (limit > cells / 4 * 3) limit = cells / 4 * 3;
  std::printf("%llu\n", static_cast<unsigned long long>(limit - 1));
  return 0;
}

int Ours(char** argv) {
  const auto json = nlohmann::json::parse(ReadAll(argv[2]), nullptr, false);
  if (json.is_discarded() || !json.contains("tile_sets") || json["tile_sets"].empty()) {
    Fail(std::string(argv[2]) + " is no JSON summary");
  }
  const auto& point = json["tile_sets"][0];
  auto fraction = [&](const char* key) {
    const auto& part = point.at(key);
    const double value = part.at("value").get<double>();
    return brickweave::Interval{value,
                                part.at("low").is_number() ? part["low"].get<double>() : value,
                                part.at("high").is_number() ? part["high"].get<double>() : value,
                                part.at("low").is_number()};
  };
  std::vector<double> times;
  std::uint64_t readings = 0;
  for (const auto& trial : point.at("per_trial")) {
    times.push_back(trial.at("sim_time").get<double>());
    readings += trial.at("values").size();
  }
  if (times.empty()) Fail(std::string(argv[2]) + " has no trials");
  std::sort(times.begin(), times.end());
  const std::size_t half = times.size() / 2;
  const double median = times.size() % 2 == 1 ? times[half] : (times[half - 1] + times[half]) / 2;
  const double stopTime = 2 * median;
  PrintFraction("right", fraction("right"));
  PrintFraction("wrong", fraction("wrong"));
  PrintFraction("not_reached", fraction("not_reached"));
  std::printf("readings %llu stop_time %.9g\n", static_cast<unsigned long long>(readings),
              stopTime);
  return 0;
}

int Read(int argc, char** argv) {
  const OurBoard ours = ReadOurBoard(argv[2]);
  const Export exported = ReadExport(argv[3]);
  const std::string layout = argv[4];
  const std::int64_t k = std::stoll(argv[5]);
  const std::vector<std::string> machine = ReadMachineAnswers(argv[6]);
  if (layout != "rotated" && layout != "norotate") Fail("no result places known for " + layout);
  struct Site {
    std::int64_t row = 0;
    std::int64_t column = 0;
  };
  std::vector<Site> sites;
  for (std::size_t n = 0; n < machine.size(); ++n) {
    const auto v = static_cast<std::int64_t>(n);
    std::int64_t x = 0, y = 0;
    SiteOf(ours, exported.system, k, layout == "rotated" ? v * k : 0,
           layout == "rotated" ? 0 : -v * k, x, y);
    sites.push_back({exported.originRow - y, exported.originColumn + x});
  }
  std::vector<std::uint64_t> right, wrong, notReached;
  for (int a = 7; a < argc; ++a) {
    const Grid board = ReadXgrowArray(argv[a]);
    std::uint64_t r = 0, w = 0, u = 0;
    for (std::size_t n = 0; n < sites.size(); ++n) {
      const Site& site = sites[n];
      std::uint32_t tile = 0;
      if (site.row >= 0 && site.row < static_cast<std::int64_t>(board.size()) && site.column >= 0 &&
          site.column < static_cast<std::int64_t>(board[site.row].size())) {
        tile = board[site.row][site.column];
      }
      const bool expected = machine[n] == "accept" || machine[n] == "reject";
      if (tile == 0 || !expected) {
        ++u;
        continue;
      }
      const std::string colour = tile < exported.colours.size() ? exported.colours[tile] : "";
      const std::string shown = colour == "#ff0000"   ? "accept"
                                : colour == "#646464" ? "reject"
                                                      : "other";
      ++(shown == machine[n] ? r : w);
    }
    right.push_back(r);
    wrong.push_back(w);
    notReached.push_back(u);
  }
  const std::uint64_t values = sites.size();
  PrintFraction("right", brickweave::TrialsWilsonInterval(right, values));
  PrintFraction("wrong", brickweave::TrialsWilsonInterval(wrong, values));
  PrintFraction("not_reached", brickweave::TrialsWilsonInterval(notReached, values));
  std::printf("readings %llu\n", static_cast<unsigned long long>(values * right.size()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "limit" && argc == 4) return Limit(argv);
  if (mode == "ours" && argc == 3) return Ours(argv);
  if (mode == "read" && argc >= 8) return Read(argc, argv);
  Fail("usage: limit OURS TILES | ours SUMMARY | read OURS TILES LAYOUT K CSV ARRAY...");
}
