/*
 * Takes an rgrow tile set both ways: FormatRgrowTileSet turns a KineticExport into JSON,
 * ParseRgrowTileSet turns JSON or YAML into an ImportedTileSet, and CheckRgrowBoard refuses a
 * board that is too large. Written text is checked by parsing it as plain JSON and by feeding it
 * back to the reader, so a change to one side that the other does not follow shows up here. Errors
 * are compared as whole messages, line numbers included. With BRICKWEAVE_RGROW off, one test of
 * the message about the libraries replaces these; telling formats by content is tested in both
 * builds.
 */
#include "formats/rgrow_file.h"

#include <gtest/gtest.h>

#if BRICKWEAVE_RGROW
#include <nlohmann/json.hpp>
#endif

#include "support/fatal.h"
#include "support/fatal_test_util.h"

namespace brickweave {
namespace {

#if BRICKWEAVE_RGROW

// Gives the Fatal message that parsing the text at temperature 2 throws. YAML text goes in under
// the name r.json too, so the expected messages of the YAML cases begin with r.json; the reader
// goes by content and not by extension.
std::string ParseError(const std::string& text) {
  return testing::FatalMessageOf([&] { ParseRgrowTileSet("r.json", text, 2); });
}

// Two tiles that cover the awkward parts of writing: one label at two strengths, labels with
// characters that must be encoded, a tile without a colour and a tile without a name. Several
// tests compare exact text made from it, so a change here reaches their expected names, strengths,
// seed and size.
KineticExport SmallExport() {
  TileList tiles(2);
  tiles[0].name = "SEED";
  // The same label stands here at strength 2 and on the other tile at strength 1. That makes two
  // glues, __2a_s2 and __2a_s1, and one join between them at the weaker strength, 1.
  tiles[0].SetSide(kNorth, "_*", 2);
  tiles[1].colour = "RGB(100,100,100)";
  tiles[1].SetSide(kSouth, "_*", 1);
  // A quotation mark in a label tests the encoding of glue names ('\"' becomes _22) as well as the
  // escaping in JSON, where the label is part of the default tile name.
  tiles[1].SetSide(kWest, "a\"b", 1);
  // Tile 0 is the seed at x = -1, y = 0, in a box of x from -3 to 0 and y from 0 to 1: 4 columns
  // and 2 rows.
  KineticExport exported = MakeKineticExport(tiles, 0, -1, 0, -3, 0, 0, 1);
  exported.source = "small";
  return exported;
}

TEST(RgrowFileTest, EveryTileHasANameOfItsOwn) {
  // Unnamed tiles of the same edges get the same default name, and a file
  // may repeat a name: rgrow refuses both.
  TileList tiles(4);
  // The second A cannot become A_2, because the third tile already has that name of its own. It
  // has to skip on to A_3 while the third tile keeps what it was given.
  tiles[0].name = "A";
  tiles[1].name = "A";
  tiles[2].name = "A_2";
  tiles[3].SetSide(kNorth, "x", 1);
  tiles.push_back(tiles[3]);
  // The copy differs from the tile before it in colour only. The default name is made from the
  // four edges, so both would be x|-99|-99|-99 without the suffix.
  tiles.back().colour = "RGB(1,2,3)";
  const KineticExport exported = MakeKineticExport(tiles, 0, 0, 0, 0, 0, 0, 0);
  const nlohmann::json json = nlohmann::json::parse(FormatRgrowTileSet(exported));
  std::vector<std::string> names;
  for (const auto& tile : json["tiles"]) names.push_back(tile["name"]);
  EXPECT_EQ(names,
            (std::vector<std::string>{"A", "A_3", "A_2", "x|-99|-99|-99", "x|-99|-99|-99_2"}));
}

// A second seed turns the "seed" value from one triple into a list of triples, and a tile that
// never attaches is written with a stoichiometry of 0. Both must survive the way back through the
// reader.
TEST(RgrowFileTest, SeveralSeedsAndTilesThatNeverAttachReadBackAlike) {
  KineticExport exported = SmallExport();
  exported.set.tiles[1].neverAttaches = true;
  // Tile index 1 at row 7, column 8. Rows and columns are already those of the board, so they
  // appear unchanged in the file and after reading.
  exported.moreSeeds.push_back({1, 7, 8});
  const std::string text = FormatRgrowTileSet(exported);
  const nlohmann::json json = nlohmann::json::parse(text);
  // The second seed tile has no name, so the file refers to it by its default name, the labels N,
  // E, S and W joined by bars.
  EXPECT_EQ(json["seed"], nlohmann::json::parse(R"([[5, 6, "SEED"], [7, 8, "-99|-99|_*|a\"b"]])"));
  EXPECT_EQ(json["tiles"][1]["stoic"], 0);
  // The key is left out for an ordinary tile, so its presence alone marks the exception.
  EXPECT_FALSE(json["tiles"][0].contains("stoic"));
  const ImportedTileSet read = ParseRgrowTileSet("r.json", text, 2);
  ASSERT_EQ(read.seeds.size(), 2u);
  EXPECT_EQ(read.seeds[1].tile, 1u);
  EXPECT_EQ(read.seeds[1].row, 7);
  EXPECT_EQ(read.seeds[1].column, 8);
  // What was neverAttaches in the export comes back as seedOnly, one entry per tile: the tile can
  // stand as a seed but does not attach.
  EXPECT_EQ(read.seedOnly, (std::vector<bool>{false, true}));
}

TEST(RgrowFileTest, RefusesABoardRgrowCannotHold) {
  // Columns 0 to 8183 are 8184 cells; with a margin of 4 on both sides that is 8192, the largest
  // side accepted. One more column gives 8193 and is refused, although the board has only 1 + 8 =
  // 9 rows.
  BoardPlacement board = PlaceOnBoard(0, 8183, 0, 0);
  EXPECT_NO_THROW(CheckRgrowBoard(board, "r.json"));
  // A thin box is no cheaper: rgrow's rates cover the square of its longer side.
  board = PlaceOnBoard(0, 8184, 0, 0);
  EXPECT_EQ(testing::FatalMessageOf([&] { CheckRgrowBoard(board, "r.json"); }),
            "Error:  r.json: the assembly with its margin needs a board of 8193 x 9 cells, and "
            "rgrow keeps its rates over a square of the longer side: more than 8192 cells a side "
            "would take gigabytes; ask for fewer -values\n");
}

// Pins the written form key by key. A side without glue is the number 0, a glue is its encoded
// name with _s and the strength added where one label has several strengths, and a tile without a
// colour gets #e8e8e8.
TEST(RgrowFileTest, WritesTilesBondsGluesSeedAndModel) {
  const std::string text = FormatRgrowTileSet(SmallExport());
  const nlohmann::json json = nlohmann::json::parse(text);
  EXPECT_EQ(json["tiles"].size(), 2u);
  EXPECT_EQ(json["tiles"][0], nlohmann::json::parse(
                                  R"({"name": "SEED", "edges": ["__2a_s2", 0, 0, 0],
                                      "color": "#e8e8e8"})"));
  EXPECT_EQ(json["tiles"][1]["edges"], nlohmann::json::parse(R"([0, 0, "__2a_s1", "a_22b"])"));
  // RGB(100,100,100) in hexadecimal: 100 is 0x64.
  EXPECT_EQ(json["tiles"][1]["color"], "#646464");
  EXPECT_EQ(json["bonds"], nlohmann::json::parse(R"([{"name": "__2a_s2", "strength": 2},
                                                      {"name": "__2a_s1", "strength": 1},
                                                      {"name": "a_22b", "strength": 1}])"));
  // The two strengths of one label are listed once as a pair, at the weaker strength. Without this
  // line rgrow would take them for unrelated glues, and the north of SEED would not bind the south
  // of the other tile.
  EXPECT_EQ(json["glues"], nlohmann::json::parse(R"([["__2a_s2", "__2a_s1", 1]])"));
  // (-1, 0) in a box from x = -3 and up to y = 1: row 1 + 4, column 2 + 4.
  EXPECT_EQ(json["seed"], nlohmann::json::parse(R"([5, 6, "SEED"])"));
  // Rows by columns: the box of 2 x 4 cells with a margin of 4 on each side.
  EXPECT_EQ(json["size"], nlohmann::json::parse("[10, 12]"));
  EXPECT_EQ(json["model"], "aTAM");
  EXPECT_EQ(json["threshold"], 2);
  EXPECT_EQ(json["canvas_type"], "square");
  // The threshold follows the temperature of the export; a fixed 2 in the writer would pass the
  // check above and fail this one.
  KineticExport hotter = SmallExport();
  hotter.temperature = 3;
  EXPECT_EQ(nlohmann::json::parse(FormatRgrowTileSet(hotter))["threshold"], 3);
  // One tile per line.
  EXPECT_NE(text.find("\n    {\"name\":\"SEED\",\"edges\":[\"__2a_s2\",0,0,0]"), std::string::npos);
}

// The full circle for the small export, without warnings. The two glue names made from one label
// are joined in the file, so the reader must give both sides one common label again while each
// keeps its own strength.
TEST(RgrowFileTest, ReadsWhatItWrites) {
  const ImportedTileSet read = ParseRgrowTileSet("r.json", FormatRgrowTileSet(SmallExport()), 2);
  EXPECT_TRUE(read.warnings.empty());
  ASSERT_EQ(read.tiles.size(), 2u);
  EXPECT_EQ(read.tiles[0].name, "SEED");
  EXPECT_EQ(read.tiles[1].colour, "RGB(100,100,100)");
  // Compares the two labels with each other rather than with "_*": what has to survive is that the
  // sides match, and not the text they had before encoding.
  EXPECT_EQ(read.tiles[0].sides[kNorth].label, read.tiles[1].sides[kSouth].label);
  EXPECT_EQ(read.tiles[1].sides[kSouth].strength, 1);
  EXPECT_EQ(read.seedName, "SEED");
  // The same place as in the written file: row 1 + 4 = 5 and column 2 + 4 = 6.
  EXPECT_EQ(read.seedRow, 5);
  EXPECT_EQ(read.seedColumn, 6);
}

// A tile of shape H or V is two tiles: its first half in its place, its
// second half after all the tiles, of the same name, as rgrow numbers them;
// pairs of named tiles are double tiles too. An export pairs the halves by
// name, and reads back alike.
TEST(RgrowFileTest, DoubleTilesSplitAndPairedAsRgrowDoes) {
  const ImportedTileSet read =
      ParseRgrowTileSet("r.yaml",
                        "tiles:\n"
                        "- {name: s, edges: [0, a, 0, 0]}\n"
                        "- {name: h, shape: H, stoic: 0,\n"
                        "   edges: [n1, n2, e, s2, s1, a]}\n"
                        "- {name: v, shape: v, edges: [n, e1, e2, s, w2, w1]}\n"
                        "- {name: p, edges: [0, 0, 0, 0]}\n"
                        "- {name: q, edges: [0, 0, 0, 0]}\n"
                        "vdoubletiles: [[p, 5]]\n"
                        "seed: [4, 4, s]\n"
                        "model: aTAM\n",
                        2);
  // Five tiles are listed, and the shapes H and v add a second half each. The halves go to the end
  // in the order of their first halves: index 5 belongs to h (1) and index 6 to v (2).
  ASSERT_EQ(read.tiles.size(), 7u);
  // Joins the four side labels in the order N, E, S, W, so that one string shows which of the six
  // glues went to which half.
  const auto labels = [&](std::size_t tile) {
    std::string text;
    for (const TileSide& side : read.tiles[tile].sides) text += side.label + " ";
    return text;
  };
  // The six edges run clockwise from the north-west: n1, n2, e, s2, s1, a. The west half takes n1,
  // s1 and a, the east half n2, e and s2, and the sides where the halves touch have no glue.
  EXPECT_EQ(labels(1), "n1 -99 s1 a ");
  EXPECT_EQ(labels(5), "n2 e s2 -99 ");
  // For a vertical tile the order is n, e1, e2, s, w2, w1. The north half takes n, e1 and w1, the
  // south half the others.
  EXPECT_EQ(labels(2), "n e1 -99 w1 ");
  EXPECT_EQ(labels(6), "-99 e2 s w2 ");
  EXPECT_EQ(read.tiles[5].name, "h");
  // Indices count from 0, though the file counts from 1: the 5 in vdoubletiles is tile q, index 4,
  // paired below p, index 3. The third member is true for a vertical pair.
  EXPECT_EQ(read.doubles, (std::vector<DoubleTile>{{1, 5, false}, {2, 6, true}, {3, 4, true}}));
  // Files of rgrow bind a double tile by the outer sides of both halves together; the xgrow reader
  // sets kEachHalf instead.
  EXPECT_EQ(read.binding, DoubleBinding::kBothHalves);
  // A stoichiometry of 0 keeps both halves from attaching.
  EXPECT_EQ(read.seedOnly, (std::vector<bool>{false, true, false, false, false, true, false}));

  // The seed is tile 0 at (4, -4), in a box of x from 4 to 6 and y from -6 to -4.
  KineticExport exported = MakeKineticExport(read.tiles, 0, 4, -4, 4, 6, -6, -4);
  exported.doubles = read.doubles;
  exported.binding = read.binding;
  const std::string text = FormatRgrowTileSet(exported);
  const nlohmann::json json = nlohmann::json::parse(text);
  // Both halves of h came back under one name, so the writer renames the second to h_2 and pairs
  // the two by these names. The tiles are written as single ones, which keeps their indices the
  // same when read again.
  EXPECT_EQ(json["hdoubletiles"], nlohmann::json::parse(R"([["h", "h_2"]])"));
  EXPECT_EQ(json["vdoubletiles"], nlohmann::json::parse(R"([["v", "v_2"], ["p", "q"]])"));
  EXPECT_EQ(ParseRgrowTileSet("r.json", text, 2).doubles, read.doubles);
}

// A periodic board has no border: the whole board is grown, with the line
// that makes it wrap, for the refusal of an assembly that comes near its edge.
TEST(RgrowFileTest, APeriodicBoardIsReadWhole) {
  const ImportedTileSet read = ParseRgrowTileSet(
      "r.json",
      "{\"tiles\": [{\"edges\": [0, 0, 0, 0]}],\n\"size\": [8, 16],\n"
      "\"canvas_type\": \"periodic\",\n\"seed\": [0, 15, 1], \"model\": \"aTAM\"}",
      2);
  // The line of "canvas_type", kept for a later message about an assembly that reaches the edge.
  EXPECT_EQ(read.wrapLine, 3u);
  EXPECT_EQ(read.firstRow, 0);
  // The size is rows by columns, so [8, 16] gives rows 0 to 7 and columns 0 to 15. A square board
  // would lose two cells on each side to the border.
  EXPECT_EQ(read.lastRow, 7);
  EXPECT_EQ(read.firstColumn, 0);
  EXPECT_EQ(read.lastColumn, 15);
  // A seed in the last column is accepted here; on a square board of this size it would lie in the
  // border and be refused.
  EXPECT_EQ(read.seedColumn, 15);
}

TEST(RgrowFileTest, GluesWithoutBondsAndSeedsByNumber) {
  // Mixes the spellings a glue may have: a name, a number, the number 0 and the text "0". The
  // stoichiometry of 2 and the kinetic "gse" do not change which tiles an abstract growth places,
  // so neither draws a warning.
  const ImportedTileSet read = ParseRgrowTileSet("r.json", R"({
    "tiles": [{"edges": ["x", 3, 0, "0"], "stoic": 2}, {"name": "t", "edges": [0, 0, "x", 0]}],
    "bonds": [{"name": 3, "strength": 2}],
    "seed": [2, 2, 2], "size": 32, "gse": 9, "model": "aTAM"})",
                                                 2);
  EXPECT_TRUE(read.warnings.empty());
  EXPECT_EQ(read.tiles[0].sides[kNorth].label, "x");
  // x has no entry in "bonds" and falls back to strength 1.
  EXPECT_EQ(read.tiles[0].sides[kNorth].strength, 1);
  // The number 3 on the edge meets the bond whose name is the number 3, and takes its strength of
  // 2.
  EXPECT_EQ(read.tiles[0].sides[kEast].label, "3");
  EXPECT_EQ(read.tiles[0].sides[kEast].strength, 2);
  // The quoted "0" means no glue, just as the bare number does.
  EXPECT_EQ(read.tiles[0].sides[kWest].label, kNoGlue);
  // The seed names its tile by number, counted from 1: tile 2 is t.
  EXPECT_EQ(read.seedName, "t");
}

