#include "construct/templates/template_tiles.h"

#include <gtest/gtest.h>

#include "construct/tile_checks_test_util.h"

namespace brickweave {
namespace {

using testing::ExpectConsistentTiles;
using testing::ExpectTiles;
using testing::MakeMachine;
using testing::MakeTransition;

TileList Templates(const TuringMachine& machine) {
  TileList templateTiles;
  BuildTemplateTiles(machine, templateTiles);
  ExpectConsistentTiles(templateTiles);
  return templateTiles;
}

// One arrival template for q1 over 1 (its next step accepts), no arrival for
// the accepting state, departures on both sides of the move.
TEST(TemplateTilesTest, ArrivalAndDepartureOfTwoTransitions) {
  const TileList tiles = Templates(MakeMachine(
      {"0", "1", "_"}, "q0", "qa", "qr",
      {MakeTransition("q0", "0", "q1", "1", 'R'), MakeTransition("q1", "1", "qa", "1", 'L')}));
  ASSERT_EQ(tiles.size(), 9u);
  ExpectTiles(tiles, 0,
              {{"0", {{{"0", 1}, {"<", 1}, {"0", 1}, {"<", 1}}}},
               {"0", {{{"0", 1}, {">", 1}, {"0", 1}, {">", 1}}}},
               {"1", {{{"1", 1}, {"<", 1}, {"1", 1}, {"<", 1}}}},
               {"1", {{{"1", 1}, {">", 1}, {"1", 1}, {">", 1}}}},
               {"_", {{{"_", 1}, {"<", 1}, {"_", 1}, {"<", 1}}}},
               {"_", {{{"_", 1}, {">", 1}, {"_", 1}, {">", 1}}}},
               {"[q1],1", {{{"ACCEPT", 2}, {">", 1}, {"1", 1}, {"[q0],0", 1}}}},
               {"1", {{{"1", 1}, {"[q0],0", 1}, {"[q0],0", 2}, {"<", 1}}}},
               {"1", {{{"1", 1}, {">", 1}, {"[q1],1", 2}, {"[q1],1", 1}}}}});
}

TEST(TemplateTilesTest, OddNumbersMachine) {
  const TileList tiles = Templates(testing::OddMachine());
  ASSERT_EQ(tiles.size(), 19u);
  // The looping first transition lists itself among the three arrivals.
  ExpectTiles(tiles, 6,
              {{"[q0],0", {{{"[q0],0", 2}, {">", 1}, {"0", 1}, {"[q0],0", 1}}}},
               {"[q0],1", {{{"[q0],1", 2}, {">", 1}, {"1", 1}, {"[q0],0", 1}}}},
               {"[q0],_", {{{"[q0],_", 2}, {">", 1}, {"_", 1}, {"[q0],0", 1}}}},
               {"0", {{{"0", 1}, {"[q0],0", 1}, {"[q0],0", 2}, {"<", 1}}}}});
  // The step left onto the last bit, whose next step accepts or rejects.
  ExpectTiles(tiles, 14,
              {{"[q1],1", {{{"ACCEPT", 2}, {"[q0],_", 1}, {"1", 1}, {"<", 1}}}},
               {"[q1],0", {{{"REJECT", 2}, {"[q0],_", 1}, {"0", 1}, {"<", 1}}}},
               {"_", {{{"_", 1}, {">", 1}, {"[q0],_", 2}, {"[q0],_", 1}}}},
               {"1", {{{"1", 1}, {"[q1],1", 1}, {"[q1],1", 2}, {"<", 1}}}},
               {"0", {{{"0", 1}, {"[q1],0", 1}, {"[q1],0", 2}, {"<", 1}}}}});
}

// The north glue of an arrival template: the first transition for the pair
// that enters the accepting or rejecting state decides; others do not stop
// the search; accepting is tested before rejecting.
TEST(TemplateTilesTest, FirstHaltingTransitionDecidesArrivalGlue) {
  struct Case {
    const char* name;
    std::vector<Transition> pair;  // transitions of (qs, 0), in stored order
    const char* accepting;
    const char* rejecting;
    const char* north;
  };
  const Case cases[] = {
      {"reject first",
       {MakeTransition("qs", "0", "qr", "0", 'R'), MakeTransition("qs", "0", "qa", "0", 'R')},
       "qa",
       "qr",
       "REJECT"},
      {"accept first",
       {MakeTransition("qs", "0", "qa", "0", 'R'), MakeTransition("qs", "0", "qr", "0", 'R')},
       "qa",
       "qr",
       "ACCEPT"},
      {"non-halting first",
       {MakeTransition("qs", "0", "qs", "0", 'R'), MakeTransition("qs", "0", "qr", "0", 'R')},
       "qa",
       "qr",
       "REJECT"},
      {"no halt", {MakeTransition("qs", "0", "qb", "0", 'R')}, "qa", "qr", "[qs],0"},
      {"accepting is rejecting", {MakeTransition("qs", "0", "qh", "0", 'R')}, "qh", "qh", "ACCEPT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One transition that enters qs, then the ones for (qs, 0): right after
    // the four symbol templates, the entering transition gets one arrival
    // template per transition leaving qs, equal ones included.
    std::vector<Transition> transitions = {MakeTransition("qx", "1", "qs", "1", 'L')};
    transitions.insert(transitions.end(), c.pair.begin(), c.pair.end());
    const TileList tiles =
        Templates(MakeMachine({"0", "1"}, "qx", c.accepting, c.rejecting, transitions));
    for (std::size_t i = 0; i < c.pair.size(); ++i) {
      ExpectTiles(tiles, 4 + i, {{"[qs],0", {{{c.north, 2}, {"[qx],1", 1}, {"0", 1}, {"<", 1}}}}});
    }
  }
}

TEST(TemplateTilesTest, DuplicatedTransitionsAreKept) {
  const Transition loop = MakeTransition("q", "0", "q", "0", 'R');
  const TileList tiles = Templates(MakeMachine({"0"}, "q", "qa", "qr", {loop, loop}));
  // Two symbol templates, then per copy of the loop two arrivals (one per
  // copy leaving q) and its departure.
  ASSERT_EQ(tiles.size(), 2u + 2 * 3);
  const testing::ExpectedTile arrival = {"[q],0",
                                         {{{"[q],0", 2}, {">", 1}, {"0", 1}, {"[q],0", 1}}}};
  const testing::ExpectedTile departure = {"0", {{{"0", 1}, {"[q],0", 1}, {"[q],0", 2}, {"<", 1}}}};
  ExpectTiles(tiles, 2, {arrival, arrival, departure, arrival, arrival, departure});
}

TEST(TemplateTilesTest, NamesAndSymbolsAreWholeStrings) {
  // Multi-character names and symbols, a second blank from a second alphabet
  // line, and a state that no list names.
  const TileList tiles =
      Templates(MakeMachine({"0", "1", "ab", "_", "c d", "_"}, "start", "yes", "no",
                            {MakeTransition("start", "ab", "scan 2", "c d", 'R'),
                             MakeTransition("scan 2", "c d", "yes", "ab", 'L'),
                             MakeTransition("scan 2", "c", "nowhere", "0", 'R')}));
  ASSERT_EQ(tiles.size(), 12u + 3 + 2);
  ExpectTiles(tiles, 6, {{"_", {{{"_", 1}, {"<", 1}, {"_", 1}, {"<", 1}}}}});
  ExpectTiles(tiles, 10, {{"_", {{{"_", 1}, {"<", 1}, {"_", 1}, {"<", 1}}}}});
  ExpectTiles(tiles, 12,
              {{"[scan 2],c d", {{{"ACCEPT", 2}, {">", 1}, {"c d", 1}, {"[start],ab", 1}}}},
               {"[scan 2],c", {{{"[scan 2],c", 2}, {">", 1}, {"c", 1}, {"[start],ab", 1}}}},
               {"c d", {{{"c d", 1}, {"[start],ab", 1}, {"[start],ab", 2}, {"<", 1}}}},
               {"ab", {{{"ab", 1}, {">", 1}, {"[scan 2],c d", 2}, {"[scan 2],c d", 1}}}},
               {"0", {{{"0", 1}, {"[scan 2],c", 1}, {"[scan 2],c", 2}, {"<", 1}}}}});
}

}  // namespace
}  // namespace brickweave
