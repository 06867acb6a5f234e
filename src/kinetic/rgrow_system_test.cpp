/*
 * Runs small YAML texts through the rgrow reader and ToRgrowSystem together, and checks the mapped
 * system, the defaults and the refusals. The cases append their keys to one shared set of tiles,
 * so the line numbers in the expected messages depend on the length of that text. Settings the
 * engine cannot grow must arrive as std::invalid_argument, while malformed values arrive as Fatal.
 * The tests are compiled only when BRICKWEAVE_RGROW is set.
 */
#include "kinetic/rgrow_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "support/fatal.h"

namespace brickweave {
namespace {

#if BRICKWEAVE_RGROW

// The name "t.yaml" only labels messages here, as the content is passed in; it is the prefix the
// expected messages start with.
RgrowSystem Map(const std::string& text) {
  return ToRgrowSystem("t.yaml", ReadRgrowKineticFile("t.yaml", text));
}

// Two tiles and a seed, to which each case adds its keys.
constexpr const char* kTiles =
    "tiles:\n"
    "  - {name: s, edges: [0, a, b, 0], stoic: 0}\n"
    "  - {name: t, edges: [b, c, 0, a], stoic: 0.25}\n"
    "  - {name: u, edges: [0, 0, c, c]}\n"
    "bonds:\n"
    "  - {name: a, strength: 1.5}\n"
    "  - {name: b, strength: 2}\n"
    "glues:\n"
    "  - [a, c, 0.5]\n"
    "  - [c, c, 3]\n";

// Gives nearly every setting a value other than its default, so that a key left unread would show
// up in the result.
TEST(RgrowSystem, MapsWhatRgrowsKineticModelReads) {
  const RgrowSystem read = Map(std::string(kTiles) +
                               "size: 40\n"
                               "seed: [[5, 7, s]]\n"
                               "options:\n"
                               "  Gse: 9.5\n"
                               "  gmc: 17.25\n"
                               "  alpha: -1.5\n"
                               "fission: keep-seeded\n"
                               "chunk_handling: none\n"
                               "canvas_type: Square\n"
                               "model: KTAM\n");
  // A reference into `read`, which therefore has to stay alive to the end of the test.
  const KineticSystem& s = read.system;
  EXPECT_FALSE(read.abstract);
  EXPECT_TRUE(read.warnings.empty());
  ASSERT_EQ(s.tiles.size(), 3u);
  // Glues numbered in rgrow's order: the bonds' names first, then the edges'.
  EXPECT_EQ(s.tiles[0].edges, (std::array<std::uint32_t, 4>{0, 1, 2, 0}));
  // Tile t has the edges b, c, 0, a: a is 1 and b is 2 from the bonds, c is 3 as the first new
  // name among the edges, and 0 stays 0 for no glue.
  EXPECT_EQ(s.tiles[1].edges, (std::array<std::uint32_t, 4>{2, 3, 0, 1}));
  EXPECT_EQ(s.tiles[0].stoichiometry, 0);
  EXPECT_EQ(s.tiles[1].stoichiometry, 0.25);
  // Tile u gives no stoic, which is read as 1.
  EXPECT_EQ(s.tiles[2].stoichiometry, 1);
  // An unbonded glue has strength 1; a pair of one glue with itself does not
  // change its strength, as in rgrow.
  EXPECT_EQ(s.strengths, (std::vector<double>{0, 1.5, 2, 1}));
  // Of the two glue pairs only a with c is left, as glues 1 and 3; the pair of c with itself makes
  // no join.
  ASSERT_EQ(s.joins.size(), 1u);
  EXPECT_EQ(s.joins[0].a, 1u);
  EXPECT_EQ(s.joins[0].b, 3u);
  EXPECT_EQ(s.joins[0].strength, 0.5);
  // The canvas's border of two cells is not the engine's board.
  EXPECT_EQ(s.size, 36);
  // The seed [5, 7] moves in by the border of two: 5 - 2 = 3 and 7 - 2 = 5.
  EXPECT_EQ(s.seedRow, 3);
  EXPECT_EQ(s.seedColumn, 5);
  // The seed s is the first tile, index 0 in the file's list and so 1 on the board.
  EXPECT_EQ(s.seedTile, 1u);
  EXPECT_EQ(s.gse, 9.5);
  EXPECT_EQ(s.gmc, 17.25);
  // alpha scales arrival and departure alike: the rate constant.
  EXPECT_DOUBLE_EQ(s.k, 1e6 * std::exp(-1.5));
  EXPECT_TRUE(s.fission);
}

// Covers files that leave settings out, and the different spellings of names and keys, such as gse
// and Gmc outside an options block.
TEST(RgrowSystem, TakesRgrowsDefaultsAndNames) {
  struct Case {
    const char* keys;
    double gse, gmc;
    bool fission;
    bool abstract;
  };
  // The last case combines aTAM with just-detach, a mode refused for a kinetic file, to show that
  // the model is settled first. Its rates are not compared.
  const Case cases[] = {
      {"seed: [10, 10, 1]\n", 8.1, 16, false, false},
      {"seed: [10, 10, t]\nfission: off\nmodel: ktam\n", 8.1, 16, false, false},
      {"seed: [10, 10, t]\nfission: no-fission\nGmc: 15\n", 8.1, 15, false, false},
      {"seed: [10, 10, t]\nfission: on\nmodel: kTAM\n", 8.1, 16, true, false},
      {"seed: [10, 10, t]\nfission: KeepSeeded\ngse: 7\n", 7, 16, true, false},
      {"seed: [10, 10, t]\nmodel: aTAM\nfission: just-detach\n", 8.1, 16, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const RgrowSystem read = Map(std::string(kTiles) + c.keys);
    EXPECT_EQ(read.abstract, c.abstract);
    // An abstract file has no kinetic system mapped, so its other fields say nothing.
    if (c.abstract) continue;
    // No case gives a size, so 60 comes from the reader's default of 64 cells a side less the
    // border of two at each edge.
    EXPECT_EQ(read.system.size, 60);
    EXPECT_EQ(read.system.gse, c.gse);
    EXPECT_EQ(read.system.gmc, c.gmc);
    // An exact comparison holds here, since without alpha the factor is e^0 = 1.
    EXPECT_EQ(read.system.k, 1e6);
    EXPECT_EQ(read.system.fission, c.fission);
  }
  // rgrow's kTAM does not read kf: it is said, not grown.
  const RgrowSystem kf = Map(std::string(kTiles) + "seed: [10, 10, t]\nkf: 1e5\n");
  EXPECT_EQ(kf.system.k, 1e6);
  ASSERT_EQ(kf.warnings.size(), 1u);
  EXPECT_NE(kf.warnings[0].find("t.yaml:12: kf is not read by rgrow's kinetic model"),
            std::string::npos);
}

// Each message is matched by its beginning or a part of it, so the explanation that follows can be
// reworded without touching the table.
TEST(RgrowSystem, RefusesWhatTheEngineDoesNotGrowByName) {
  struct Case {
    const char* keys;
    const char* message;
  };
  const Case cases[] = {
      {"seed: [10, 10, t]\nmodel: OldkTAM\n",
       "t.yaml:12: model 'OldkTAM' is rgrow's old kinetic model"},
      {"seed: [10, 10, t]\nmodel: xTAM\n", "t.yaml:12: model 'xTAM' is none of rgrow's"},
      {"seed: [10, 10, t]\ncanvas_type: periodic\n",
       "t.yaml:12: canvas_type 'periodic' is not grown in the kinetic model"},
      {"seed: [10, 10, t]\ncanvas_type: tube\n",
       "t.yaml:12: canvas_type 'tube' is not grown in the kinetic model"},
      {"seed: [10, 10, t]\nsize: [20, 30]\n",
       "t.yaml:12: the board of 20 x 30 cells is not square"},
      {"seed: [10, 10, t]\nhdoubletiles: [[t, u]]\n",
       "t.yaml:12: double tiles are not grown in the kinetic model (1 pair)"},
      {"gse: 8\n", "t.yaml:1: no seed"},
      {"seed: [[10, 10, t], [12, 10, s]]\n",
       "t.yaml:11: the seed has 2 tiles, and the kinetic model grows from one"},
      {"seed: [10, 10, t]\nfission: just-detach\n",
       "t.yaml:12: fission 'just-detach' is not grown in the kinetic model"},
      {"seed: [10, 10, t]\nfission: keep-largest\n",
       "t.yaml:12: fission 'keep-largest' is not grown"},
      {"seed: [10, 10, t]\nfission: keep-weighted\n",
       "t.yaml:12: fission 'keep-weighted' is not grown"},
      {"seed: [10, 10, t]\nfission: chunk\n", "t.yaml:12: fission 'chunk' is none of rgrow's"},
      {"seed: [10, 10, t]\nchunk_handling: detach\n",
       "t.yaml:12: chunk_handling 'detach' (dimers that leave together) is not grown"},
      {"seed: [10, 10, t]\nalpha: 1000\n", "t.yaml:12: alpha 1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    try {
      Map(std::string(kTiles) + c.keys);
      // Reached only when nothing was thrown; without it an accepted file would pass unnoticed.
      ADD_FAILURE() << "not refused";
    } catch (const std::invalid_argument& fault) {
      EXPECT_NE(std::string(fault.what()).find(c.message), std::string::npos) << fault.what();
    }
  }
  // What rgrow itself refuses is malformed, at its line.
  struct Malformed {
    // These fail inside ReadRgrowKineticFile, before any mapping, because the value has the wrong
    // kind: a word for gse, a number for fission.
    const char* keys;
    const char* message;
  };
  const Malformed malformed[] = {
      {"seed: [10, 10, t]\ngse: high\n", "t.yaml:12: gse is a number"},
      {"seed: [10, 10, t]\nfission: 1\n", "t.yaml:12: fission is a name"},
  };
  for (const Malformed& c : malformed) {
    SCOPED_TRACE(c.keys);
    try {
      Map(std::string(kTiles) + c.keys);
      ADD_FAILURE() << "not refused";
    } catch (const Fatal& fault) {
      // Fatal carries its text in Message(), not in what() as the refusals above do.
      EXPECT_NE(fault.Message().find(c.message), std::string::npos) << fault.Message();
    }
  }
}

#endif

}  // namespace
}  // namespace brickweave