TEST(RgrowFileTest, WarnsOfWhatChangesTheGrowth) {
  // "Square" with a capital is accepted silently, while "wander" is reported although it stands
  // inside "options", since the keys there are treated like those at the top level.
  const ImportedTileSet read = ParseRgrowTileSet("r.json",
                                                 "{\"tiles\": [],\n"
                                                 " \"model\": \"kTAM\",\n"
                                                 " \"threshold\": 1,\n"
                                                 " \"canvas_type\": \"Square\",\n"
                                                 " \"options\": {\"wander\": 1}}",
                                                 2);
  const std::vector<std::string> expected = {
      "Warning:  r.json:2: model \"kTAM\" is grown here in the abstract model (aTAM)\n",
      "Warning:  r.json:3: threshold 1, but the tile set is grown at temperature 2 "
      "(-temperature)\n",
      "Warning:  r.json:5: key 'wander' means nothing to an abstract growth and is ignored\n"};
  // The reader's own order of keys is alphabetical.
  std::vector<std::string> warnings = read.warnings;
  // Each message begins with the file name and the line, so sorting the texts puts them in the
  // order of the lines, all below 10 here.
  std::sort(warnings.begin(), warnings.end());
  EXPECT_EQ(warnings, expected);
  // Without a model rgrow runs its kinetic one.
  EXPECT_EQ(ParseRgrowTileSet("r.json", "{\"tiles\": []}", 2).warnings,
            std::vector<std::string>{
                "Warning:  r.json:1: no model: rgrow grows this file in its kinetic model (kTAM); "
                "it is grown here in the abstract model (aTAM)\n"});
  // A key given twice is named; the last one counts.
  const ImportedTileSet twice =
      ParseRgrowTileSet("r.yaml", "model: aTAM\ntiles: []\nsize: 8\nsize: 16\n", 2);
  ASSERT_EQ(twice.warnings.size(), 1u);
  EXPECT_EQ(twice.warnings[0],
            "Warning:  r.yaml:4: key 'size' is given twice in one map; the last one counts\n");
  // Shows that the second size was used: a board of 16 without a border of two cells ends at 13,
  // where a size of 8 would end at 5.
  EXPECT_EQ(twice.lastRow, 13);
  // The same rule for JSON, where the message speaks of an object instead of a map and names the
  // line of the second key.
  EXPECT_EQ(
      ParseRgrowTileSet("r.json", "{\"model\": \"aTAM\", \"tiles\": [],\n\"tiles\": []}", 2)
          .warnings,
      std::vector<std::string>{"Warning:  r.json:2: key 'tiles' is given twice in one object; "
                               "the last one counts\n"});
}

