/*
 * Checks ParseCommandLine with a table of argument lists and the command each must give, then the
 * early exit of -tmpl, then the usage text character by character. The parser is called directly
 * with the arguments that follow the program name, so no file is opened and nothing is printed.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace brickweave {
namespace {

using Kind = Command::Kind;

TEST(CommandLineTest, Scan) {
  // The fields after `kind` matter only for kGenerate; the usage cases fill them in because the
  // initializer has a place for each, and the loop does not compare them.
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    Kind kind;
    const char* definition;
    const char* tileSet;
    const char* seed;
    bool rotate;
    bool quadOpt;
  };
  // Several cases turn on a value being taken unseen. In `-tm -out t.txt` the definition becomes
  // `-out`, `t.txt` is a stray argument, and the missing tile set name gives kUsage. In the next
  // case `-tmpl` is the value of -tm, so it does not ask for a template.
  const Case cases[] = {
      {"no arguments", {}, Kind::kUsage, "", "", "", true, false},
      {"no -out", {"-tm", "m.txt"}, Kind::kUsage, "", "", "", true, false},
      {"missing value", {"-tm", "m.txt", "-out"}, Kind::kUsage, "", "", "", true, false},
      {"empty value", {"-tm", "m.txt", "-out", ""}, Kind::kUsage, "", "", "", true, false},
      {"value that looks like an option",
       {"-tm", "-out", "t.txt"},
       Kind::kUsage,
       "",
       "",
       "",
       true,
       false},
      {"values may begin with a dash",
       {"-tm", "-tmpl", "-out", "-x.txt", "-seed", "-out"},
       Kind::kGenerate,
       "-tmpl",
       "-x.txt",
       "-out",
       true,
       false},
      {"stray arguments skipped",
       {"-tm", "m.txt", "-out", "t.txt", "-x", "foo"},
       Kind::kGenerate,
       "m.txt",
       "t.txt",
       "",
       true,
       false},
      {"last value wins",
       {"-tm", "a.txt", "-tm", "b.txt", "-out", "t.txt"},
       Kind::kGenerate,
       "b.txt",
       "t.txt",
       "",
       true,
       false},
      {"options are case-sensitive",
       {"-TM", "a", "-tm", "m", "-out", "t", "-NOROTATE"},
       Kind::kGenerate,
       "m",
       "t",
       "",
       true,
       false},
      {"seed and norotate",
       {"-norotate", "-tm", "m", "-seed", "s", "-out", "t", "-norotate"},
       Kind::kGenerate,
       "m",
       "t",
       "s",
       false,
       false},
      {"quadopt clears rotate",
       {"-tm", "m", "-out", "t", "-quadopt"},
       Kind::kGenerate,
       "m",
       "t",
       "",
       false,
       true},
      {"quadopt and norotate",
       {"-quadopt", "-norotate", "-tm", "m", "-out", "t"},
       Kind::kGenerate,
       "m",
       "t",
       "",
       false,
       true},
      {"missing seed value",
       {"-tm", "m", "-out", "t", "-seed"},
       Kind::kUsage,
       "",
       "",
       "",
       true,
       false},
  };
  for (const Case& c : cases) {
    // All cases share the same expectations below, so a failure needs the case's name to be found.
    SCOPED_TRACE(c.name);
    const Command command = ParseCommandLine(c.arguments);
    EXPECT_EQ(command.kind, c.kind);
    if (command.kind != Kind::kGenerate) continue;
    EXPECT_EQ(command.options.definitionFile, c.definition);
    EXPECT_EQ(command.options.tileSetFile, c.tileSet);
    EXPECT_EQ(command.options.seedFile, c.seed);
    // The flags are read back from the layout, which joins them: with -quadopt, Rotate() is false
    // whether or not -norotate was given.
    EXPECT_EQ(command.options.layout.Rotate(), c.rotate);
    EXPECT_EQ(command.options.layout.QuadOpt(), c.quadOpt);
  }
}

// The `-out x` before -tmpl is read and dropped, and the `-tm m.txt` after it is not reached. An
// empty template name is accepted, unlike an empty -tm or -out, while a missing one gives the
// usage text even when -tm and -out are both complete.
TEST(CommandLineTest, TemplateDecidesAtOnce) {
  Command command = ParseCommandLine({"-out", "x", "-tmpl", "t.txt", "-tm", "m.txt"});
  EXPECT_EQ(command.kind, Kind::kTemplate);
  EXPECT_EQ(command.templateFile, "t.txt");
  command = ParseCommandLine({"-tmpl", ""});
  EXPECT_EQ(command.kind, Kind::kTemplate);
  EXPECT_EQ(command.templateFile, "");
  EXPECT_EQ(ParseCommandLine({"-tm", "m", "-out", "o", "-tmpl"}).kind, Kind::kUsage);
}

// The sixteen pieces of the usage text, one per entry, exactly as the program must print them.
TEST(CommandLineTest, UsageTextIsItsSixteenPieces) {
  const char* const pieces[] = {
      "\nUsage:  Brickweave.exe -tm <TM definition file> -out <tileset output file> [-seed <seed "
      "output file>] [-norotate] [-quadopt]",
      "\n        Brickweave.exe -tmpl <template output file>",
      "\n",
      "\n  -tm      : name of the input file to be used as the Turing machine",
      "\n             specification",
      "\n  -out     : name of the output file for the generated tileset",
      "\n  -seed    : [optional] name of the output file for the generated tile seed",
      "\n  -norotate: [optional] if this option is present, the tile types will not be",
      "\n             rotated so that the solutions are placed on the positive x-axis,",
      "\n             but instead will be on the negative y-axis and the assembly will",
      "\n             essentially grow upward",
      "\n  -quadopt : [optional] generate a tileset that assembles in a quadrant optimal",
      "\n             manner (assuming L(M) requires sufficient space complexity)",
      "\n  -tmpl    : name of the output file to be created with a template for a Turing",
      "\n             machine specification",
      "\n",
  };
  std::string expected;
  for (const char* piece : pieces) expected += piece;
  // `expected` is a std::string, so this compares the characters and not the pointers.
  EXPECT_EQ(kUsageText, expected);
}

}  // namespace
}  // namespace brickweave
