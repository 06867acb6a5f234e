// Grown from its seed, a tile set shows each value's answer where its layout
// puts it: the construction phases fit together, in all three layouts.

#include "assembly/growth.h"

#include <gtest/gtest.h>

#include <string>

#include "construct/tile_checks_test_util.h"
#include "driver/generation.h"

namespace brickweave {
namespace {

using testing::MakeMachine;
using testing::MakeTransition;

struct LayoutCase {
  const char* name;
  bool quadOpt;
  bool rotate;
  std::int64_t seedX;  // where the seed file puts the seed tile
  std::int64_t seedY;
};
constexpr LayoutCase kLayouts[] = {{"rotated", false, true, -1, 0},
                                   {"norotate", false, false, 0, 1},
                                   {"quadopt", true, false, 0, 0}};

// The answers for the values 0, 1, 2, ...: "A" accepted, "R" rejected, "-"
// no result tile, "?" a tile of another colour.
std::string GrowAnswers(const TuringMachine& machine, const LayoutCase& layout,
                        std::uint64_t values) {
  const TileIndex index(BuildTileSet(machine, layout.quadOpt, layout.rotate));
  std::uint32_t seed = 0;
  EXPECT_TRUE(index.Find("SEED", seed));
  ResultWatch watch(LayoutOfSeed(layout.seedX, layout.seedY), layout.seedX, layout.seedY, values,
                    index);
  Assembly assembly;
  GrowthOptions options;
  options.maxTiles = 1'000'000;
  const GrowthReport report =
      Grow(index, seed, layout.seedX, layout.seedY, options, assembly, watch);
  EXPECT_EQ(report.stop, GrowthStop::kResultsComplete);
  EXPECT_EQ(report.competingCount, 0u);
  EXPECT_EQ(report.mismatchCount + report.strengthCount, 0u);
  std::string answers;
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
    for (const LayoutCase& layout : kLayouts) {
      SCOPED_TRACE(std::string(c.name) + ", " + layout.name);
      const std::string expected = c.answers;
      EXPECT_EQ(GrowAnswers(c.machine, layout, expected.size()), expected);
    }
  }
}

}  // namespace
}  // namespace brickweave
