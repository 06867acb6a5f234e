#include "kinetic/ktam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <queue>
#include <stdexcept>

#include "kinetic/random.h"
#include "kinetic/trials.h"

namespace brickweave {
namespace {

// A seed whose east side carries binding type 1, and one tile type that
// sticks to it by its west side; with `chain` the tile's east side carries
// type 1 as well, so that tiles line up eastwards one bond each.
KineticSystem OneBondSystem(bool chain, double strength) {
  KineticSystem system;
  system.strengths = {0, strength};
  system.tiles.push_back({{0, 1, 0, 0}, 0});                // the seed, never in solution
  system.tiles.push_back({{0, chain ? 1u : 0u, 0, 1}, 1});  // the tile that grows
  system.size = chain ? 256 : 4;
  system.seedRow = 1;
  system.seedColumn = 1;
  system.seedTile = 1;
  system.k = 1;
  system.gmc = 0;  // attachment at rate 1 per site
  return system;
}

double Mean(const std::vector<double>& values) {
  double sum = 0;
  for (double v : values) sum += v;
  return sum / static_cast<double>(values.size());
}

// One site, one tile: occupied with probability a/(a+d) (1 - e^-(a+d)T) at
// time T, a = k e^-Gmc, d = k e^-Gse, whatever the number of threads.
TEST(KineticModel, OneTileReachesItsAttachDetachEquilibrium) {
  struct Case {
    const char* name;
    double gse;
    double stoichiometry;
    double time;
  };
  const Case cases[] = {
      {"d = a / 2", std::log(2.0), 1, 0.7},
      {"d = a, stoichiometry 2", 0, 2, 0.4},
      {"long after", std::log(2.0), 1, 20},
  };
  constexpr std::size_t kTrials = 20000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KineticSystem system = OneBondSystem(false, 1);
    system.gse = c.gse;
    system.tiles[1].stoichiometry = c.stoichiometry;
    KineticOptions options;
    options.untilTime = c.time;
    options.rngSeed = 7;
    std::vector<KineticResult> runs = RunKineticTrials(system, options, kTrials, 0, false);
    double a = c.stoichiometry, d = std::exp(-c.gse);
    double expected = a / (a + d) * (1 - std::exp(-(a + d) * c.time));
    std::vector<double> occupied;
    for (const KineticResult& run : runs) {
      EXPECT_EQ(run.time, c.time);
      EXPECT_EQ(run.stop, KineticStop::kTime);
      occupied.push_back(static_cast<double>(run.tiles - 1));
    }
    double standardError = std::sqrt(expected * (1 - expected) / kTrials);
    EXPECT_NEAR(Mean(occupied), expected, 4 * standardError);
  }
}

// A chain whose end tile is held by `bonds` bonds of strength 1 (or by one
// of strength 2): it grows at a - d per second, a = k e^-Gmc, d = k e^(-b
// Gse), its inner tiles held by two ends and their removal refused. From
// length 0, where only growth is possible, the walk spends 1/(1 - d/a)
// visits of 1/a each there, which adds d/(a - d) to its mean length.
TEST(KineticModel, ChainGrowsAtTheAnalyticRate) {
  struct Case {
    const char* name;
    double strength;
    double gse;
  };
  const Case cases[] = {
      {"held by one bond", 1, std::log(2.0)},
      {"held by a bond of strength 2", 2, std::log(2.0) / 2},
  };
  constexpr std::size_t kTrials = 2000;
  constexpr double kTime = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KineticSystem system = OneBondSystem(true, c.strength);
    system.gse = c.gse;
    KineticOptions options;
    options.untilTime = kTime;
    options.rngSeed = 11;
    std::vector<KineticResult> runs = RunKineticTrials(system, options, kTrials, 0, true);
    const double a = 1, d = 0.5;
    std::vector<double> length;
    for (const KineticResult& run : runs) {
      length.push_back(static_cast<double>(run.tiles - 1));
      // Only the row of the seed holds tiles, and nothing mismatches.
      std::uint64_t inRow = 0;
      for (std::int64_t column = 0; column < run.size; ++column) {
        inRow += run.board[static_cast<std::size_t>(run.size + column)] != 0;
      }
      EXPECT_EQ(inRow, run.tiles);
      EXPECT_EQ(run.mismatches, 0u);
    }
    double expected = (a - d) * kTime + d / (a - d);
    double standardError = std::sqrt((a + d) * kTime / kTrials);
    EXPECT_NEAR(Mean(length), expected, 4 * standardError);
  }
}

