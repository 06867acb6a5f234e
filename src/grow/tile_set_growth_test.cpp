// Grown from its seed, a tile set shows each value's answer where its layout
// puts it: the construction phases fit together, in all three layouts.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "construct/tile_checks_test_util.h"
#include "construct/tile_set.h"
#include "grow/growth.h"

namespace brickweave {
namespace {

using testing::MakeMachine;
using testing::MakeTransition;

// Grows the tile set of `machine` in `layout` from its seed until the results
// of 0 to `values` - 1 are all present, without a conflict, and hands the
// assembly to `look`.
void GrowLayout(
    const TuringMachine& machine, Layout layout, std::uint64_t values,
    const std::function<void(const TileIndex&, const Assembly&, const ResultWatch&)>& look) {
  const TileIndex index(BuildTileSet(machine, layout));
  std::uint32_t seed = 0;
  EXPECT_TRUE(index.Find("SEED", seed));
  ResultWatch watch(layout, layout.SeedX(), layout.SeedY(), values, index);
  Assembly assembly;
  GrowthOptions options;
  options.maxTiles = 1'000'000;
  const GrowthReport report =
      Grow(index, seed, layout.SeedX(), layout.SeedY(), options, assembly, watch);
  EXPECT_EQ(report.stop, GrowthStop::kResultsComplete);
  EXPECT_EQ(report.competingCount, 0u);
  EXPECT_EQ(report.mismatchCount + report.strengthCount, 0u);
  look(index, assembly, watch);
}

// The answers for the values 0, 1, 2, ...: "A" accepted, "R" rejected, "-"
// no result tile, "?" a tile of another colour.
std::string GrowAnswers(const TuringMachine& machine, Layout layout, std::uint64_t values) {
  std::string answers;
  GrowLayout(machine, layout, values,
             [&](const TileIndex& index, const Assembly&, const ResultWatch& watch) {
               for (std::uint64_t n = 0; n < values; ++n) {
                 const std::uint32_t cell = watch.ResultTile(n);
                 if (cell == Assembly::kEmpty) {
                   answers += '-';
                   continue;
                 }
                 switch (AnswerOfTile(index.TileAt(cell - 1))) {
                   case TileAnswer::kAccept:
                     answers += 'A';
                     break;
                   case TileAnswer::kReject:
                     answers += 'R';
                     break;
                   default:
                     answers += '?';
                 }
               }
             });
  return answers;
}

TEST(TileSetGrowthTest, ShowsTheMachinesAnswers) {
  struct Case {
    const char* name;
    TuringMachine machine;
    const char* answers;
  };
  const Case cases[] = {
      {"odd numbers", testing::OddMachine(), "RARARARARARARARA"},
      // Halts on its first step, moving left, on 0; otherwise decides by the
      // second bit, stepping back left onto the first cell to accept.
      {"first step",
       MakeMachine(
           {"0", "1", "_"}, "s", "yes", "no",
           {MakeTransition("s", "0", "yes", "0", 'L'), MakeTransition("s", "1", "b", "1", 'R'),
            MakeTransition("b", "0", "c", "0", 'L'), MakeTransition("b", "1", "no", "1", 'L'),
            MakeTransition("b", "_", "no", "_", 'L'), MakeTransition("c", "1", "yes", "1", 'R')}),
       "ARARAARRAAAARRRR"},
      // A start state that is itself the accepting (rejecting) state halts
      // before its first step, whatever its transitions would do.
      {"start state accepts",
       MakeMachine(
           {"0", "1", "_"}, "qa", "qa", "qr",
           {MakeTransition("qa", "0", "qr", "0", 'R'), MakeTransition("qa", "1", "qr", "1", 'R')}),
       "AAAAAAAA"},
      {"start state rejects",
       MakeMachine(
           {"0", "1", "_"}, "qr", "qa", "qr",
           {MakeTransition("qr", "1", "qa", "1", 'R'), MakeTransition("qr", "0", "q1", "0", 'R'),
            MakeTransition("q1", "_", "qa", "_", 'L')}),
       "RRRRRRRR"},
  };
  for (const Case& c : cases) {
    for (const Layout layout : Layout::kAll) {
      SCOPED_TRACE(std::string(c.name) + ", " + layout.Name());
      const std::string expected = c.answers;
      EXPECT_EQ(GrowAnswers(c.machine, layout, expected.size()), expected);
    }
  }
}

// Where odd.tm's first results stand in the grown assemblies, read from the
// tiles themselves: rotated at (n, 0), norotate at (0, -n), quadopt on the
// seed row at x = 5, 9, 14, each between uncoloured DROP tiles that carry
// the later results east. The result reader must look at the same sites.
TEST(TileSetGrowthTest, ResultsStandWhereTheLayoutPutsThem) {
  struct Place {
    std::int64_t x, y;
  };
  struct Case {
    Layout layout;
    Place results[3];
  };
  const Case cases[] = {{Layout::kRotated, {{0, 0}, {1, 0}, {2, 0}}},
                        {Layout::kUnrotated, {{0, 0}, {0, -1}, {0, -2}}},
                        {Layout::kQuadrant, {{5, 0}, {9, 0}, {14, 0}}}};
  const char* const colours[] = {"RGB(100,100,100)", "RGB(255,0,0)", "RGB(100,100,100)"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout.Name());
    GrowLayout(testing::OddMachine(), c.layout, 3,
               [&](const TileIndex& index, const Assembly& assembly, const ResultWatch& watch) {
                 for (std::uint64_t n = 0; n < 3; ++n) {
                   SCOPED_TRACE("n = " + std::to_string(n));
                   const Place& at = c.results[n];
                   const std::uint32_t cell = assembly.At(at.x, at.y);
                   ASSERT_NE(cell, Assembly::kEmpty);
                   EXPECT_EQ(index.TileAt(cell - 1).colour, colours[n]);
                   EXPECT_EQ(watch.ResultX(n), at.x);
                   EXPECT_EQ(watch.ResultY(n), at.y);
                 }
                 if (!c.layout.QuadOpt()) return;
                 std::string row;
                 for (std::int64_t x = 0; x <= 14; ++x) {
                   const std::uint32_t cell = assembly.At(x, 0);
                   row += cell == Assembly::kEmpty ? "-" : index.TileAt(cell - 1).label;
                   row += x < 14 ? " " : "";
                 }
                 EXPECT_EQ(row,
                           "SEED SEEDE DROP DROP DROP REJECT DROP DROP DROP ACCEPT DROP DROP DROP "
                           "DROP REJECT");
               });
  }
}

}  // namespace
}  // namespace brickweave