TEST(RgrowFileTest, ReadsAsRgrowDoes) {
  // Options merged into the top level (their lists appended, their values
  // winning), several seeds, stoic 0, glue numbers as rgrow gives them (the
  // names of the bonds first, then of the edges), and the board inside
  // rgrow's border of two cells.
  const ImportedTileSet read =
      ParseRgrowTileSet("r.yaml",
                        "bonds:\n"
                        "  - {name: h, strength: 2}\n"
                        "tiles:\n"
                        "  - {name: a, edges: [0, h, e, 0], stoic: 0}\n"
                        "  - {edges: [e, 0, 0, 1], shape: S}\n"
                        "size: 8\n"
                        "options:\n"
                        "  tiles:\n"
                        "    - {name: c, edges: [2, 0, 0, 0], shape: Single}\n"
                        "  size: [10, 20]\n"
                        "  model: atam\n"
                        "  canvas_type: square\n"
                        "  seed: [[2, 2, a], [5, 6, 3], [3, 3, \"2\"]]\n",
                        2);
  // The lower-case "atam", the spelled-out "Single" and the key "options" itself all pass without
  // a warning.
  EXPECT_TRUE(read.warnings.empty());
  ASSERT_EQ(read.tiles.size(), 3u);
  // Glue 1 is h, glue 2 is e.
  EXPECT_EQ(read.tiles[1].sides[kWest].label, read.tiles[0].sides[kEast].label);
  // The bare 1 on the west side stands for the glue h, strength 2 from its bond included. Taken as
  // a glue of its own it would have the default strength of 1.
  EXPECT_EQ(read.tiles[1].sides[kWest].strength, 2);
  // Tile c comes from the list inside "options" and is appended after the two of the top level;
  // its edge 2 is the glue e.
  EXPECT_EQ(read.tiles[2].sides[kNorth].label, read.tiles[0].sides[kSouth].label);
  EXPECT_EQ(read.seedOnly, (std::vector<bool>{true, false, false}));
  ASSERT_EQ(read.seeds.size(), 3u);
  EXPECT_EQ(read.seeds[0].tile, 0u);
  // The seed [5, 6, 3] counts tiles from 1 over the merged list, so 3 is the appended tile c,
  // index 2.
  EXPECT_EQ(read.seeds[1].tile, 2u);
  EXPECT_EQ(read.seeds[1].row, 5);
  EXPECT_EQ(read.seeds[1].column, 6);
  EXPECT_EQ(read.seeds[2].tile, 1u);  // rgrow names an unnamed tile by its number
  EXPECT_EQ(read.seedName, "a");
  EXPECT_TRUE(read.hasBoard);
  EXPECT_EQ(read.firstRow, 2);
  // The size [10, 20] inside "options" wins over the 8 at the top level. Ten rows without two at
  // each end leave 2 to 7, twenty columns leave 2 to 17.
  EXPECT_EQ(read.lastRow, 7);
  EXPECT_EQ(read.firstColumn, 2);
  EXPECT_EQ(read.lastColumn, 17);
}

