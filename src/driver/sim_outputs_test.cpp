#include "driver/sim_outputs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/fatal_test_util.h"

namespace brickweave {
namespace {

SimOptions Options(const std::vector<std::string>& arguments) {
  const SimCommand command = ParseSimCommandLine(arguments);
  EXPECT_EQ(command.kind, SimCommand::Kind::kRun) << command.error;
  return command.options;
}

// The files the option table declares, one per tile set where the row says
// so: the same-file test and the opening see the names the run writes.
TEST(SimOutputsTest, OutputsOfEachTileSetAreNamedPerLayout) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> outputs;
  };
  const Case cases[] = {
      {"three layouts",
       {"-tm", "m.tm", "-svg", "out/a.svg", "-csv", "t.csv"},
       {"out/a-rotated.svg", "out/a-norotate.svg", "out/a-quadopt.svg", "t.csv"}},
      {"the viewer holds every layout in one file",
       {"-tm", "m.tm", "-html", "v.html", "-rgrow", "r.json"},
       {"r-rotated.json", "r-norotate.json", "r-quadopt.json", "v.html"}},
      {"one layout", {"-tm", "m.tm", "-layout", "quadopt", "-svg", "a.svg"}, {"a.svg"}},
      {"a tile set file", {"-tiles", "t", "-seed", "s", "-svg", "a.d/pic"}, {"a.d/pic"}},
      {"no dot in the file name",
       {"-tm", "m.tm", "-svg", "a.d/pic"},
       {"a.d/pic-rotated", "a.d/pic-norotate", "a.d/pic-quadopt"}},
      {"standard output", {"-tm", "m.tm", "-csv", "-"}, {"/dev/stdout"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> paths;
    for (const SimFileName& file : SimOutputFiles(Options(c.arguments))) {
      paths.push_back(file.path);
    }
    EXPECT_EQ(paths, c.outputs);
  }
}

// Only an output named '-' takes standard output for itself, so that the
// report moves to standard error; /dev/stdout is written after the report.
TEST(SimOutputsTest, OnlyADashTakesStandardOutputAlone) {
  EXPECT_TRUE(WritesToStandardOutput(Options({"-tm", "m.tm", "-csv", "-"})));
  EXPECT_TRUE(WritesToStandardOutput(Options({"-tm", "m.tm", "-layout", "rotated", "-svg", "-"})));
  EXPECT_FALSE(WritesToStandardOutput(Options({"-tm", "m.tm", "-csv", "/dev/stdout"})));
  EXPECT_FALSE(WritesToStandardOutput(Options({"-tm", "-", "-csv", "t.csv"})));
}

TEST(SimOutputsTest, OutputsOnOwnDescriptorsShareThemAndQuotesAreEscaped) {
  EXPECT_EQ(OutputOverlapFault(Options({"-tm", "m.tm", "-layout", "rotated", "-svg", "/dev/stdout",
                                        "-csv", "/dev/stdout"})),
            "");
  const SimCommand command =
      ParseSimCommandLine({"-tm", "m\x1b.tm", "-layout", "rotated", "-csv", "./m\x1b.tm"});
  EXPECT_EQ(command.error,
            "the output -csv './m\\x1b.tm' is the same file as the input -tm 'm\\x1b.tm'");
}

// An output that cannot be created says why, before anything is grown: a
// missing folder, a folder in the file's place and a file made read-only
// look alike otherwise.
TEST(SimOutputsTest, AnOutputThatCannotBeOpenedSaysWhy) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(::testing::TempDir()) / "sim_outputs_why";
  fs::remove_all(folder);
  fs::create_directories(folder / "a folder");
  const std::string readOnly = (folder / "kept.csv").string();
  std::ofstream(readOnly) << "kept\n";
  ::chmod(readOnly.c_str(), 0444);
  const std::pair<std::string, const char*> kCases[] = {
      {(folder / "missing" / "t.csv").string(), "No such file or directory"},
      {(folder / "a folder").string(), "Is a directory"},
      {readOnly, "Permission denied"},
  };
  for (const auto& [path, reason] : kCases) {
    SCOPED_TRACE(path);
    const SimOptions options = Options({"-tm", "m.tm", "-csv", path});
    EXPECT_EQ(testing::FatalMessageOf([&] { SimOutputs outputs(options); }),
              "Error:  Failed to open the -csv file '" + path + "': " + reason + "\n");
  }
  std::ifstream kept(readOnly);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept\n");
  fs::permissions(readOnly, fs::perms::owner_write, fs::perm_options::add);
  fs::remove_all(folder);
}

// Every output option of the table has its row of the output registry, and
// every row an option: an output without a writer would be opened before
// growth and then silently removed, a writer without an option never run.
TEST(SimOutputsTest, EveryOutputOptionHasItsWriterAndEveryWriterItsOption) {
  std::size_t outputOptions = 0;
  for (const SimOptionRow& row : SimOptionTable()) {
    const auto* field = std::get_if<std::string SimOptions::*>(&row.field);
    const OutputRow* output = field != nullptr ? OutputRowOf(*field) : nullptr;
    SCOPED_TRACE(row.names);
    EXPECT_EQ(output != nullptr, row.file == SimFile::kOutput);
    if (output != nullptr) {
      ++outputOptions;
      EXPECT_TRUE(output->writeAbstract != nullptr || output->writeKinetic != nullptr);
    }
  }
  EXPECT_EQ(outputOptions, OutputRegistry().size());
}

}  // namespace
}  // namespace brickweave
