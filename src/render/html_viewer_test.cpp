#include "render/html_viewer.h"

#include <gtest/gtest.h>
#if BRICKWEAVE_ZLIB
#include <zlib.h>
#endif

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "construct/tile_checks_test_util.h"
#include "construct/tile_set.h"
#include "grow/results.h"

namespace brickweave {
namespace {

using testing::OddMachine;

using Placement = std::tuple<std::int64_t, std::int64_t, std::uint32_t>;

std::vector<Placement> Order(const Assembly& assembly, const TileIndex& index, std::int64_t x,
                             std::int64_t y) {
  std::vector<Placement> order;
  ForEachInAttachmentOrder(assembly, index, x, y, 2,
                           [&order](std::int64_t px, std::int64_t py, std::uint32_t cell) {
                             order.emplace_back(px, py, cell);
                           });
  return order;
}

// The replayed order is the order of the growth itself: a growth stopped
// after k tiles holds exactly the first k tiles of the order, for each
// layout of a generated tile set.
TEST(AttachmentOrderTest, FirstTilesAreThoseOfAGrowthStoppedEarly) {
  const TuringMachine machine = OddMachine();
  for (const Layout layout : Layout::kAll) {
    SCOPED_TRACE(layout.Name());
    const TileIndex index(BuildTileSet(machine, layout));
    const std::int64_t x = layout.SeedX();
    const std::int64_t y = layout.SeedY();
    std::uint32_t seed = 0;
    ASSERT_TRUE(index.Find("SEED", seed));
    const auto grow = [&](std::uint64_t maxTiles, Assembly& assembly) {
      ResultWatch watch(layout, x, y, 6, index);
      GrowthOptions options;
      options.maxTiles = maxTiles;
      Grow(index, seed, x, y, options, assembly, watch);
    };
    Assembly full;
    grow(20'000'000, full);
    const std::vector<Placement> order = Order(full, index, x, y);
    ASSERT_EQ(order.size(), full.Placed());
    EXPECT_EQ(std::get<0>(order[0]), x);
    EXPECT_EQ(std::get<1>(order[0]), y);
    for (const std::uint64_t k : {std::uint64_t{1}, std::uint64_t{37}, full.Placed() / 3,
                                  full.Placed() / 2 + 11, full.Placed() - 1}) {
      SCOPED_TRACE(k);
      Assembly early;
      grow(k, early);
      ASSERT_EQ(early.Placed(), k);
      for (std::uint64_t i = 0; i < order.size(); ++i) {
        const auto [px, py, cell] = order[i];
        ASSERT_EQ(early.At(px, py), i < k ? cell : Assembly::kEmpty) << "tile " << i;
      }
    }
  }
}

// A replay walks the same way over a hash map when the tiles are too far
// apart for an array over their bounding box; tiles that it cannot reach from
// the seed come last, each once.
TEST(AttachmentOrderTest, SparseAssemblyAndUnreachableTilesAreVisitedOnce) {
  Tile seed("s");
  seed.SetSide(kEast, "a", 2);
  Tile link("l");
  link.SetSide(kWest, "a", 2);
  link.SetSide(kEast, "a", 2);
  Tile loose("x");
  const TileIndex index({seed, link, loose});
  for (const std::int64_t far : {std::int64_t{50}, std::int64_t{3'000'000}}) {
    SCOPED_TRACE(far);
    Assembly assembly;
    assembly.Place(0, 0, 0);
    for (std::int64_t x = 1; x <= 5; ++x) assembly.Place(x, 0, 1);
    assembly.Place(far, far, 2);
    assembly.Place(-far, 3, 1);  // glued, but touches nothing
    const std::vector<Placement> order = Order(assembly, index, 0, 0);
    ASSERT_EQ(order.size(), 8u);
    for (std::int64_t x = 0; x <= 5; ++x) {
      EXPECT_EQ(order[static_cast<std::size_t>(x)], Placement(x, 0, x == 0 ? 1u : 2u));
    }
    const std::set<Placement> rest(order.begin() + 6, order.end());
    EXPECT_EQ(rest, (std::set<Placement>{{far, far, 3u}, {-far, 3, 2u}}));
  }
}

// The replay weighs a site by the growth's own rule: a side of "-99" offers
// no glue even at a strength above 0, so the tile t, held by glue a at 1 and
// a "-99" side at 1 facing the seed, does not attach at temperature 2, and it
// and what hangs on it come after every tile the growth reached.
TEST(AttachmentOrderTest, SidesWithoutGlueBindNothingInTheReplayAsInTheGrowth) {
  const auto make = [](const char* name, std::array<std::pair<const char*, int>, 4> sides) {
    Tile tile(name);
    for (int side = 0; side < 4; ++side) {
      tile.SetSide(static_cast<SideIndex>(side), sides[side].first, sides[side].second);
    }
    return tile;
  };
  const TileIndex index({
      make("s", {{{"n", 2}, {"-99", 1}, {"-99", 0}, {"-99", 0}}}),  // (0, 0)
      make("u", {{{"-99", 0}, {"b", 2}, {"n", 2}, {"-99", 0}}}),    // (0, 1)
      make("v", {{{"-99", 0}, {"d", 2}, {"a", 1}, {"b", 2}}}),      // (1, 1)
      make("x", {{{"-99", 0}, {"e", 2}, {"-99", 0}, {"d", 2}}}),    // (2, 1)
      make("y", {{{"-99", 0}, {"-99", 0}, {"-99", 0}, {"e", 2}}}),  // (3, 1)
      make("t", {{{"a", 1}, {"c", 2}, {"-99", 0}, {"-99", 1}}}),    // (1, 0)
      make("w", {{{"-99", 0}, {"-99", 0}, {"-99", 0}, {"c", 2}}}),  // (2, 0)
  });
  Assembly assembly;
  const std::int64_t at[][2] = {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {1, 0}, {2, 0}};
  for (std::uint32_t id = 0; id < 7; ++id) assembly.Place(at[id][0], at[id][1], id);
  const std::vector<Placement> order = Order(assembly, index, 0, 0);
  ASSERT_EQ(order.size(), 7u);
  for (std::uint32_t id = 0; id < 5; ++id) {
    EXPECT_EQ(order[id], Placement(at[id][0], at[id][1], id + 1)) << index.TileAt(id).name;
  }
}

// A thin assembly's growth packs the blocks that no open site needs into
// lists of their tiles (tidyStep 1 packs from the first tiles on): the
// replay reads the tiles around each site from those lists as well, and
// walks them in the same order as over the same tiles placed by hand, in
// 16-bit cells and, with enough tile types, in 32-bit ones.
TEST(AttachmentOrderTest, PackedBlocksOfAThinGrowthReplayAsTheTilesPlacedByHand) {
  const auto tile = [](const char* name, const char* north, const char* east, const char* south,
                       const char* west) {
    Tile made(name);
    const char* glues[4] = {north, east, south, west};
    for (int side = 0; side < 4; ++side) {
      const bool glued = glues[side][0] != '\0';
      made.SetSide(static_cast<SideIndex>(side), glued ? glues[side] : "-99", glued ? 2 : 0);
    }
    return made;
  };
  struct Case {
    const char* name;
    TileList tiles;
    std::uint32_t looseTypes;  // more types that attach nowhere
  };
  const TileList staircase = {tile("seed", "a", "a", "", ""), tile("step", "", "", "a", "a")};
  const std::vector<Case> cases = {
      {"staircase", staircase, 0},
      {"line", {tile("L", "", "h", "", "h")}, 0},
      {"staircase in 32-bit cells", staircase, 70'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TileList tiles = c.tiles;
    for (std::uint32_t i = 0; i < c.looseTypes; ++i) tiles.emplace_back("u" + std::to_string(i));
    const TileIndex index(tiles);
    GrowthOptions options;
    options.maxTiles = 30'000;
    options.tidyStep = 1;
    Assembly grown;
    ResultWatch watch(Layout::kUnknown, 0, 0, 0, index);
    Grow(index, 0, 3, -40, options, grown, watch);
    ASSERT_EQ(grown.Placed(), options.maxTiles);
    Assembly byHand;
    byHand.Reserve(index.Size());
    grown.ForEachPlaced([&byHand](std::int64_t x, std::int64_t y, std::uint32_t cell) {
      byHand.Place(x, y, cell - 1);
    });
    // Most blocks of the growth are packed; all of those placed by hand are made.
    ASSERT_LT(2 * grown.StoredBytes(), byHand.StoredBytes());
    const std::vector<Placement> order = Order(grown, index, 3, -40);
    ASSERT_EQ(order.size(), grown.Placed());
    EXPECT_EQ(order[0], Placement(3, -40, 1u));
    EXPECT_EQ(order, Order(byHand, index, 3, -40));
  }
}

// Decodes standard base64.
std::string FromBase64(const std::string& text) {
  std::string bytes;
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::size_t value = alphabet.find(c);
    if (value == std::string::npos) break;
    bits = bits << 6 | static_cast<std::uint32_t>(value);
    if ((count += 6) >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 0xff);
    }
  }
  return bytes;
}

std::string Between(const std::string& text, const std::string& from, const std::string& to,
                    std::size_t start = 0) {
  const std::size_t a = text.find(from, start);
  if (a == std::string::npos) return "";
  const std::size_t b = text.find(to, a + from.size());
  return text.substr(a + from.size(), b - a - from.size());
}

// Inflates a zlib stream into `out`, returning the bytes it held: with zlib
// where the build has it, and otherwise from the stored blocks that the page
// then holds.
std::size_t Inflate(const std::string& packed, std::vector<std::uint8_t>& out) {
#if BRICKWEAVE_ZLIB
  uLongf size = out.size();
  EXPECT_EQ(
      uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size()),
      Z_OK);
  return size;
#else
  std::size_t size = 0;
  for (std::size_t at = 2; at + 5 <= packed.size();) {
    const bool last = (packed[at] & 1) != 0;
    const std::size_t length = static_cast<std::uint8_t>(packed[at + 1]) |
                               static_cast<std::size_t>(static_cast<std::uint8_t>(packed[at + 2]))
                                   << 8;
    for (std::size_t i = 0; i < length && size < out.size(); ++i) {
      out[size++] = static_cast<std::uint8_t>(packed[at + 5 + i]);
    }
    at += 5 + length;
    if (last) break;
  }
  return size;
#endif
}

