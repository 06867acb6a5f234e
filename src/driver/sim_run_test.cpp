#include "driver/sim_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "construct/tile_set.h"
#include "formats/xgrow_file.h"
#include "grow/growth.h"
#include "machine/checks.h"
#include "support/memory_limit_test_util.h"
#include "tiles/tile_set_reader.h"

namespace brickweave {
namespace {

const std::string kExamples = BRICKWEAVE_EXAMPLES_DIR;

// The JSON summary of a run of brickweave-sim on `args` (after the program's
// name), written to a file of the test's own; its status is checked unless
// `expectedStatus` is -1 (a kinetic run's readings may come out any way).
nlohmann::json JsonOfRun(std::vector<std::string> args, int expectedStatus) {
  args.insert(args.begin(), "brickweave-sim");
  // Named after the test: CTest runs the tests of this file side by side.
  const std::string file = ::testing::TempDir() + "brickweave_summary_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                           ".json";
  std::remove(file.c_str());
  args.insert(args.end(), {"-json", file, "-quiet"});
  std::ostringstream console;
  std::ostringstream errors;
  const int status = SimMain(args, console, errors, false);
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  if (expectedStatus >= 0) {
    EXPECT_EQ(status, expectedStatus) << errors.str();
  }
  EXPECT_NE(status, 2) << errors.str();
  return nlohmann::json::parse(text.str());
}

// The summary of a kinetic run and of an abstract one parse and hold the
// fields that the README documents.
TEST(SimulationTest, JsonSummaryHoldsTheDocumentedFields) {
  const std::string odd = kExamples + "/odd.tm";
  const nlohmann::json abstract = JsonOfRun({"-tm", odd, "-values", "4"}, 0);
  ASSERT_EQ(abstract["tile_sets"].size(), 3u);  // every layout
  const nlohmann::json& rotated = abstract["tile_sets"][0];
  EXPECT_EQ(rotated["model"], "abstract");
  EXPECT_EQ(rotated["trials"], 1);
  EXPECT_EQ(rotated["right"]["value"], 1.0);
  EXPECT_TRUE(rotated["sim_time"].is_null());
  ASSERT_EQ(rotated["values"].size(), 4u);
  EXPECT_EQ(rotated["values"][3]["machine"], "accept");
  EXPECT_EQ(rotated["values"][3]["right"], 1);

  const nlohmann::json kinetic =
      JsonOfRun({"-tm", odd, "-layout", "rotated", "-values", "2", "-kinetic", "-trials", "2"}, -1);
  ASSERT_EQ(kinetic["tile_sets"].size(), 1u);
  const nlohmann::json& set = kinetic["tile_sets"][0];
  for (const char* key : {"name", "model", "params", "trials", "tiles", "events", "sim_time",
                          "wall_seconds", "mismatches", "values", "per_trial"}) {
    EXPECT_TRUE(set.contains(key)) << key;
  }
  EXPECT_EQ(set["model"], "kinetic");
  EXPECT_EQ(set["params"]["gse"], 10.0);
  EXPECT_EQ(set["params"]["gmc"], 19.0);
  EXPECT_EQ(set["params"]["k"], 1e6);
  EXPECT_EQ(set["params"]["fission"], false);
  ASSERT_EQ(set["per_trial"].size(), 2u);
  std::uint64_t readings = 0;
  for (const nlohmann::json& value : set["values"]) {
    readings += value["right"].get<std::uint64_t>() + value["wrong"].get<std::uint64_t>() +
                value["not_reached"].get<std::uint64_t>();
  }
  EXPECT_EQ(readings, 4u);  // two values, two trials

  const nlohmann::json sweep = JsonOfRun({"-tm", odd, "-layout", "rotated", "-values", "1",
                                          "-kinetic", "-gse", "9:10:1", "-max-tiles", "200"},
                                         -1);
  ASSERT_EQ(sweep["tile_sets"][0]["sweep"].size(), 2u);
  EXPECT_EQ(sweep["tile_sets"][0]["sweep"][1]["params"]["gmc"], 19.0);
}

// The kinetic figures depend on -rng-seed alone: one thread and three give
// the same JSON, wall times apart.
TEST(SimulationTest, KineticFiguresDoNotDependOnTheThreads) {
  const std::vector<std::string> args = {
      "-tm", kExamples + "/odd.tm", "-layout", "rotated", "-values", "3", "-kinetic", "-trials",
      "4",   "-rng-seed",           "11"};
  std::vector<std::string> one = args;
  one.insert(one.end(), {"-threads", "1"});
  std::vector<std::string> three = args;
  three.insert(three.end(), {"-threads", "3"});
  nlohmann::json a = JsonOfRun(one, -1);
  nlohmann::json b = JsonOfRun(three, -1);
  a["tile_sets"][0].erase("wall_seconds");
  b["tile_sets"][0].erase("wall_seconds");
  EXPECT_EQ(a, b);
  EXPECT_NE(a["tile_sets"][0]["per_trial"][0]["events"],
            a["tile_sets"][0]["per_trial"][1]["events"]);
}

// Directedness in practice: two growths of a generated tile set in different
// orders hold the same tile at every site that both filled.
TEST(SimulationTest, GrowthOrderDoesNotChangeTheAssembly) {
  std::ostringstream console;
  for (const char* example : {"odd.tm", "palindromes.tm"}) {
    const TuringMachine machine = LoadCheckedDefinition(console, kExamples + "/" + example);
    for (const Layout layout : {Layout::kRotated, Layout::kQuadrant}) {
      SCOPED_TRACE(std::string(example) + " " + layout.Name());
      const TileIndex index(BuildTileSet(machine, layout));
      const SeedPlacement seed{"", "SEED", layout.SeedX(), layout.SeedY()};
      std::uint32_t seedId = 0;
      ASSERT_TRUE(index.Find(seed.tileName, seedId));
      Assembly queue;
      Assembly random;
      for (Assembly* assembly : {&queue, &random}) {
        GrowthOptions options;
        options.randomOrder = assembly == &random;
        options.randomSeed = 7;
        ResultWatch watch(layout, seed.x, seed.y, 12, index);
        const GrowthReport report = Grow(index, seedId, seed.x, seed.y, options, *assembly, watch);
        EXPECT_EQ(report.stop, GrowthStop::kResultsComplete);
        EXPECT_EQ(report.competingCount + report.mismatchCount + report.strengthCount, 0u);
      }
      std::uint64_t both = 0;
      for (std::int64_t y = queue.MinY(); y <= queue.MaxY(); ++y) {
        for (std::int64_t x = queue.MinX(); x <= queue.MaxX(); ++x) {
          const std::uint32_t a = queue.At(x, y);
          const std::uint32_t b = random.At(x, y);
          if (a == Assembly::kEmpty || b == Assembly::kEmpty) continue;
          ++both;
          ASSERT_EQ(a, b) << "at (" << x << ", " << y << ")";
        }
      }
      // Most of the smaller assembly lies in the other one.
      EXPECT_GT(both * 10, std::min(queue.Placed(), random.Placed()) * 9);
    }
  }
}

TEST(SimulationTest, UsageErrorsGoToTheErrorStreamWithStatusTwo) {
  std::ostringstream console;
  std::ostringstream errors;
  EXPECT_EQ(SimMain({"brickweave-sim", "-values", "x"}, console, errors, false), 2);
  EXPECT_EQ(console.str(), "");
  EXPECT_EQ(errors.str(),
            "brickweave-sim: option '-values' needs a whole number from 1 to 1000000, not 'x'"
            "\nTry 'brickweave-sim --help'.\n");
}

// Grows odd.tm's assembly without end with 256 MiB of address space to
// spare; exits with the run's status, its errors on standard error.
[[noreturn]] void GrowUnderAMemoryLimit() {
  testing::LimitAddressSpace(std::size_t{256} << 20);
  std::ostringstream console;
  std::ostringstream errors;
  const int status = SimMain({"brickweave-sim", "-tm", kExamples + "/odd.tm", "-layout", "rotated",
                              "-values", "1000000", "-max-tiles", "2000000000"},
                             console, errors, false);
  testing::ExitWithConsole(errors.str(), status);
}

// A growth that outgrows the memory it may have ends with the exact message
// and status 1, not with an abort.
TEST(SimulationDeathTest, ExhaustedMemoryEndsTheRunWithAMessage) {
  if (!testing::kCanLimitAddressSpace) GTEST_SKIP() << "no address space limit here";
  EXPECT_EXIT(GrowUnderAMemoryLimit(), ::testing::ExitedWithCode(1), "Error:  Out of memory\n$");
}

// The whole program with a clock that moves a second at each reading: the
// line goes to a terminal only, not with -quiet, and is erased before the
// report goes on.
TEST(ProgressLineTest, ShownOnATerminalOnlyAndErasedBeforeTheReport) {
  struct Case {
    const char* name;
    bool terminal;
    bool quiet;
  };
  for (const Case& c : {Case{"terminal", true, false}, Case{"not a terminal", false, false},
                        Case{"terminal, -quiet", true, true}}) {
    SCOPED_TRACE(c.name);
    ProgressTime time{};
    const ProgressClock clock = [&time] { return time += std::chrono::seconds(1); };
    std::ostringstream out;
    // About 94,000 tiles: one progress report, at 65,536 placed.
    std::vector<std::string> args = {
        "brickweave-sim", "-tm", kExamples + "/odd.tm", "-layout", "norotate", "-values", "28"};
    if (c.quiet) args.push_back("-quiet");
    EXPECT_EQ(SimMain(args, out, out, c.terminal, clock), 0);
    const std::string text = out.str();
    const std::size_t line = text.find("\rnorotate: 65,536 tiles placed, ");
    const std::size_t erased = text.find(" s\x1b[K\r\x1b[Knorotate: grew ");
    if (c.terminal && !c.quiet) {
      ASSERT_NE(line, std::string::npos) << text;
      EXPECT_NE(erased, std::string::npos) << text;
      EXPECT_LT(line, erased);
      EXPECT_EQ(text[line - 1], '\n');  // after the text before it has ended its line
    } else {
      EXPECT_EQ(text.find_first_of("\r\x1b"), std::string::npos) << text;
    }
  }
}

// The xgrow board holds the assembly grown for the values asked for: the
// file's own tiles, grown from its seed where the board puts it (y up is row
// down) as far as the export's growth went, stay inside the board with its
// margin.
TEST(SimulationTest, TheXgrowBoardFitsTheValuesAskedFor) {
  const std::string file = ::testing::TempDir() + "odd_norotate.tiles";
  std::ostringstream console;
  ASSERT_EQ(SimMain({"brickweave-sim", "-tm", kExamples + "/odd.tm", "-layout", "norotate",
                     "-values", "32", "-xgrow", file},
                    console, console, false),
            0)
      << console.str();
  const std::string report = console.str();
  const std::size_t placed = report.find("norotate: grew ");
  ASSERT_NE(placed, std::string::npos);
  std::string grown = report.substr(placed + 15, report.find(" tiles", placed) - placed - 15);
  grown.erase(std::remove(grown.begin(), grown.end(), ','), grown.end());

  std::ifstream in(file);
  std::string size;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("size=")) size = line.substr(5);
  }
  in.clear();
  in.seekg(0);
  const ImportedTileSet read = ParseXgrowTiles(file, in, 2);
  std::remove(file.c_str());
  ASSERT_TRUE(read.hasSeed);
  const TileIndex index(read.tiles);
  std::uint32_t seed = 0;
  ASSERT_TRUE(index.Find(read.seedName, seed));
  Assembly assembly;
  GrowthOptions options;
  options.maxTiles = std::stoull(grown);
  ResultWatch watch(Layout::kUnknown, 0, 0, 0, index);
  Grow(index, seed, read.seedColumn, -read.seedRow, options, assembly, watch);
  EXPECT_EQ(assembly.Placed(), options.maxTiles);
  const std::int64_t board = std::stoll(size);
  EXPECT_EQ(board, 1024);
  EXPECT_GE(assembly.MinX(), 4);
  EXPECT_LT(assembly.MaxX(), board - 4);
  EXPECT_GE(-assembly.MaxY(), 4);
  EXPECT_LT(-assembly.MinY(), board - 4);
}

}  // namespace
}  // namespace brickweave