TEST(RgrowFileTest, MalformedFilesNameTheirLine) {
  // Where no size is given the board has 64 cells a side: rows 2 to 61 inside the border, or 0 to
  // 63 when periodic. A size of [4, 10] leaves 4 - 2 - 2 = 0 rows and is refused. In the glue pair
  // of a (strength 2) and b (strength 1, by default), the join at 2 is refused because it is above
  // the weaker of the two. In the last case the literal is split after \xa0, since the b would
  // otherwise count as a further hex digit.
  const std::pair<const char*, const char*> kCases[] = {
      {"{\n\"tiles\": [\n}",
       "r.json:3: not valid JSON: syntax error while parsing value - unexpected '}'; expected "
       "'[', '{', or a literal"},
      {"{\n\"tiles\": [],\n\"size\": 44e4474\n}",
       "r.json:3: not valid JSON: a number too large to read"},
      {"[]", "r.json:1: an rgrow tile set is a map of keys, not a list"},
      {"{\"size\": 3}", "r.json:1: no list of \"tiles\""},
      {"{\"tiles\": [\n {\"edges\": [0, 0, 0, 0]},\n {\"name\": \"b\"}]}",
       "r.json:3: tile 2 has no \"edges\""},
      {"{\"tiles\": [\n {\"edges\": [0, 0, 0]}]}",
       "r.json:2: tile 1: \"edges\" lists four glues, N E S W, not 3"},
      {"{\"tiles\": [\n {\"edges\": [0, 0, 0, -1]}]}",
       "r.json:2: tile 1: an edge is a glue name or a number from 0, not -1"},
      {"{\"tiles\": [\n {\"edges\": [0, 0, 0, true]}]}",
       "r.json:2: tile 1: an edge is a glue name or a number, not true"},
      {"{\"tiles\": [{\"edges\": [\"a\", 0, 0, 0]}],\n\"bonds\": [\n"
       "{\"name\": \"a\", \"strength\": 1.5}]}",
       "r.json:3: bond 1: the strength is a whole number from 0 to 2147483647 here, not 1.5; "
       "strengths between whole numbers are not grown here"},
      {"{\"tiles\": [{\"edges\": [\"a\", \"b\", 0, 0]}],\n"
       "\"bonds\": [{\"name\": \"a\", \"strength\": 2}],\n"
       "\"glues\": [\n[\"a\", \"a\", 1],\n[\"a\", \"b\", 2]]}",
       "r.json:5: binding type 1 ('a', strength 2) and binding type 2 ('b', strength 1) are "
       "joined at strength 2; joined binding types bond at the weaker of their two strengths "
       "here, as one glue"},
      {"{\"tiles\": [],\n\"seed\": [1, 2]}",
       "r.json:2: the seed is [ROW, COLUMN, TILE] with a tile name or number, not the list "
       "[1,2]"},
      {"{\"tiles\": [],\n\"seed\": [1e300, 2, \"s\"]}",
       "r.json:2: the seed is [ROW, COLUMN, TILE] with a tile name or number, not the list "
       "[1e+300,2,\"s\"]"},
      {"{\"tiles\": [{\"edges\": [\"a\", 0, 0, 0]}],\n\"glues\": [\n[\"a\", \"a\"]]}",
       "r.json:3: glue pair 1 is [glue, glue, strength], not the list [\"a\",\"a\"]"},
      {"{\"tiles\": [],\n\"seed\": [1, 2, \"s\"]}", "r.json:2: the seed tile 's' is not a tile"},
      {"{\"tiles\": [{\"edges\": [\"a\", 0, 0, 0]}],\n\"glues\": [\n[\"a\", \"c\", 1]]}",
       "r.json:3: glue pair 1 names glue 'c', which no tile or bond has"},
      {"{\"tiles\": [\n{\"edges\": [0, 0, 0, 0], \"shape\": \"H\"}]}",
       "r.json:2: tile 1: \"edges\" lists six glues around a double tile, clockwise from the "
       "north-west, not 4"},
      {"{\"tiles\": [\n{\"edges\": [0, 0, 0, 0, 0, 0]}]}",
       "r.json:2: tile 1: \"edges\" lists four glues, N E S W, not 6"},
      {"{\"tiles\": [\n{\"edges\": [0, 0, 0, 0], \"shape\": \"round\"}]}",
       "r.json:2: tile 1: \"shape\" is single, horizontal or vertical (S, H or V), not \"round\""},
      {"{\"tiles\": [\n{\"edges\": [0, 0, 0, 0], \"stoic\": \"x\"}]}",
       "r.json:2: tile 1: \"stoic\" is a number from 0, not \"x\""},
      {"{\"tiles\": [],\n\"canvas_type\": \"tube\"}",
       "r.json:2: canvas_type \"tube\" is not grown here: its board's edges wrap around; only "
       "square boards are, and periodic ones clear of their edges"},
      {"{\"tiles\": [],\n\"canvas_type\": \"Squares\"}",
       "r.json:2: canvas_type \"Squares\" is none of rgrow's: square, periodic or tube"},
      {"{\"tiles\": [],\n\"size\": [4, 10]}",
       "r.json:2: the board of the list [4,10] has no cell inside rgrow's border of 2 (or is "
       "larger than 1000000000)"},
      {"{\"tiles\": [{\"edges\": [0, 0, 0, 0]}],\n\"seed\": [[2, 2, 1], [1, 2, 1]]}",
       "r.json:2: a seed tile (the list [1,2,1]) lies outside rgrow's board: rows 2 to 61, "
       "columns 2 to 61"},
      {"{\"tiles\": [{\"edges\": [0, 0, 0, 0]}],\n\"canvas_type\": \"periodic\",\n"
       "\"seed\": [[0, 0, 1], [1, 64, 1]]}",
       "r.json:3: a seed tile (the list [1,64,1]) lies outside rgrow's board: rows 0 to 63, "
       "columns 0 to 63"},
      {"{\"tiles\": [\n{\"name\": \"t\", \"edges\": [0, 0, 0, 0]},\n"
       "{\"name\": \"t\", \"edges\": [0, 0, 0, 0]}]}",
       "r.json:3: tile 2: the name 't' is that of tile 1 too; rgrow refuses a tile name given "
       "twice"},
      {"{\"tiles\": [{\"name\": \"a\", \"edges\": [0, 0, 0, 0]}],\n\"hdoubletiles\": [[\"a\", "
       "\"b\"]]}",
       "r.json:2: 'hdoubletiles' names tile 'b', which is not a tile"},
      {"{\"tiles\": [{\"edges\": [0, 0, 0, 0]}],\n\"vdoubletiles\": [[1, 2]]}",
       "r.json:2: 'vdoubletiles' names tile 2, but there are 1 tiles"},
      {"{\"tiles\": [],\n\"doubletiles\": [[1]]}",
       "r.json:2: 'doubletiles' lists pairs [FIRST, SECOND], not the list [1]"},
      {"{\"tiles\": [\n{\"edges\": [0, 0, 0, 0, 0, 0], \"shape\": \"V\"},\n"
       "{\"edges\": [0, 0, 0, 0]}],\n\"hdoubletiles\": [[2, 3]]}",
       "r.json:2: tile 3 is a half of two double tiles, or twice of one"},
      {"---\n- a\xa0"
       "b\n",
       "r.json:1: an rgrow tile set is a map of keys, not the list "
       "[\"a\\xef\\xbf\\xbdb\"]"},
  };
  for (const auto& [text, message] : kCases) {
    SCOPED_TRACE(text);
    // The table holds only the part of the message that varies; the prefix, with its two blanks,
    // and the line end are added here.
    EXPECT_EQ(ParseError(text), std::string("Error:  ") + message + "\n");
  }
}