// The tiles of the page's first layout, (x - minX, y - minY, number) each,
// read back from its chunks as the page's loader reads them; the tile count
// of each chunk in `chunkTiles`.
std::vector<std::array<std::uint32_t, 3>> PageTiles(const std::string& page, int word,
                                                    std::vector<std::size_t>& chunkTiles) {
  std::vector<std::array<std::uint32_t, 3>> tiles;
  const std::string open = "class=\"bw-chunk\" data-layout=\"0\" data-tiles=\"";
  for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
    const std::size_t count = std::stoul(page.substr(at + open.size()));
    chunkTiles.push_back(count);
    const std::string packed = FromBase64(Between(page, "\">", "</script>", at));
    std::vector<std::uint8_t> planes(count * 3 * static_cast<std::size_t>(word));
    EXPECT_EQ(Inflate(packed, planes), planes.size());
    std::uint32_t last[3] = {0, 0, 0};
    for (std::size_t i = 0; i < count; ++i) {
      std::array<std::uint32_t, 3> tile{};
      for (std::size_t f = 0; f < 3; ++f) {
        std::uint32_t delta = 0;
        for (int b = 0; b < word; ++b) {
          delta |=
              std::uint32_t{
                  planes[(f * static_cast<std::size_t>(word) + static_cast<std::size_t>(b)) *
                             count +
                         i]}
              << (8 * b);
        }
        last[f] = word == 2 ? (last[f] + delta) & 0xffff : last[f] + delta;
        tile[f] = last[f];
      }
      tiles.push_back(tile);
    }
  }
  return tiles;
}