// A small two-dimensional set with mismatches: every tile stays joined to
// the seed by bonds, with fission off (refused) or on (parts dropped), and
// the figures agree with the board.
TEST(KineticModel, FlakeStaysJoinedToItsSeed) {
  KineticSystem system;
  // Sierpinski's rule, two input sides (south and east), 1 and 2 as glue
  // values, 3 the strength-2 border.
  system.strengths = {0, 1, 1, 2};
  system.tiles = {
      {{3, 0, 0, 3}, 0},  // corner seed
      {{3, 0, 3, 1}, 1},  // east border, growing north
      {{1, 3, 0, 3}, 1},  // south border, growing west
      {{1, 1, 1, 1}, 1},  // 0 + 0 = 0
      {{2, 2, 1, 2}, 1},  // 0 + 1 = 1 (north and west carry the result)
      {{2, 2, 2, 1}, 1}, {{1, 1, 2, 2}, 1},
  };
  system.size = 32;
  system.seedRow = 30;
  system.seedColumn = 30;
  system.gmc = 7.5;
  system.gse = 4;
  for (bool fission : {false, true}) {
    SCOPED_TRACE(fission ? "fission on" : "fission off");
    system.fission = fission;
    KineticOptions options;
    options.untilEvents = 200000;
    options.rngSeed = 3;
    KineticResult run = GrowKinetic(system, options);
    EXPECT_EQ(run.events, options.untilEvents);
    EXPECT_GT(run.tiles, 20u);
    if (fission) {
      EXPECT_EQ(run.refused, 0u);
    } else {
      EXPECT_GT(run.refused, 0u);
      EXPECT_EQ(run.fissions, 0u);
    }
    EXPECT_EQ(run.events, run.attachments + run.detachments + 2 * run.refused + run.dropped);
    // The tiles reachable from the seed by bonds are all the tiles.
    auto bond = [&](std::uint32_t a, std::uint32_t b) {
      return a == b && a != 0 ? system.strengths[a] : 0;
    };
    const std::int64_t n = run.size;
    auto at = [&](std::int64_t r, std::int64_t c) -> std::uint32_t {
      return r < 0 || c < 0 || r >= n || c >= n ? 0
                                                : run.board[static_cast<std::size_t>(r * n + c)];
    };
    std::vector<bool> seen(static_cast<std::size_t>(n * n));
    std::queue<std::pair<std::int64_t, std::int64_t>> queue;
    queue.push({system.seedRow, system.seedColumn});
    seen[static_cast<std::size_t>(system.seedRow * n + system.seedColumn)] = true;
    std::uint64_t reached = 0, mismatches = 0, placed = 0;
    const int dr[] = {-1, 0, 1, 0}, dc[] = {0, 1, 0, -1};
    while (!queue.empty()) {
      auto [r, c] = queue.front();
      queue.pop();
      ++reached;
      for (int side = 0; side < 4; ++side) {
        std::uint32_t other = at(r + dr[side], c + dc[side]);
        if (other == 0) continue;
        std::uint32_t mine = system.tiles[at(r, c) - 1].edges[side];
        std::uint32_t theirs = system.tiles[other - 1].edges[side ^ 2];
        std::size_t index = static_cast<std::size_t>((r + dr[side]) * n + c + dc[side]);
        if (bond(mine, theirs) > 0 && !seen[index]) {
          seen[index] = true;
          queue.push({r + dr[side], c + dc[side]});
        }
      }
    }
    for (std::int64_t r = 0; r < n; ++r) {
      for (std::int64_t c = 0; c < n; ++c) {
        if (at(r, c) == 0) continue;
        ++placed;
        for (int side : {1, 2}) {  // each pair once: east and south
          std::uint32_t other = at(r + dr[side], c + dc[side]);
          if (other == 0) continue;
          std::uint32_t mine = system.tiles[at(r, c) - 1].edges[side];
          std::uint32_t theirs = system.tiles[other - 1].edges[side ^ 2];
          mismatches += mine != theirs && mine != 0 && theirs != 0;
        }
      }
    }
    EXPECT_EQ(placed, run.tiles);
    EXPECT_EQ(reached, run.tiles);
    EXPECT_EQ(mismatches, run.mismatches);
  }
}