// rgrow's own format: the same keys in YAML, with comments, anchors and
// quoted text that looks like a number.
TEST(RgrowFileTest, ReadsYaml) {
  // The south glue a1 has no bond, so its strength is 1, and the pair [a, a1, 1] joins it to a,
  // strength 2, at the weaker of the two. Joined glues get one label, while each side keeps its
  // own strength.
  const ImportedTileSet read = ParseRgrowTileSet("r.yaml",
                                                 "# a seed and a tile above it\n"
                                                 "tiles:\n"
                                                 "  - name: SEED\n"
                                                 "    edges: &seedEdges [a, 0, 0, \"0\"]\n"
                                                 "    color: red\n"
                                                 "  - name: top\n"
                                                 "    edges: [0, 0, a1, 0]\n"
                                                 "bonds:\n"
                                                 "  - {name: a, strength: 2}\n"
                                                 "glues:\n"
                                                 "  - [a, a1, 1]\n"
                                                 "seed: [3, 4, SEED]\n"
                                                 "model: aTAM\n"
                                                 "threshold: 2\n"
                                                 "copy: *seedEdges\n",
                                                 2);
  // The only warning is for "copy". Its alias is resolved without an error, and the key is then
  // ignored like others of no meaning here.
  ASSERT_EQ(read.warnings.size(), 1u);
  EXPECT_EQ(read.warnings[0],
            "Warning:  r.yaml:15: key 'copy' means nothing to an abstract growth and is ignored\n");
  ASSERT_EQ(read.tiles.size(), 2u);
  EXPECT_EQ(read.tiles[0].sides[kNorth].label, read.tiles[1].sides[kSouth].label);
  EXPECT_EQ(read.tiles[0].sides[kNorth].strength, 2);
  EXPECT_EQ(read.tiles[1].sides[kSouth].strength, 1);
  EXPECT_EQ(read.tiles[0].sides[kWest].label, kNoGlue);
  EXPECT_EQ(read.tiles[0].colour, "RGB(255,0,0)");  // X11's red
  EXPECT_EQ(read.seedName, "SEED");
  EXPECT_EQ(read.seedRow, 3);
  EXPECT_EQ(read.seedColumn, 4);
}