class HtmlViewerTest : public ::testing::Test {
 protected:
  std::string Write(const std::vector<ViewerLayout>& layouts, const Table& table) {
    // Named after the test: CTest runs the tests of this fixture side by side.
    const std::string path =
        (std::filesystem::path(::testing::TempDir()) /
         (std::string("html_viewer_test_") +
          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".html"))
            .string();
    OutputFile file;
    EXPECT_TRUE(file.Open(path));
    HtmlViewerWriter writer(file, "odd<&>.tm");
    for (const ViewerLayout& layout : layouts) writer.AddLayout(layout);
    writer.Finish(table, {"n = 3: a note"});
    EXPECT_TRUE(file.Close());
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path.c_str());
    return text.str();
  }
};

// The page is whole, with its script and style inline and no address to
// fetch; names reach it as JSON text that cannot end the script early, and
// the tiles as words of the width their range needs.
TEST_F(HtmlViewerTest, PageHoldsTypesResultsConflictsAndPackedTiles) {
  Tile seed("SEED</script><b>");
  seed.label = "S\x01\xff";
  seed.colour = "RGB(255,0,0)";
  seed.SetSide(kEast, "a\"b", 2);
  Tile next("N");
  next.label = "[q0],1";
  next.SetSide(kWest, "a\"b", 2);
  // Only the types placed or named by a conflict reach the page, numbered
  // anew: never placed, "UNUSED" is left out, "OTHER" kept for its conflict.
  Tile unused("UNUSED");
  Tile other("OTHER");
  const TileIndex index({seed, unused, next, other});
  struct Case {
    const char* name;
    std::int64_t far;  // where a third tile stands
    int word;
  };
  for (const Case& c : {Case{"narrow", 9, 2}, Case{"wide", 70'000, 4}}) {
    SCOPED_TRACE(c.name);
    Assembly assembly;
    assembly.Place(-2, 5, 0);
    assembly.Place(-1, 5, 2);
    assembly.Place(c.far, 5, 2);
    GrowthReport report;
    report.competingCount = 4;
    report.competing.push_back({-1, 5, 2, 3, 3});
    ViewerLayout layout;
    layout.name = "rotated";
    layout.assembly = &assembly;
    layout.index = &index;
    layout.seedX = -2;
    layout.seedY = 5;
    layout.valuesRequested = 2;
    layout.results = {{0, -1, 5}};
    layout.report = &report;
    Table table;
    table.headings = {"n", "binary", "rotated"};
    table.rows = {{"0", "0", "accept"}, {"1", "1", "stalled"}};
    const std::string page = Write({layout}, table);

    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("<title>Brickweave assembly: odd&lt;&amp;>.tm</title>"), std::string::npos);
    EXPECT_NE(page.find(kViewerCss), std::string::npos);
    EXPECT_NE(page.find(kViewerJs), std::string::npos);
    EXPECT_EQ(page.find("<!--data-->"), std::string::npos);
    // The one address is the SVG namespace of the view's export, a name
    // that nothing fetches.
    for (std::size_t at = page.find("http"); at != std::string::npos;
         at = page.find("http", at + 1)) {
      EXPECT_EQ(page.compare(at, 26, "http://www.w3.org/2000/svg"), 0) << page.substr(at, 60);
    }
    EXPECT_EQ(page.find("src="), std::string::npos);
    // One closing tag per script: the layout, its one chunk of tiles, the
    // table, the loader and the code.
    std::size_t scripts = 0;
    for (std::size_t at = page.find("</script>"); at != std::string::npos;
         at = page.find("</script>", at + 1)) {
      ++scripts;
    }
    EXPECT_EQ(scripts, 5u);
    EXPECT_NE(page.find(kViewerWorkerJs), std::string::npos);
    const std::string meta = Between(page, "class=\"bw-layout\">", "</script>");
    EXPECT_NE(meta.find("\"minX\":-2,\"minY\":5,\"width\":" + std::to_string(c.far + 3) +
                        ",\"height\":1,\"word\":" + std::to_string(c.word)),
              std::string::npos);
    EXPECT_NE(meta.find("[\"SEED\\u003c/script>\\u003cb>\",\"S\\u0001\\ufffd\",\"RGB(255,0,0)\","
                        "\"rgb(255,0,0)\",4,"),
              std::string::npos)
        << meta;
    EXPECT_NE(meta.find("[\"N\",\"[q0],1\",\"\",\"#fbe7a1\",1,"), std::string::npos);
    EXPECT_NE(meta.find("\"a\\\"b\""), std::string::npos);
    EXPECT_NE(meta.find("\"results\":[[0,-1,5]]"), std::string::npos);
    EXPECT_NE(meta.find("\"typesInSet\":4"), std::string::npos);
    EXPECT_EQ(meta.find("UNUSED"), std::string::npos);
    EXPECT_NE(meta.find(",[\"OTHER\","), std::string::npos);
    EXPECT_NE(meta.find("\"competing\":[[-1,5,1,2,3]],\"mismatches\":[],\"counts\":[4,0,0]"),
              std::string::npos);

    // Seed first, its neighbour next, the loose tile last: x - minX, y - minY, id.
    std::vector<std::size_t> chunks;
    const auto tiles = PageTiles(page, c.word, chunks);
    EXPECT_EQ(chunks, std::vector<std::size_t>{3});
    EXPECT_EQ(tiles, (std::vector<std::array<std::uint32_t, 3>>{
                         {0, 0, 0}, {1, 0, 1}, {static_cast<std::uint32_t>(c.far + 2), 0, 1}}));
    EXPECT_NE(page.find("{\"headings\":[\"n\",\"binary\",\"rotated\"],\"rows\":[[\"0\",\"0\","
                        "\"accept\"],[\"1\",\"1\",\"stalled\"]],\"notes\":[\"n = 3: a note\"]}"),
              std::string::npos);
  }
}

// A kinetic assembly's mismatched sides reach the page as one flat list
// (those inside the region only); an abstract page holds no such list.
TEST_F(HtmlViewerTest, MismatchedSidesReachThePageOnlyWhenMarked) {
  const TileIndex index({Tile("A"), Tile("B")});
  Assembly assembly;
  for (std::int64_t x = 0; x < 3; ++x) assembly.Place(x, 0, x == 1 ? 1 : 0);
  ViewerLayout layout;
  layout.name = "kinetic";
  layout.assembly = &assembly;
  layout.index = &index;
  const std::string plain = Between(Write({layout}, Table{}), "class=\"bw-layout\">", "</script>");
  EXPECT_EQ(plain.find("mismatchedSides"), std::string::npos);
  EXPECT_TRUE(plain.ends_with(",\"counts\":[0,0,0]}")) << plain;

  layout.mismatchedSides = {{0, 0, kEast}, {1, 0, kWest}, {1, 0, kEast}, {2, 0, kWest}};
  const std::string marked = Between(Write({layout}, Table{}), "class=\"bw-layout\">", "</script>");
  EXPECT_NE(marked.find("\"counts\":[0,0,0],\"mismatchedSides\":[0,0,1,1,0,3,1,0,1,2,0,3]}"),
            std::string::npos)
      << marked;
  layout.region = ViewerRegion{1, 0, 2, 0};
  const std::string window = Between(Write({layout}, Table{}), "class=\"bw-layout\">", "</script>");
  EXPECT_NE(window.find("\"mismatchedSides\":[1,0,3,1,0,1,2,0,3]}"), std::string::npos) << window;
}

// Past a chunk's million tiles the next chunk starts afresh: the tiles read
// back from both are those of the replay, in its order, the short last
// chunk's planes packed as tight as a full one's.
TEST_F(HtmlViewerTest, TilesPastAChunkGoOnInTheNext) {
  Tile seed("SEED");
  Tile a("A");
  Tile b("B");
  const TileIndex index({seed, a, b});
  Assembly assembly;
  constexpr std::int64_t kWidth = 1031;
  constexpr std::int64_t kHeight = 1019;  // 1,050,589 tiles: a full chunk and 1,013 more
  for (std::int64_t y = 0; y < kHeight; ++y) {
    for (std::int64_t x = 0; x < kWidth; ++x) {
      assembly.Place(x - 7, y + 3,
                     x == 0 && y == 0 ? 0 : 1 + static_cast<std::uint32_t>((x * y) % 2));
    }
  }
  ViewerLayout layout;
  layout.name = "block";
  layout.assembly = &assembly;
  layout.index = &index;
  layout.seedX = -7;
  layout.seedY = 3;
  const std::string page = Write({layout}, Table{});
  std::vector<std::size_t> chunks;
  const auto tiles = PageTiles(page, 2, chunks);
  EXPECT_EQ(chunks, (std::vector<std::size_t>{1u << 20, kWidth * kHeight - (1u << 20)}));
  std::vector<std::array<std::uint32_t, 3>> expected;
  for (const auto& [x, y, cell] : Order(assembly, index, -7, 3)) {
    expected.push_back(
        {static_cast<std::uint32_t>(x + 7), static_cast<std::uint32_t>(y - 3), cell - 1});
  }
  EXPECT_TRUE(tiles == expected);
}

}  // namespace
}  // namespace brickweave
