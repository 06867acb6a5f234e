#include "construct/counter/counter_tiles.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "construct/tile_checks_test_util.h"
#include "tiles/labels.h"

namespace brickweave {
namespace {

using testing::Describe;
using testing::ExpectConsistentTiles;
using testing::ExpectedTile;
using testing::ExpectTiles;

constexpr const char* kRed = kAcceptColour;
constexpr const char* kGrey = kRejectColour;

struct Phase {
  TileList tileSet;
  TileList counterTiles;
};

Phase ThirdPhase(bool quadOpt) {
  Phase phase;
  phase.tileSet = {Tile("before")};
  phase.counterTiles = {Tile("stale")};
  BuildCounterAndOutputTiles(quadOpt ? Layout::kQuadrant : Layout::kRotated, phase.tileSet,
                             phase.counterTiles);
  EXPECT_EQ(phase.tileSet.front().name, "before");
  phase.tileSet.erase(phase.tileSet.begin());
  ExpectConsistentTiles(phase.tileSet);
  return phase;
}

TEST(CounterTilesTest, RawCounterTilesFollowWhatIsThere) {
  TileList tiles = {Tile("before")};
  GenerateCounterTiles(tiles);
  ASSERT_EQ(tiles.size(), 20u);
  EXPECT_EQ(tiles[0].name, "before");
  ExpectTiles(tiles, 1,
              {{"M0*L", {{{"M0*L", 2}, {"-99", 0}, {"-99", 0}, {"-99", 0}}}},
               {"M1*L", {{{"M1*L", 2}, {"-99", 0}, {"M0*L", 2}, {"-99", 0}}}},
               {"0*L", {{{"0*L", 2}, {"-99", 0}, {"M1*L", 2}, {"M", 2}}}},
               {"M1", {{{"M1", 1}, {"M", 2}, {"-99", 0}, {"M", 0}}}},
               {"1L", {{{"1L", 1}, {"-99", 0}, {"0*L", 2}, {"c*", 1}}}},
               {"M1*", {{{"M1*", 2}, {"c*", 1}, {"M1", 1}, {"-99", 0}}}},
               {"M1", {{{"M1", 1}, {"*", 1}, {"M0*", 2}, {"-99", 0}}}},
               {"0", {{{"0", 1}, {"*", 1}, {"M1*", 2}, {"M", 2}}}},
               {"0*L", {{{"0*L", 2}, {"-99", 0}, {"0L", 1}, {"*", 1}}}},
               {"0*L", {{{"0*L", 2}, {"-99", 0}, {"1L", 1}, {"*", 1}}}},
               {"0*", {{{"0*", 2}, {"c*", 1}, {"0", 1}, {"c", 1}}}},
               {"0", {{{"0", 1}, {"c", 1}, {"0", 1}, {"c", 1}}}},
               {"M0", {{{"M0", 1}, {"c", 1}, {"M0", 1}, {"-99", 0}}}},
               {"1", {{{"1", 1}, {"c", 1}, {"1", 1}, {"c", 1}}}},
               {"M1", {{{"M1", 1}, {"c", 1}, {"M1", 1}, {"-99", 0}}}},
               {"0", {{{"0", 1}, {"*", 1}, {"0", 1}, {"*", 1}}}},
               {"0", {{{"0", 1}, {"*", 1}, {"1", 1}, {"*", 1}}}},
               {"1", {{{"1", 1}, {"*", 1}, {"0*", 2}, {"c", 1}}}},
               {"1", {{{"1", 1}, {"c*", 1}, {"1", 1}, {"c*", 1}}}}});
}

std::vector<ExpectedTile> CompletedCounterTiles(bool quadOpt) {
  std::vector<ExpectedTile> rows = {
      {"M0*L", {{{"~(M0*L)", 2}, {"__", 1}, {"-99", 0}, {"-99", 0}}}},
      {"M1*L", {{{"~(M1*L)", 2}, {"__", 1}, {"M0*L", 2}, {"-99", 0}}}},
      {"0*L", {{{"~(0*L)", 1}, {"__", 1}, {"M1*L", 2}, {"M", 2}}}},
      {"M1", {{{"~(M1)", 2}, {"M", 2}, {"-99", 0}, {"M", 0}}}},
      {"1L", {{{"~(1L)", 1}, {"__", 1}, {"0*L", 2}, {"c*", 1}}}},
      {"M1*", {{{"~(M1*)", 2}, {"c*", 1}, {"M1", 1}, {"-99", 0}}}},
      {"M1", {{{"~(M1)", 2}, {"*", 1}, {"M0*", 2}, {"-99", 0}}}},
      {"0", {{{"~(0)", 1}, {"*", 1}, {"M1*", 2}, {"M", 2}}}},
      {"0*L", {{{"~(0*L)", 1}, {"__", 1}, {"0L", 1}, {"*", 1}}}},
      {"0*L", {{{"~(0*L)", 1}, {"__", 1}, {"1L", 1}, {"*", 1}}}},
      {"0*", {{{"~(0*)", 1}, {"c*", 1}, {"0", 1}, {"c", 1}}}},
      {"0", {{{"~(0)", 1}, {"c", 1}, {"0", 1}, {"c", 1}}}},
      {"M0", {{{"~(M0)", 2}, {"c", 1}, {"M0", 1}, {"-99", 0}}}},
      {"1", {{{"~(1)", 1}, {"c", 1}, {"1", 1}, {"c", 1}}}},
      {"M1", {{{"~(M1)", 2}, {"c", 1}, {"M1", 1}, {"-99", 0}}}},
      {"0", {{{"~(0)", 1}, {"*", 1}, {"0", 1}, {"*", 1}}}},
      {"0", {{{"~(0)", 1}, {"*", 1}, {"1", 1}, {"*", 1}}}},
      {"1", {{{"~(1)", 1}, {"*", 1}, {"0*", 2}, {"c", 1}}}},
      {"1", {{{"~(1)", 1}, {"c*", 1}, {"1", 1}, {"c*", 1}}}}};
  if (quadOpt) {
    rows[2] = {"M1", {{{"~(M1)", 2}, {"$L", 1}, {"M1*L", 2}, {"-99", 0}}}};
    rows[7] = {"M1", {{{"~(M1)", 2}, {"$", 1}, {"M1*", 2}, {"-99", 0}}}};
    rows.push_back({"0", {{{"~(0)", 1}, {"$L", 1}, {"1L", 1}, {"$", 1}}}});
    rows.push_back({"0", {{{"~(0)", 1}, {"$", 1}, {"1", 1}, {"$", 1}}}});
    rows.push_back({"0*L", {{{"~(0*L)", 1}, {"__", 1}, {"_", 1}, {"$L", 1}}}});
  }
  return rows;
}

TEST(CounterTilesTest, PhaseWithoutQuadrantLayout) {
  const Phase phase = ThirdPhase(false);
  ASSERT_EQ(phase.tileSet.size(), 41u);
  ExpectTiles(
      phase.tileSet, 0,
      {{"SEED", {{{"~(M0*L)", 2}, {"SEEDE", 2}, {"SOLN", 1}, {"-99", 0}}}, "", "SEED"},
       {"SEEDE", {{{"~(_*)", 1}, {"DIAG", 1}, {"PRESOLN", 1}, {"SEEDE", 2}}}, "", "SEEDE"}});
  ExpectTiles(phase.tileSet, 2, CompletedCounterTiles(false));
  ASSERT_EQ(phase.counterTiles.size(), 19u);
  ExpectTiles(phase.counterTiles, 0, CompletedCounterTiles(false));
  std::vector<ExpectedTile> output = {{"__", {{{"_(_)", 1}, {"__", 1}, {"_", 1}, {"__", 1}}}},
                                      {"__*", {{{"~(_*)", 1}, {"END", 1}, {"_*", 1}, {"__", 1}}}}};
  const std::vector<ExpectedTile> kinds = {
      {"{r}", {{{"{r}", 1}, {"END", 1}, {"{r}", 1}, {"END", 1}}}},
      {"{r}", {{{"{r}", 1}, {"END", 1}, {"{r}!", 2}, {"END@", 1}}}},
      {"{r}", {{{"{r}!", 2}, {"END@", 1}, {"END", 1}, {"{r}", 1}}}},
      {"{r}", {{{"-99", 0}, {"{r}", 1}, {"{r}!", 2}, {"END@", 1}}}},
      {"{r}", {{{"-99", 0}, {"{r}", 1}, {"{r}", 1}, {"END", 1}}}},
      {"{r}", {{{"PRESOLN", 1}, {"{r}", 1}, {"PRESOLN", 1}, {"{r}", 1}}}},
      {"{r}", {{{"-99", 0}, {"{r}", 1}, {"DIAG{r}", 2}, {"DIAG", 1}}}},
      {"{r}", {{{"DIAG{r}", 2}, {"DIAG", 1}, {"PRESOLN", 1}, {"{r}", 1}}}},
      {"{r}", {{{"SOLN", 1}, {"{r}", 1}, {"SOLN", 1}, {"-99", 0}}}}};
  for (const ExpectedTile& kind : kinds) {
    for (const char* result : {"ACCEPT", "REJECT"}) {
      ExpectedTile row = kind;
      auto fill = [result](std::string& text) {
        if (const auto at = text.find("{r}"); at != std::string::npos) text.replace(at, 3, result);
      };
      fill(row.label);
      for (Glue& side : row.sides) fill(side.label);
      row.colour = result == std::string("ACCEPT") ? kRed : kGrey;
      output.push_back(row);
    }
  }
  ExpectTiles(phase.tileSet, 21, output);
  // As written without rotation.
  Tile first = phase.tileSet[23];
  first.FillDefaultName();
  EXPECT_EQ(first.name, "ACCEPT|END|ACCEPT|END");
  Tile diagonal = phase.tileSet[36];
  diagonal.FillDefaultName();
  EXPECT_EQ(diagonal.name, "-99|REJECT|DIAGREJECT|DIAG");
}

TEST(CounterTilesTest, PhaseWithQuadrantLayout) {
  const Phase phase = ThirdPhase(true);
  ASSERT_EQ(phase.tileSet.size(), 32u);
  EXPECT_EQ(phase.tileSet[0].name, "SEED");
  EXPECT_EQ(phase.tileSet[1].name, "SEEDE");
  ExpectTiles(phase.tileSet, 2, CompletedCounterTiles(true));
  ExpectTiles(phase.counterTiles, 0, CompletedCounterTiles(true));
  ExpectTiles(phase.tileSet, 24,
              {{"__", {{{"_(_)", 1}, {"__", 1}, {"_", 1}, {"__", 1}}}},
               {"__*", {{{"~(_*)", 1}, {"DROP", 1}, {"_*", 1}, {"__", 1}}}},
               {"DROP", {{{"DROP", 1}, {"DROP", 1}, {"DROP", 1}, {"DROP", 1}}}},
               {"DROP", {{{"DROP", 1}, {"DIAG", 1}, {"-99", 0}, {"DIAG", 1}}}},
               {"ACCEPT", {{{"ACCEPT", 1}, {"DROP", 1}, {"ACCEPT", 1}, {"DROP", 1}}}, kRed},
               {"REJECT", {{{"REJECT", 1}, {"DROP", 1}, {"REJECT", 1}, {"DROP", 1}}}, kGrey},
               {"ACCEPT", {{{"ACCEPT", 1}, {"DIAG", 1}, {"-99", 0}, {"DIAG", 1}}}, kRed},
               {"REJECT", {{{"REJECT", 1}, {"DIAG", 1}, {"-99", 0}, {"DIAG", 1}}}, kGrey}});
}

// The marks of the counter row that holds `value`, west to east: the bits,
// "M" on the leading cell, "L" on the last, "*" on the rightmost 0 or, when
// every bit is 1, on the leading cell.
std::vector<std::string> CounterRow(unsigned value) {
  std::string bits;
  for (unsigned v = value; v != 0; v /= 2) bits.insert(bits.begin(), char('0' + v % 2));
  if (bits.empty()) bits = "0";
  const std::size_t zero = bits.rfind('0');
  const std::size_t star = zero == std::string::npos ? 0 : zero;
  std::vector<std::string> marks;
  for (std::size_t i = 0; i < bits.size(); ++i) {
    std::string mark = i == 0 ? "M" : "";
    mark += bits[i];
    if (i == star) mark += '*';
    if (i + 1 == bits.size()) mark += 'L';
    marks.push_back(mark);
  }
  return marks;
}

// One cell of a counter row: the glue the result row offers below it and the
// tile that covers it, if any.
struct Cell {
  Glue below;
  const Tile* tile = nullptr;
};

// The strength with which `tile` would bind in `cells[at]`, from the glue
// below and the tiles already beside it. Two equal glues bind with the lesser
// of their strengths, so the new leading cell's west "M" / 0 binds nothing.
int BondStrength(const Tile& tile, const std::vector<Cell>& cells, std::size_t at) {
  auto bond = [](const TileSide& side, const std::string& label, int strength) {
    if (side.label == kNoGlue || side.label != label) return 0;
    return std::min(side.strength, strength);
  };
  int total = bond(tile.sides[kSouth], cells[at].below.label, cells[at].below.strength);
  if (at > 0 && cells[at - 1].tile) {
    const TileSide& west = cells[at - 1].tile->sides[kEast];
    total += bond(tile.sides[kWest], west.label, west.strength);
  }
  if (at + 1 < cells.size() && cells[at + 1].tile) {
    const TileSide& east = cells[at + 1].tile->sides[kWest];
    total += bond(tile.sides[kEast], east.label, east.strength);
  }
  return total;
}

// Lets counter tiles attach, round by round, wherever they bind with strength
// 2; every open cell that one tile fits must be fitted by no other.
void Grow(std::vector<Cell>& cells, const TileList& counterTiles) {
  for (bool grew = true; grew;) {
    grew = false;
    std::vector<std::pair<std::size_t, const Tile*>> placed;
    for (std::size_t at = 0; at < cells.size(); ++at) {
      if (cells[at].tile) continue;
      std::vector<const Tile*> fits;
      for (const Tile& tile : counterTiles) {
        if (BondStrength(tile, cells, at) >= 2) fits.push_back(&tile);
      }
      ASSERT_LE(fits.size(), 1u) << "cell " << at << ": " << Describe(*fits[0]) << " and "
                                 << Describe(*fits[1]);
      if (!fits.empty()) placed.emplace_back(at, fits[0]);
    }
    for (const auto& [at, tile] : placed) cells[at].tile = tile;
    grew = !placed.empty();
  }
}

// The counter row above the result row of every value from 0 to 63 holds the
// next value. Below the row lie the old marks (strength 2 for a star mark, as
// the result row offers them), then two blank cells ("_"). The row's own
// strength-2 cells and the signals they start come first; then the counter
// blank tile "__" arrives from the east over every blank cell still open
// (over a blank cell it shares its south and east glues with the quadrant
// layout's tile 22, so the order decides which of the two covers it) and the
// rest of the row follows. West of the old leading cell nothing lies below.
TEST(CounterTilesTest, CounterRowsCountUp) {
  for (bool quadOpt : {false, true}) {
    const Phase phase = ThirdPhase(quadOpt);
    const Tile* blank = nullptr;
    for (const Tile& tile : phase.tileSet) {
      if (tile.label == "__") blank = &tile;
    }
    ASSERT_NE(blank, nullptr);
    for (unsigned value = 0; value < 64; ++value) {
      SCOPED_TRACE(std::string(quadOpt ? "quadopt" : "default") + ", value " +
                   std::to_string(value));
      const std::vector<std::string> old = CounterRow(value);
      constexpr std::size_t kOpenWest = 2;
      std::vector<Cell> cells(kOpenWest, Cell{{kNoGlue, 0}});
      for (const std::string& mark : old) {
        cells.push_back({{mark, mark.find('*') == std::string::npos ? 1 : 2}});
      }
      cells.push_back({{"_", 1}});
      cells.push_back({{"_", 1}});
      Grow(cells, phase.counterTiles);
      for (std::size_t at = kOpenWest + old.size(); at < cells.size(); ++at) {
        if (!cells[at].tile) cells[at].tile = blank;
      }
      Grow(cells, phase.counterTiles);
      if (::testing::Test::HasFatalFailure()) return;

      // Adjacent tiles agree on their glues, and the counter tiles form one
      // unbroken run whose north glues hold the next value.
      std::vector<std::string> next;
      std::vector<int> strengths;
      for (std::size_t at = 0; at < cells.size(); ++at) {
        const Tile* tile = cells[at].tile;
        if (!tile) {
          EXPECT_TRUE(next.empty() || at < kOpenWest) << "gap at cell " << at;
          continue;
        }
        if (at + 1 < cells.size() && cells[at + 1].tile) {
          EXPECT_EQ(tile->sides[kEast].label, cells[at + 1].tile->sides[kWest].label)
              << "between cells " << at << " and " << at + 1;
        }
        if (tile == blank) continue;
        const std::string& north = tile->sides[kNorth].label;
        ASSERT_EQ(north.substr(0, 2), "~(");
        next.push_back(north.substr(2, north.size() - 3));
        strengths.push_back(tile->sides[kNorth].strength);
      }
      EXPECT_EQ(next, CounterRow(value + 1));
      std::vector<int> expected(next.size(), 1);
      expected[0] = 2;
      EXPECT_EQ(strengths, expected);
      EXPECT_EQ(cells.back().tile, blank);
    }
  }
}

}  // namespace
}  // namespace brickweave