TEST(RgrowFileTest, MalformedYamlNamesItsLine) {
  // Each alias doubles the one before: the expansion would outgrow memory.
  std::string laughs = "a0: &a0 [x, x]\n";
  // Ends with 40 lists, the last of which would expand to 2 to the power of 40 entries, from a
  // text of only 40 lines.
  for (int i = 1; i < 40; ++i) {
    laughs += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [*a" +
              std::to_string(i - 1) + ", *a" + std::to_string(i - 1) + "]\n";
  }
  const std::pair<std::string, const char*> kCases[] = {
      {"tiles:\n  - edges: [0, 0\n", "r.json:3: not valid YAML: end of sequence flow not found"},
      {"tiles:\n  - name: a\n    edges: [0, 0, 0]\n",
       "r.json:2: tile 1: \"edges\" lists four glues, N E S W, not 3"},
      {"tiles:\n  - edges: [0, 0, 0, 0]\nseed: [1, 2, 3]\n",
       "r.json:3: the seed is tile 3, but there are 1 tiles"},
      {laughs, "r.json:10: the aliases or the nesting of the YAML go too far to be read"},
  };
  for (const auto& [text, message] : kCases) {
    // Only the first 40 characters are traced, which keeps the text of many aliases out of the
    // output of a failure.
    SCOPED_TRACE(text.substr(0, 40));
    EXPECT_EQ(ParseError(text), std::string("Error:  ") + message + "\n");
  }
}

#else

TEST(RgrowFileTest, WithoutTheLibrariesSaysWhatToInstall) {
  // The reader throws here whatever the file holds, and RequireRgrowFiles gives the same message
  // without needing any text, so a caller can ask before it does other work.
  const std::string message = testing::FatalMessageOf([] { ParseRgrowTileSet("r.json", "{}", 2); });
  EXPECT_EQ(testing::FatalMessageOf([] { RequireRgrowFiles(); }), message);
  EXPECT_NE(message.find("nlohmann-json3-dev and libyaml-cpp-dev"), std::string::npos) << message;
}

#endif

// Telling the formats apart needs neither library, so this test stands outside the condition. Only
// the start of the text is looked at; that it would parse is not promised.
TEST(RgrowFileTest, ToldByContent) {
  EXPECT_TRUE(LooksLikeRgrowJson("\n  {\"tiles\": []}"));
  // The JSON test wants "{" as the first character that is not blank, so YAML with the same key
  // fails it.
  EXPECT_FALSE(LooksLikeRgrowJson("tiles:\n"));
  EXPECT_FALSE(LooksLikeRgrowJson(""));
  EXPECT_TRUE(LooksLikeRgrowYaml("# rgrow\n\ntiles:\n"));
  EXPECT_TRUE(LooksLikeRgrowYaml("---\n"));
  // Blanks between the key and its colon are allowed.
  EXPECT_TRUE(LooksLikeRgrowYaml("canvas_type : square\n"));
  // A colon later in the line does not count: the first word must be followed by it directly, or
  // by blanks and then the colon. This keeps records that begin with TILENAME from being taken for
  // YAML.
  EXPECT_FALSE(LooksLikeRgrowYaml("TILENAME a:b\n"));
  EXPECT_FALSE(LooksLikeRgrowYaml("- a\n"));
}

}  // namespace
}  // namespace brickweave