// The model as the head of ktam.cpp states it, run plainly: every cell's
// rate worked out anew at every event, the flake searched from the seed at
// every detachment. Slow, and the reference for the engine's classes, its
// tiles that wait aside and its thinning. Returns tiles and mismatches at
// `time`. No joins: two sides bond by their type's own strength.
std::pair<double, double> PlainRun(const KineticSystem& system, double time, std::uint64_t seed) {
  const std::int64_t n = system.size;
  std::vector<std::uint32_t> board(static_cast<std::size_t>(n * n), 0);
  auto at = [&](std::int64_t r, std::int64_t c) -> std::uint32_t {
    return r < 0 || c < 0 || r >= n || c >= n ? 0 : board[static_cast<std::size_t>(r * n + c)];
  };
  const int dr[] = {-1, 0, 1, 0}, dc[] = {0, 1, 0, -1};
  auto bond = [&](std::uint32_t tile, int side, std::uint32_t other) {
    if (tile == 0 || other == 0) return 0.0;
    std::uint32_t a = system.tiles[tile - 1].edges[side];
    std::uint32_t b = system.tiles[other - 1].edges[side ^ 2];
    return a == b && a != 0 ? system.strengths[a] : 0.0;
  };
  auto bonds = [&](std::int64_t r, std::int64_t c, std::uint32_t tile) {
    double sum = 0;
    for (int side = 0; side < 4; ++side) sum += bond(tile, side, at(r + dr[side], c + dc[side]));
    return sum;
  };
  // The tiles that bonds join to the seed.
  auto reached = [&] {
    std::vector<bool> seen(board.size());
    std::vector<std::pair<std::int64_t, std::int64_t>> stack = {
        {system.seedRow, system.seedColumn}};
    seen[static_cast<std::size_t>(system.seedRow * n + system.seedColumn)] = true;
    while (!stack.empty()) {
      auto [r, c] = stack.back();
      stack.pop_back();
      for (int side = 0; side < 4; ++side) {
        std::int64_t r2 = r + dr[side], c2 = c + dc[side];
        if (bond(at(r, c), side, at(r2, c2)) <= 0 || seen[static_cast<std::size_t>(r2 * n + c2)]) {
          continue;
        }
        seen[static_cast<std::size_t>(r2 * n + c2)] = true;
        stack.push_back({r2, c2});
      }
    }
    return seen;
  };
  const std::size_t seedAt = static_cast<std::size_t>(system.seedRow * n + system.seedColumn);
  board[seedAt] = system.seedTile;
  Random random(seed);
  std::vector<double> rate(board.size());
  double now = 0;
  while (true) {
    double total = 0;
    for (std::int64_t r = 0; r < n; ++r) {
      for (std::int64_t c = 0; c < n; ++c) {
        const std::size_t i = static_cast<std::size_t>(r * n + c);
        if (board[i] != 0) {
          rate[i] = i == seedAt ? 0 : system.k * std::exp(-system.gse * bonds(r, c, board[i]));
        } else {
          double weight = 0;
          for (std::uint32_t t = 1; t <= system.tiles.size(); ++t) {
            if (bonds(r, c, t) > 0) weight += system.tiles[t - 1].stoichiometry;
          }
          rate[i] = system.k * std::exp(-system.gmc) * weight;
        }
        total += rate[i];
      }
    }
    now += -std::log(1 - random.Uniform()) / total;
    if (now > time) break;
    double pick = random.Uniform() * total;
    std::size_t i = 0;
    while (i + 1 < rate.size() && pick >= rate[i]) pick -= rate[i++];
    const std::int64_t r = static_cast<std::int64_t>(i) / n, c = static_cast<std::int64_t>(i) % n;
    if (board[i] == 0) {
      double weight = 0;
      for (std::uint32_t t = 1; t <= system.tiles.size(); ++t) {
        if (bonds(r, c, t) > 0) weight += system.tiles[t - 1].stoichiometry;
      }
      double draw = random.Uniform() * weight;
      for (std::uint32_t t = 1; t <= system.tiles.size(); ++t) {
        if (bonds(r, c, t) <= 0) continue;
        board[i] = t;
        draw -= system.tiles[t - 1].stoichiometry;
        if (draw < 0) break;
      }
      continue;
    }
    const std::uint32_t tile = board[i];
    board[i] = 0;
    std::vector<bool> seen = reached();
    for (std::size_t j = 0; j < board.size(); ++j) {
      if (board[j] == 0 || seen[j]) continue;
      if (!system.fission) {
        board[i] = tile;  // refused: it would split the flake
        break;
      }
      board[j] = 0;
    }
  }
  double tiles = 0, mismatches = 0;
  for (std::int64_t r = 0; r < n; ++r) {
    for (std::int64_t c = 0; c < n; ++c) {
      if (at(r, c) == 0) continue;
      ++tiles;
      for (int side : {1, 2}) {
        std::uint32_t other = at(r + dr[side], c + dc[side]);
        if (other == 0) continue;
        std::uint32_t a = system.tiles[at(r, c) - 1].edges[side];
        std::uint32_t b = system.tiles[other - 1].edges[side ^ 2];
        mismatches += a != b && a != 0 && b != 0;
      }
    }
  }
  return {tiles, mismatches};
}

