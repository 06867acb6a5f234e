/*
 * Checks the second construction phase against literal tiles: labels, glues with strengths, result
 * colours and order. SimulationTiles sends a machine through the templates and then the whole
 * phase, while the other tests call one step on an empty list so that its indices count from zero.
 * Expected tiles list their sides as north, east, south, west. Positions are fixed numbers derived
 * from the eleven marks and the alphabet size, so reordering a mark table or swapping two loops in
 * a step fails here even when the same tiles come out.
 */
#include "construct/simulation/simulation_tiles.h"

#include <gtest/gtest.h>

#include "construct/simulation/marks.h"
#include "construct/templates/template_tiles.h"
#include "construct/tile_checks_test_util.h"
#include "tiles/labels.h"

namespace brickweave {
namespace {

using testing::Describe;
using testing::ExpectConsistentTiles;
using testing::ExpectTiles;
using testing::MakeMachine;
using testing::MakeTransition;

// Both names are bound to the constants the result row itself uses, so a new colour value passes
// unnoticed; the tables pin only which tiles carry which of the two.
constexpr const char* kRed = kAcceptColour;
constexpr const char* kGrey = kRejectColour;

TileList SimulationTiles(const TuringMachine& machine, bool quadOpt) {
  TileList templateTiles;
  BuildTemplateTiles(machine, templateTiles);
  // The phase has to empty its output list first. If it only appended, this tile would make the
  // count below one too large and shift the indices the callers check.
  TileList tileSet = {Tile("left over")};
  // Of the layout the phase reads only QuadOpt(), and it turns no tile, so even under kRotated the
  // expected sides are the ones given to MakeTile.
  BuildSimulationTiles(machine, templateTiles, quadOpt ? Layout::kQuadrant : Layout::kRotated,
                       tileSet);
  // The fixed 39 are 2 right-edge tiles, 11 start-row tiles and 26 of the result row (two signals
  // for each of 11 marks, plus 4). Each symbol adds 33 in the result row: an accept, a reject and
  // a "CTR" tile per mark.
  EXPECT_EQ(tileSet.size(), 39 + 11 * templateTiles.size() + 33 * machine.tapeAlphabet.size());
  ExpectConsistentTiles(tileSet);
  return tileSet;
}

TEST(SimulationTilesTest, CountsAndFirstTiles) {
  for (bool quadOpt : {false, true}) {
    SCOPED_TRACE(quadOpt ? "quadopt" : "default");
    const TileList tiles = SimulationTiles(testing::OddMachine(), quadOpt);
    // OddMachine has three symbols, so 347 = 39 + 11 * 19 + 33 * 3, which leaves 19 templates.
    EXPECT_EQ(tiles.size(), 347u);
    ExpectTiles(tiles, 0, {{"_", {{{"_(_)", 1}, {"_*", 2}, {"_*", 1}, {">", 1}}}, "", "RIGHT1"}});
    // RIGHT1 is the same in both layouts. RIGHT2 differs on its east and south sides: "DROP" on
    // both for the quadrant layout, otherwise "END@" and the empty glue "-99" of strength 0.
    if (quadOpt) {
      ExpectTiles(tiles, 1,
                  {{"_", {{{"_*", 1}, {"DROP", 1}, {"DROP", 1}, {"_*", 2}}}, "", "RIGHT2"}});
    } else {
      ExpectTiles(tiles, 1,
                  {{"_", {{{"_*", 1}, {"END@", 1}, {"-99", 0}, {"_*", 2}}}, "", "RIGHT2"}});
    }
    // The 3rd and the 14th tile: the first and the second template for M0*L.
    ExpectTiles(tiles, 2, {{"0(M0*L)", {{{"0(M0*L)", 1}, {"<", 1}, {"0(M0*L)", 1}, {"<", 1}}}}});
    // Index 13 is the 2 right-edge tiles plus the 11 instances of the first template, as all marks
    // of one template come before the next template.
    ExpectTiles(tiles, 13, {{"0(M0*L)", {{{"0(M0*L)", 1}, {">", 1}, {"0(M0*L)", 1}, {">", 1}}}}});
    // The last tile of the phase.
    ExpectTiles(tiles, tiles.size() - 1,
                {{"CTR(_*)", {{{"_*", 2}, {"CTR", 1}, {"_(_*)", 1}, {"CTR", 1}}}}});
  }
}

// Two equal templates show the loop order: with marks in the outer loop, the tile at index 1 would
// carry the first mark again instead of the second. The side glues "[q0],_" and "<" must stay
// unmarked, and the strength 2 must survive.
TEST(SimulationTilesTest, InstancesCarryTheMarkOnTheirVerticalGlues) {
  Tile arrival = MakeTile("[q1],0", {"REJECT", 2}, {"[q0],_", 1}, {"0", 1}, {"<", 1});
  const TileList templateTiles = {arrival, arrival};
  TileList tileSet;
  InstantiateTemplates(templateTiles, tileSet);
  ASSERT_EQ(tileSet.size(), 22u);
  // The suffix belongs on the copy; appending it to the template would pile up marks from one
  // instance to the next.
  EXPECT_EQ(Describe(templateTiles[0]), Describe(arrival));
  for (std::size_t i = 0; i < tileSet.size(); ++i) {
    const std::string mark(counterMarks[i % 11]);
    ExpectTiles(
        tileSet, i,
        {{"[q1],0(" + mark + ")",
          {{{"REJECT(" + mark + ")", 2}, {"[q0],_", 1}, {"0(" + mark + ")", 1}, {"<", 1}}}}});
  }
}

// The eleven start-row tiles in mark order. `heads` gives the marked north glues of the four lead
// tiles and needs at least four entries, since it is indexed unchecked. Only these vary with the
// transitions; the tile labels keep the head label even where the north glue shows a result.
std::vector<testing::ExpectedTile> StartRow(const std::string& state,
                                            const std::vector<std::string>& heads) {
  return {{"[" + state + "],0", {{{heads[0], 2}, {">", 1}, {"~(M0*L)", 2}, {"-99", 0}}}},
          {"[" + state + "],1", {{{heads[1], 2}, {">", 1}, {"~(M1*L)", 2}, {"-99", 0}}}},
          {"[" + state + "],1", {{{heads[2], 2}, {">", 1}, {"~(M1)", 2}, {"-99", 0}}}},
          {"[" + state + "],1", {{{heads[3], 2}, {">", 1}, {"~(M1*)", 2}, {"-99", 0}}}},
          {"0", {{{"0(0*L)", 1}, {">", 1}, {"~(0*L)", 1}, {">", 1}}}},
          {"1", {{{"1(1L)", 1}, {">", 1}, {"~(1L)", 1}, {">", 1}}}},
          {"0", {{{"0(0)", 1}, {">", 1}, {"~(0)", 1}, {">", 1}}}},
          {"0", {{{"0(0*)", 1}, {">", 1}, {"~(0*)", 1}, {">", 1}}}},
          {"1", {{{"1(1)", 1}, {">", 1}, {"~(1)", 1}, {">", 1}}}},
          {"_", {{{"_(_)", 1}, {">", 1}, {"~(_)", 1}, {">", 1}}}},
          {"_*", {{{"_(_)", 1}, {"_*", 2}, {"~(_*)", 1}, {">", 1}}}}};
}

TEST(SimulationTilesTest, StartRow) {
  TileList tiles;
  // q0 moves to q1 on 0 and has no transition on 1, so no first step halts and all four glues are
  // head labels. That q1 then accepts on 1 must not show here.
  AppendStartRowTiles(MakeMachine({"0", "1", "_"}, "q0", "qa", "qr",
                                  {MakeTransition("q0", "0", "q1", "1", 'R'),
                                   MakeTransition("q1", "1", "qa", "1", 'L')}),
                      tiles);
  ASSERT_EQ(tiles.size(), 11u);
  ExpectTiles(tiles, 0,
              StartRow("q0", {"[q0],0(M0*L)", "[q0],1(M1*L)", "[q0],1(M1)", "[q0],1(M1*)"}));
  ExpectConsistentTiles(tiles);
}

// The north glue of the start head tiles: a first step that enters the
// accepting or rejecting state shows its result at once, the last such
// transition for (start state, bit) deciding; a start state that is itself
// the accepting or rejecting state shows that result whatever its
// transitions do.
TEST(SimulationTilesTest, StartHeadGlue) {
  struct Case {
    const char* name;
    const char* start;
    const char* accepting;
    const char* rejecting;
    std::vector<Transition> transitions;
    const char* zero;  // the result over 0, or "" for the head glue
    const char* one;   // the same over 1
  };
  // Among halting first steps the last one wins, unlike in the arrival templates, which take the
  // first: qs over 0 going to qr and then to qa gives "ACCEPT". The last three cases have a
  // halting start state, which is tested before the transitions and for accepting first, so both
  // bits get the same result.
  const Case cases[] = {
      {"first step accepts on 1",
       "q0",
       "qa",
       "qr",
       {MakeTransition("q0", "0", "q1", "0", 'R'), MakeTransition("q0", "1", "qa", "1", 'R')},
       "",
       "ACCEPT"},
      {"later transition decides",
       "qs",
       "qa",
       "qr",
       {MakeTransition("qs", "0", "qr", "0", 'R'), MakeTransition("qs", "0", "qa", "0", 'R')},
       "ACCEPT",
       ""},
      {"later reject decides",
       "qs",
       "qa",
       "qr",
       {MakeTransition("qs", "1", "qa", "1", 'R'), MakeTransition("qs", "1", "qr", "1", 'L')},
       "",
       "REJECT"},
      {"a later ordinary step keeps the result",
       "qs",
       "qa",
       "qr",
       {MakeTransition("qs", "0", "qr", "0", 'R'), MakeTransition("qs", "0", "qb", "0", 'R')},
       "REJECT",
       ""},
      {"only whole symbols match",
       "qs",
       "qa",
       "qr",
       {MakeTransition("qs", "00", "qa", "0", 'R'), MakeTransition("qs", "1 ", "qa", "0", 'R'),
        MakeTransition("qs ", "1", "qa", "0", 'R')},
       "",
       ""},
      {"accepting is rejecting",
       "qs",
       "qh",
       "qh",
       {MakeTransition("qs", "0", "qh", "0", 'L')},
       "ACCEPT",
       ""},
      {"start is accepting",
       "qa",
       "qa",
       "qr",
       {MakeTransition("qa", "0", "qr", "0", 'R'), MakeTransition("qa", "1", "qb", "1", 'R')},
       "ACCEPT",
       "ACCEPT"},
      {"start is rejecting",
       "qr",
       "qa",
       "qr",
       {MakeTransition("qr", "1", "qa", "1", 'R')},
       "REJECT",
       "REJECT"},
      {"start is accepting and rejecting",
       "qh",
       "qh",
       "qh",
       {MakeTransition("qh", "0", "qb", "0", 'R')},
       "ACCEPT",
       "ACCEPT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TileList tiles;
    AppendStartRowTiles(MakeMachine({"0", "1"}, c.start, c.accepting, c.rejecting, c.transitions),
                        tiles);
    std::vector<std::string> heads;
    // Only M0*L has bit 0; the other three lead marks share the result over 1. For "first step
    // accepts on 1" that gives "[q0],0(M0*L)", then "ACCEPT(M1*L)", "ACCEPT(M1)" and
    // "ACCEPT(M1*)".
    for (std::string_view mark : leadMarks) {
      const std::string bit = MarkBit(mark);
      const std::string result = bit == "0" ? c.zero : c.one;
      heads.push_back((result.empty() ? HeadLabel(c.start, bit) : result) + WrapLabel(mark));
    }
    ExpectTiles(tiles, 0, StartRow(c.start, heads));
  }
}

TEST(SimulationTilesTest, ResultRow) {
  for (bool quadOpt : {false, true}) {
    SCOPED_TRACE(quadOpt ? "quadopt" : "default");
    TileList tiles;
    AppendResultRowTiles(testing::OddMachine(), quadOpt ? Layout::kQuadrant : Layout::kRotated,
                         tiles);
    // With three symbols each mark has a block of 2 + 2 * 3 = 8 tiles. M1, the third mark,
    // therefore starts at 16, the reject signal of the last mark is at 81, and the four closing
    // tiles begin at 88.
    ASSERT_EQ(tiles.size(), 22u + 22 * 3 + 4 + 11 * 3);
    ExpectTiles(
        tiles, 0,
        {{"ACCEPT(M0*L)", {{{"M0*L", 2}, {"ACCEPT", 1}, {"ACCEPT(M0*L)", 2}, {"CTR", 1}}}, kRed},
         {"REJECT(M0*L)", {{{"M0*L", 2}, {"REJECT", 1}, {"REJECT(M0*L)", 2}, {"CTR", 1}}}, kGrey},
         {"ACCEPT(M0*L)", {{{"M0*L", 2}, {"ACCEPT", 1}, {"0(M0*L)", 1}, {"ACCEPT", 1}}}, kRed},
         {"REJECT(M0*L)", {{{"M0*L", 2}, {"REJECT", 1}, {"0(M0*L)", 1}, {"REJECT", 1}}}, kGrey},
         {"ACCEPT(M0*L)", {{{"M0*L", 2}, {"ACCEPT", 1}, {"1(M0*L)", 1}, {"ACCEPT", 1}}}, kRed},
         {"REJECT(M0*L)", {{{"M0*L", 2}, {"REJECT", 1}, {"1(M0*L)", 1}, {"REJECT", 1}}}, kGrey},
         {"ACCEPT(M0*L)", {{{"M0*L", 2}, {"ACCEPT", 1}, {"_(M0*L)", 1}, {"ACCEPT", 1}}}, kRed},
         {"REJECT(M0*L)", {{{"M0*L", 2}, {"REJECT", 1}, {"_(M0*L)", 1}, {"REJECT", 1}}}, kGrey}});
    // The third mark, M1, holds no star: strength 1 upward.
    ExpectTiles(
        tiles, 16,
        {{"ACCEPT(M1)", {{{"M1", 1}, {"ACCEPT", 1}, {"ACCEPT(M1)", 2}, {"CTR", 1}}}, kRed}});
    ExpectTiles(
        tiles, 81,
        {{"REJECT(_*)", {{{"_*", 2}, {"REJECT", 1}, {"REJECT(_*)", 2}, {"CTR", 1}}}, kGrey}});
    // The two tiles that end the result eastward are the only ones in this row that depend on the
    // layout.
    const char* end = quadOpt ? "DROP" : "END";
    ExpectTiles(tiles, 88,
                {{"ACCEPT_*", {{{"_", 1}, {"ACCEPT!", 2}, {"_*", 1}, {"ACCEPT", 1}}}, kRed},
                 {"REJECT_*", {{{"_", 1}, {"REJECT!", 2}, {"_*", 1}, {"REJECT", 1}}}, kGrey},
                 {"ACCEPT", {{{"_*", 1}, {end, 1}, {"ACCEPT", 1}, {"ACCEPT!", 2}}}, kRed},
                 {"REJECT", {{{"_*", 1}, {end, 1}, {"REJECT", 1}, {"REJECT!", 2}}}, kGrey},
                 {"CTR(M0*L)", {{{"M0*L", 2}, {"CTR", 1}, {"0(M0*L)", 1}, {"CTR", 1}}}},
                 {"CTR(M0*L)", {{{"M0*L", 2}, {"CTR", 1}, {"1(M0*L)", 1}, {"CTR", 1}}}},
                 {"CTR(M0*L)", {{{"M0*L", 2}, {"CTR", 1}, {"_(M0*L)", 1}, {"CTR", 1}}}},
                 {"CTR(M1*L)", {{{"M1*L", 2}, {"CTR", 1}, {"0(M1*L)", 1}, {"CTR", 1}}}}});
    // The "CTR" tiles start at 92, three per mark, so M1 starts at 92 + 2 * 3 = 98.
    ExpectTiles(tiles, 98, {{"CTR(M1)", {{{"M1", 1}, {"CTR", 1}, {"0(M1)", 1}, {"CTR", 1}}}}});
    ExpectConsistentTiles(tiles);
  }
}

TEST(SimulationTilesTest, BlankListedTwiceGetsItsTilesTwice) {
  // Nothing leaves qa, so the single transition yields no arrival template, only its departure: 2
  // * 6 + 1 = 13 templates and 39 + 143 + 198 = 380 tiles in all.
  const TuringMachine machine = MakeMachine({"0", "1", "2", "_", "3", "_"}, "q0", "qa", "qr",
                                            {MakeTransition("q0", "0", "qa", "0", 'R')});
  const TileList tiles = SimulationTiles(machine, false);
  // Building the row alone keeps its indices simple: the first blank's pair follows the two
  // signals and the pairs of 0, 1 and 2, at 8, and the second blank's pair is at 12. Merging equal
  // symbols would break both this order and the total.
  TileList result;
  AppendResultRowTiles(machine, Layout::kRotated, result);
  // For the first mark: the two signal tiles, then a pair per symbol.
  ExpectTiles(
      result, 8,
      {{"ACCEPT(M0*L)", {{{"M0*L", 2}, {"ACCEPT", 1}, {"_(M0*L)", 1}, {"ACCEPT", 1}}}, kRed},
       {"REJECT(M0*L)", {{{"M0*L", 2}, {"REJECT", 1}, {"_(M0*L)", 1}, {"REJECT", 1}}}, kGrey},
       {"ACCEPT(M0*L)", {{{"M0*L", 2}, {"ACCEPT", 1}, {"3(M0*L)", 1}, {"ACCEPT", 1}}}, kRed},
       {"REJECT(M0*L)", {{{"M0*L", 2}, {"REJECT", 1}, {"3(M0*L)", 1}, {"REJECT", 1}}}, kGrey},
       {"ACCEPT(M0*L)", {{{"M0*L", 2}, {"ACCEPT", 1}, {"_(M0*L)", 1}, {"ACCEPT", 1}}}, kRed},
       {"REJECT(M0*L)", {{{"M0*L", 2}, {"REJECT", 1}, {"_(M0*L)", 1}, {"REJECT", 1}}}, kGrey}});
  ExpectTiles(result, result.size() - 3,
              {{"CTR(_*)", {{{"_*", 2}, {"CTR", 1}, {"_(_*)", 1}, {"CTR", 1}}}},
               {"CTR(_*)", {{{"_*", 2}, {"CTR", 1}, {"3(_*)", 1}, {"CTR", 1}}}},
               {"CTR(_*)", {{{"_*", 2}, {"CTR", 1}, {"_(_*)", 1}, {"CTR", 1}}}}});
  // 14 template tiles (two per symbol, one departure) and six symbols.
  EXPECT_EQ(tiles.size(), 39u + 11 * 13 + 33 * 6);
}

}  // namespace
}  // namespace brickweave
