/*
 * Feeds argument lists to ParseSimCommandLine and compares the kind, the parsed options and the
 * exact error text it returns. The option table itself drives one test, which builds a command
 * line that should be accepted for each row, so a new row is covered without a new case. The other
 * tests hold fixed command lines: defaults and set values, the order in which help and version
 * take effect, and refusals in the abstract and the kinetic model. The kinetic test also passes
 * the accepted options to ReadKineticSettings, because sweeps and rates stay text in SimOptions
 * until then.
 */
#include "driver/sim_command_line.h"

#include <gtest/gtest.h>

namespace brickweave {
namespace {

using Args = std::vector<std::string>;

TEST(SimCommandLineTest, OptionsAndDefaults) {
  const SimCommand defaults = ParseSimCommandLine({"-tm", "m.tm"});
  ASSERT_EQ(defaults.kind, SimCommand::Kind::kRun);
  EXPECT_EQ(defaults.options.definitionFile, "m.tm");
  EXPECT_EQ(defaults.options.values, 64u);
  EXPECT_EQ(defaults.options.temperature, 2);
  EXPECT_FALSE(defaults.options.randomOrder);
  // Zero can only mean that the option was not given: an explicit "-threads 0" is refused below,
  // where the bounds are 1 to 1024.
  EXPECT_EQ(defaults.options.threads, 0u);  // the cores of the affinity mask

  // -tiles with -seed and -tm may be given together, and each option here has a value that differs
  // from its default, so a value that is dropped or lands in the wrong field shows up.
  const SimCommand all = ParseSimCommandLine(
      {"-tiles",        "t.txt", "-seed",      "s.txt", "-tm",          "m.tm",
       "-values",       "1024",  "-max-tiles", "500",   "-temperature", "1",
       "-max-steps",    "0",     "-svg",       "a.svg", "-csv",         "r.csv",
       "-random-order", "7",     "-threads",   "3",     "-proofread",   "snaked"});
  ASSERT_EQ(all.kind, SimCommand::Kind::kRun) << all.error;
  const SimOptions& o = all.options;
  EXPECT_EQ(o.tileSetFile, "t.txt");
  EXPECT_EQ(o.seedFile, "s.txt");
  EXPECT_EQ(o.values, 1024u);
  EXPECT_EQ(o.maxTiles, 500u);
  EXPECT_EQ(o.temperature, 1);
  // Zero is within the bounds of -max-steps, while -values, -temperature and -threads start at 1.
  EXPECT_EQ(o.maxSteps, 0);
  EXPECT_EQ(o.svgFile, "a.svg");
  EXPECT_EQ(o.csvFile, "r.csv");
  // The single argument 7 sets two fields: the seed itself and the flag that tells that a seed was
  // given.
  EXPECT_TRUE(o.randomOrder);
  EXPECT_EQ(o.randomSeed, 7u);
  EXPECT_EQ(o.threads, 3u);
  EXPECT_EQ(o.proofread, "snaked");
  // -layout needs a command line of its own, since it is refused beside -seed and -tiles in the
  // long one above.
  EXPECT_EQ(ParseSimCommandLine({"-tm", "m.tm", "-layout", "quadopt"}).options.layout, "quadopt");
}

// Every row of the option table is scanned and has its line in the help
// text, so that an option is added with one row.
TEST(SimCommandLineTest, EveryOptionRowIsScannedAndHelped) {
  const std::string help = SimHelpText();
  for (const SimOptionRow& row : SimOptionTable()) {
    SCOPED_TRACE(row.names);
    // The line feed and the two spaces tie the match to the start of an entry, so a mention of the
    // option inside another entry's text does not count. All names are sought together, as in "-h,
    // --help".
    EXPECT_NE(help.find(std::string("\n  ") + row.names), std::string::npos);
    // "-h, --help" has its comma at index 2, which leaves "-h". Without a comma find returns npos
    // and substr keeps the whole name.
    const std::string name = std::string(row.names).substr(0, std::string(row.names).find(','));
    Args args = {name};
    // The low bound is in range for a whole number, and 1 stands in where it is 0. Text options
    // leave low at 0 as well, so they get "1", which serves as a file name or a number.
    if (*row.value != '\0') args.push_back(std::to_string(row.low == 0 ? 1 : row.low));
    // A run needs something to grow, so each option but -tm itself gets a definition beside it.
    if (name != "-tm") args.insert(args.end(), {"-tm", "m.tm"});
    // The tile set and the seed go together, so whichever of the two is under test gets the other.
    if (name == "-tiles") args.insert(args.end(), {"-seed", "s.txt"});
    if (name == "-seed") args.insert(args.end(), {"-tiles", "t.txt"});
    // These options take words or a few fixed values and would refuse "1". The assignment replaces
    // the value pushed above, so args[1] exists only because their rows have a value.
    if (name == "-layout") args[1] = "rotated";
    if (name == "-proofread") args[1] = "2";
    if (name == "-fission") args[1] = "on";
    // These options are refused without -kinetic. A new option that applies to -kinetic alone must
    // join this list, or its row fails the check below. The flag goes last, which shows that it
    // may follow the options that need it.
    for (const char* kinetic : {"-gse", "-gmc", "-k", "-fission", "-trials", "-rng-seed",
                                "-until-time", "-until-events", "-until-wall", "-plot"}) {
      if (name == kinetic) args.push_back("-kinetic");
    }
    // The value must be four numbers with X0 <= X1 and Y0 <= Y1: here -2 <= 5 and 0 <= 3. Its
    // leading minus sign must not make the scan take it for an option.
    if (name == "-html-region") {
      args[1] = "-2,0,5,3";
      args.insert(args.end(), {"-html", "v.html"});
    }
    const SimCommand command = ParseSimCommandLine(args);
    // The kind is not compared with kRun, because the rows of -h and --version rightly give kHelp
    // and kVersion.
    EXPECT_NE(command.kind, SimCommand::Kind::kUsageError) << command.error;
  }
}

// The scan goes from left to right and stops at the first argument that decides. "-x" before
// --help is an error, "-x" after it is not reached, and neither is the missing value of -tm after
// --version.
TEST(SimCommandLineTest, HelpAndVersionDecideAtOnce) {
  EXPECT_EQ(ParseSimCommandLine({"-h"}).kind, SimCommand::Kind::kHelp);
  EXPECT_EQ(ParseSimCommandLine({"-x", "--help"}).kind, SimCommand::Kind::kUsageError);
  EXPECT_EQ(ParseSimCommandLine({"--help", "-x"}).kind, SimCommand::Kind::kHelp);
  EXPECT_EQ(ParseSimCommandLine({"--version", "-tm"}).kind, SimCommand::Kind::kVersion);
}

TEST(SimCommandLineTest, UsageErrors) {
  struct Case {
    const char* name;
    Args args;
    const char* error;
  };
  // The texts are compared whole, so a changed message or a changed bound in an option row needs
  // its case changed too. "-1" after -temperature is read as its value and then fails the bounds,
  // not as an unknown option. With both outputs on '-', the message names -svg first although -csv
  // was typed first, because the check follows the option table; that case also needs -layout, or
  // -svg would be refused as one file of several.
  const Case cases[] = {
      {"nothing to grow", {}, "give -tiles and -seed, or -tm, or both"},
      {"unknown option", {"-tm", "m", "-value", "3"}, "unknown option '-value'"},
      {"value missing", {"-tm"}, "option '-tm' needs a value"},
      {"empty file name", {"-tm", ""}, "option '-tm' needs a value"},
      {"seed without tiles", {"-tm", "m", "-seed", "s"}, "-seed needs -tiles"},
      {"no values",
       {"-tm", "m", "-values", "0"},
       "option '-values' needs a whole number from 1 to 1000000, not '0'"},
      {"not a number",
       {"-tm", "m", "-max-tiles", "1e6"},
       "option '-max-tiles' needs a whole number from 1 to 9223372036854775807, not '1e6'"},
      {"negative",
       {"-tm", "m", "-temperature", "-1"},
       "option '-temperature' needs a whole number from 1 to 2147483647, not '-1'"},
      {"no threads",
       {"-tm", "m", "-threads", "0"},
       "option '-threads' needs a whole number from 1 to 1024, not '0'"},
      {"layout with files",
       {"-tiles", "t", "-seed", "s", "-layout", "rotated"},
       "-layout applies to -tm alone; the seed file tells the layout"},
      {"unknown layout",
       {"-tm", "m", "-layout", "up"},
       "-layout is rotated, norotate, quadopt or none, not 'up'"},
      {"no layout for a built tile set",
       {"-tm", "m", "-layout", "none"},
       "-layout none applies to -tiles; with -tm alone choose a layout"},
      {"no layout with a machine to compare",
       {"-tiles", "t", "-seed", "s", "-tm", "m", "-layout", "none"},
       "-layout none reads no results, so -tm has none to compare"},
      {"two outputs on standard output",
       {"-tm", "m", "-layout", "rotated", "-csv", "-", "-svg", "-"},
       "the outputs -svg and -csv both name standard output ('-'); it holds one"},
      {"one file of several on standard output",
       {"-tm", "m", "-svg", "-"},
       "-svg - writes one file to standard output; with -tm alone choose a layout with -layout"},
      {"escape bytes quoted escaped", {"-tm", "m", "-\x1b[2J"}, "unknown option '-\\x1b[2J'"},
      {"check with a tile set",
       {"-check", "-tiles", "t", "-seed", "s"},
       "-check reads the definition (-tm) alone; it grows and writes nothing"},
      {"check with an output",
       {"-check", "-tm", "m", "-csv", "r.csv"},
       "-check reads the definition (-tm) alone; it grows and writes nothing"},
      {"proofread in blocks of 4",
       {"-tm", "m", "-proofread", "4"},
       "-proofread is 2, 3 or snaked, not '4'"},
      {"check with proofreading",
       {"-check", "-tm", "m", "-proofread", "2"},
       "-check reads the definition (-tm) alone; it grows and writes nothing"},
      {"region without a viewer",
       {"-tm", "m", "-html-region", "0,0,1,1"},
       "-html-region needs -html"},
      {"region of three numbers",
       {"-tm", "m", "-html", "v.html", "-html-region", "0,0,1"},
       "-html-region is X0,Y0,X1,Y1, whole numbers with X0 <= X1 and Y0 <= Y1, not '0,0,1'"},
      {"region with a fifth number",
       {"-tm", "m", "-html", "v.html", "-html-region", "0,0,1,1,2"},
       "-html-region is X0,Y0,X1,Y1, whole numbers with X0 <= X1 and Y0 <= Y1, not '0,0,1,1,2'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SimCommand command = ParseSimCommandLine(c.args);
    EXPECT_EQ(command.kind, SimCommand::Kind::kUsageError);
    EXPECT_EQ(command.error, c.error);
  }
}

TEST(SimCommandLineTest, KineticOptions) {
  const SimCommand command = ParseSimCommandLine(
      {"-tm",    "m",           "-kinetic", "-gse",        "8:12:0.5", "-gmc",
       "2gse-1", "-k",          "2e6",      "-fission",    "on",       "-trials",
       "100",    "-rng-seed",   "0",        "-until-time", "1e5",      "-until-events",
       "10",     "-until-wall", "0.5",      "-json",       "-"});
  ASSERT_EQ(command.kind, SimCommand::Kind::kRun) << command.error;
  KineticSettings settings;
  // The result is the error text, empty on success. The settings checked next mean something only
  // then, hence the ASSERT.
  ASSERT_EQ(ReadKineticSettings(command.options, settings), "");
  // The sweep 8:12:0.5 includes both ends: (12 - 8) / 0.5 + 1 = 9 points.
  EXPECT_EQ(settings.gse.size(), 9u);
  // "2gse-1" is no fixed number but a formula, worked out anew at each Gse; at Gse 8 it gives 15.
  EXPECT_TRUE(settings.gmc.tiedToGse);
  EXPECT_EQ(settings.k, 2e6);
  EXPECT_EQ(settings.fission, 1);
  EXPECT_EQ(settings.untilTime, 1e5);
  EXPECT_EQ(settings.untilWall, 0.5);
  EXPECT_EQ(command.options.trials, 100u);
  // 0 is a valid seed, so the flag has to tell it from a seed that was not given.
  EXPECT_TRUE(command.options.rngSeedGiven);
  EXPECT_EQ(command.options.untilEvents, 10u);

  struct Case {
    const char* name;
    Args args;
    const char* error;
  };
  // Kinetic faults reach the user as usage errors from the parser too, before a run starts. A tied
  // Gmc is checked over the sweep: "2gse-3" at the first Gse of 1:3:1 gives 2 * 1 - 3 = -1 and is
  // refused, though Gse 2 would give 1. The last case goes through the same-file check on outputs
  // and inputs, which covers kinetic outputs as well.
  const Case cases[] = {
      {"gse without kinetic", {"-tm", "m", "-gse", "10"}, "-gse applies to -kinetic"},
      {"trials without kinetic", {"-tm", "m", "-trials", "3"}, "-trials applies to -kinetic"},
      {"seed without kinetic", {"-tm", "m", "-rng-seed", "3"}, "-rng-seed applies to -kinetic"},
      {"no trials",
       {"-tm", "m", "-kinetic", "-trials", "0"},
       "option '-trials' needs a whole number from 1 to 1000000, not '0'"},
      {"bad sweep",
       {"-tm", "m", "-kinetic", "-gse", "12:8:1"},
       "-gse needs a sweep whose LAST is not below its FIRST, not '12:8:1'"},
      {"gse of zero",
       {"-tm", "m", "-kinetic", "-gse", "0"},
       "-gse needs a number above 0 or a sweep FIRST:LAST:STEP, not '0'"},
      {"negative gmc",
       {"-tm", "m", "-kinetic", "-gmc", "-3"},
       "-gmc needs a number of 0 or more or a sweep FIRST:LAST:STEP, not '-3'"},
      {"tied gmc below zero",
       {"-tm", "m", "-kinetic", "-gse", "1:3:1", "-gmc", "2gse-3"},
       "-gmc 2gse-3 gives Gmc -1 at Gse 1; Gmc must be 0 or more"},
      {"negative rate",
       {"-tm", "m", "-kinetic", "-k", "-1e6"},
       "-k needs a rate above 0, not '-1e6'"},
      {"fission neither",
       {"-tm", "m", "-kinetic", "-fission", "yes"},
       "-fission is off or on, not 'yes'"},
      {"time of zero",
       {"-tm", "m", "-kinetic", "-until-time", "0"},
       "-until-time needs simulated seconds above 0, not '0'"},
      {"wall not a number",
       {"-tm", "m", "-kinetic", "-until-wall", "1m"},
       "-until-wall needs seconds above 0, not '1m'"},
      {"no events",
       {"-tm", "m", "-kinetic", "-until-events", "0"},
       "option '-until-events' needs a whole number from 1 to 9223372036854775807, not '0'"},
      {"abstract assembly",
       {"-tm", "m", "-kinetic", "-board", "a.txt"},
       "-board writes the abstract model's assembly and does not go with -kinetic; -json FILE "
       "holds the kinetic figures"},
      {"tile set file",
       {"-tm", "m", "-kinetic", "-proofread", "2", "-write-tiles", "t.txt"},
       "-write-tiles writes the tile set of a run in the abstract model and does not go with "
       "-kinetic; run it without -kinetic"},
      {"seed file",
       {"-tm", "m", "-kinetic", "-write-seed", "s.txt"},
       "-write-seed writes the tile set of a run in the abstract model and does not go with "
       "-kinetic; run it without -kinetic"},
      {"picture of a sweep",
       {"-tm", "m", "-kinetic", "-gse", "8:9:1", "-html", "a.html"},
       "-html draws the first trial of one point; -plot FILE draws a sweep"},
      {"plot without -kinetic", {"-tm", "m", "-plot", "p.svg"}, "-plot applies to -kinetic"},
      {"random order",
       {"-tm", "m", "-kinetic", "-random-order", "3"},
       "-random-order orders the abstract model's growth; -kinetic draws from -rng-seed"},
      {"check",
       {"-tm", "m", "-kinetic", "-check"},
       "-check reads the definition (-tm) alone; it grows and writes nothing"},
      {"json over the definition",
       {"-tm", "m", "-kinetic", "-json", "m"},
       "the output -json 'm' is the same file as the input -tm 'm'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SimCommand refused = ParseSimCommandLine(c.args);
    EXPECT_EQ(refused.kind, SimCommand::Kind::kUsageError);
    EXPECT_EQ(refused.error, c.error);
  }
}

}  // namespace
}  // namespace brickweave