// The engine against the plain run on a small flake that grows by both
// kinds of attachment, makes mismatches and holds many tiles by one bond at
// once, with fission off and on: the mean tiles and mismatches at a fixed
// time agree by Welch's t. A waiting tile committed too late, a bound or a
// thinning off, shows here first.
TEST(KineticModel, AgreesWithThePlainModelOnASmallFlake) {
  KineticSystem system;
  system.strengths = {0, 1, 1, 2};
  system.tiles = {
      {{3, 0, 0, 3}, 0}, {{3, 0, 3, 1}, 1}, {{1, 3, 0, 3}, 1},   {{1, 1, 1, 1}, 1},
      {{2, 2, 1, 2}, 1}, {{2, 2, 2, 1}, 2}, {{1, 1, 2, 2}, 0.5},
  };
  system.size = 9;
  system.seedRow = 7;
  system.seedColumn = 7;
  system.k = 1;
  system.gmc = 1.5;
  system.gse = 1.2;
  constexpr std::size_t kTrials = 3000;
  constexpr double kTime = 12;
  for (bool fission : {false, true}) {
    SCOPED_TRACE(fission ? "fission on" : "fission off");
    system.fission = fission;
    KineticOptions options;
    options.untilTime = kTime;
    options.rngSeed = 5;
    std::vector<KineticResult> runs = RunKineticTrials(system, options, kTrials, 0, false);
    std::vector<double> tiles, mismatches, plainTiles, plainMismatches;
    for (const KineticResult& run : runs) {
      tiles.push_back(static_cast<double>(run.tiles));
      mismatches.push_back(static_cast<double>(run.mismatches));
    }
    for (std::size_t trial = 0; trial < kTrials; ++trial) {
      auto [t, m] = PlainRun(system, kTime, 1000 + trial);
      plainTiles.push_back(t);
      plainMismatches.push_back(m);
    }
    auto welch = [](const std::vector<double>& a, const std::vector<double>& b) {
      auto variance = [](const std::vector<double>& v, double mean) {
        double sum = 0;
        for (double x : v) sum += (x - mean) * (x - mean);
        return sum / static_cast<double>(v.size() - 1);
      };
      double ma = Mean(a), mb = Mean(b);
      return (ma - mb) / std::sqrt(variance(a, ma) / static_cast<double>(a.size()) +
                                   variance(b, mb) / static_cast<double>(b.size()));
    };
    EXPECT_GT(Mean(plainTiles), 8);
    EXPECT_GT(Mean(plainMismatches), 0.3);
    EXPECT_LT(std::abs(welch(tiles, plainTiles)), 4) << Mean(tiles) << " " << Mean(plainTiles);
    EXPECT_LT(std::abs(welch(mismatches, plainMismatches)), 4)
        << Mean(mismatches) << " " << Mean(plainMismatches);
  }
}

