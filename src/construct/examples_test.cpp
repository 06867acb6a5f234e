// Every bundled example machine yields a complete tile set in all three
// layouts: it passes the checks, and its tile set file holds the number of
// records that the machine's alphabet and transitions call for.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "construct/tile_checks_test_util.h"
#include "construct/tile_set.h"
#include "machine/checks.h"
#include "tiles/layout.h"

namespace brickweave {
namespace {

namespace fs = std::filesystem;

// Two symbol templates per symbol; per transition one departure template
// and one arrival template per transition leaving its to-state.
std::size_t TemplateCount(const TuringMachine& machine) {
  std::map<std::string, std::size_t> leaving;
  for (const Transition& t : machine.transitions) ++leaving[t.from];
  std::size_t count = 2 * machine.tapeAlphabet.size() + machine.transitions.size();
  for (const Transition& t : machine.transitions) {
    const auto found = leaving.find(t.to);
    if (found != leaving.end()) count += found->second;
  }
  return count;
}

std::size_t RecordCount(const fs::path& file) {
  std::ifstream in(file);
  std::size_t records = 0;
  for (std::string line; std::getline(in, line);) records += line == "CREATE";
  return records;
}

TEST(ExamplesTest, EveryExampleGivesACompleteTileSet) {
  const std::vector<std::string> examples = testing::DefinitionFilesIn(BRICKWEAVE_EXAMPLES_DIR);
  ASSERT_FALSE(examples.empty());
  const fs::path out =
      fs::path(::testing::TempDir()) / ("examples_test_" + std::to_string(::getpid()) + ".txt");
  for (const std::string& example : examples) {
    std::ostringstream console;
    const TuringMachine machine = LoadCheckedDefinition(console, example);
    const std::size_t simulation =
        39 + 11 * TemplateCount(machine) + 33 * machine.tapeAlphabet.size();
    for (const Layout layout : Layout::kAll) {
      SCOPED_TRACE(fs::path(example).filename().string() + " " + layout.Name());
      StreamTileSet(console, machine, out.string(), layout, 1, 512);
      EXPECT_EQ(RecordCount(out), simulation + (layout.QuadOpt() ? 32 : 41));
    }
  }
  fs::remove(out);
}

}  // namespace
}  // namespace brickweave
