#include "machine/template_file.h"

#include <gtest/gtest.h>

#include <sstream>

#include "machine/checks.h"
#include "machine/loader.h"
#include "support/fatal.h"

namespace brickweave {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(TemplateFileTest, FortySevenLinesWithReservedCharacters) {
  const std::string text = TemplateText();
  const auto lines = Lines(text);
  ASSERT_EQ(lines.size(), 47u);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(lines[0], std::string(77, '/'));
  EXPECT_EQ(lines[23], lines[0]);
  EXPECT_EQ(lines[18], "//          '_', '.', '<', '>', '|'");
  EXPECT_EQ(lines[26], "States: ");
  EXPECT_EQ(lines[44], "Transitions: (start on next line)");
  EXPECT_EQ(lines[45], "");
  EXPECT_EQ(lines[46], "");
}

TEST(TemplateFileTest, UnchangedTemplateLoadsAndIsRefused) {
  std::istringstream in(TemplateText());
  std::ostringstream console;
  const TuringMachine machine = ParseDefinition(console, in);
  EXPECT_EQ(console.str(), "");
  EXPECT_EQ(machine.states, std::vector<std::string>{""});
  EXPECT_EQ(machine.tapeAlphabet, (std::vector<std::string>{"0", "1", "", "_"}));
  try {
    CheckSpecialStates(machine);
    FAIL() << "passed";
  } catch (const Fatal& fatal) {
    EXPECT_EQ(fatal.Message(), "Error:  No accepting state specified for Turing machine!\n");
  }
}

TEST(TemplateFileTest, EmptyNameIsRefused) {
  std::ostringstream console;
  try {
    WriteTemplate(console, "");
    FAIL() << "written";
  } catch (const Fatal& fatal) {
    EXPECT_EQ(fatal.Message(), "\nError:  No output file was specified for the template!\n");
  }
  EXPECT_EQ(console.str(), "");
}

}  // namespace
}  // namespace brickweave