TEST(KineticModel, StopsWhereAsked) {
  KineticSystem system = OneBondSystem(true, 1);
  system.gse = std::log(2.0);
  struct Case {
    const char* name;
    KineticOptions options;
    KineticStop stop;
  };
  std::vector<Case> cases(4);
  cases[0] = {"events", {}, KineticStop::kEvents};
  cases[0].options.untilEvents = 500;
  cases[1] = {"tiles", {}, KineticStop::kTiles};
  cases[1].options.untilTiles = 40;
  cases[2] = {"callback at 30 tiles", {}, KineticStop::kCallback};
  cases[2].options.callbackEvery = 1;
  cases[2].options.trackPlacement = true;
  cases[2].options.stopWhen = [](const KineticView& view) { return view.Tiles() >= 30; };
  cases[3] = {"time", {}, KineticStop::kTime};
  cases[3].options.untilTime = 12.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KineticResult run = GrowKinetic(system, c.options);
    EXPECT_EQ(run.stop, c.stop);
    if (c.options.untilEvents) {
      // The event that reaches 500: a refused detachment counts two.
      EXPECT_GE(run.events, 500u);
      EXPECT_LE(run.events, 501u);
    }
    if (c.options.untilTiles) {
      EXPECT_EQ(run.tiles, 40u);
    }
    if (c.options.stopWhen) {
      EXPECT_EQ(run.tiles, 30u);
    }
    if (c.options.untilTime > 0) {
      EXPECT_EQ(run.time, 12.5);
    }
  }
  // The seed alone, with nothing that sticks to it: no event at all.
  system.tiles[1].edges = {0, 0, 0, 0};
  KineticResult idle = GrowKinetic(system, {});
  EXPECT_EQ(idle.stop, KineticStop::kNoEvent);
  EXPECT_EQ(idle.events, 0u);
  EXPECT_EQ(idle.tiles, 1u);
}

TEST(KineticModel, PlacementTimesAreReadByTheCallback) {
  KineticSystem system = OneBondSystem(true, 1);
  system.gse = 5;
  KineticOptions options;
  options.trackPlacement = true;
  options.callbackEvery = 1;
  // Stops once the tile east of the seed has stayed 3 seconds.
  options.stopWhen = [&](const KineticView& view) {
    return view.Cell(1, 2) != 0 && view.Time() - view.PlacedAt(1, 2) >= 3;
  };
  KineticResult run = GrowKinetic(system, options);
  EXPECT_EQ(run.stop, KineticStop::kCallback);
  EXPECT_GE(run.time, 3);
}

TEST(KineticModel, RefusesSystemsItCannotGrow) {
  struct Case {
    const char* name;
    void (*change)(KineticSystem&);
  };
  const Case cases[] = {
      {"no tile", [](KineticSystem& s) { s.tiles.clear(); }},
      {"seed tile 0", [](KineticSystem& s) { s.seedTile = 0; }},
      {"seed off the board", [](KineticSystem& s) { s.seedColumn = 4; }},
      {"unknown binding type", [](KineticSystem& s) { s.tiles[1].edges[0] = 9; }},
      {"negative strength", [](KineticSystem& s) { s.strengths[1] = -1; }},
      {"join of an unknown type",
       [](KineticSystem& s) {
         s.joins.push_back({1, 5, 1});
       }},
      {"negative stoichiometry", [](KineticSystem& s) { s.tiles[1].stoichiometry = -2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KineticSystem system = OneBondSystem(false, 1);
    c.change(system);
    EXPECT_THROW(GrowKinetic(system, {}), std::invalid_argument);
  }
}

}  // namespace
}  // namespace brickweave
