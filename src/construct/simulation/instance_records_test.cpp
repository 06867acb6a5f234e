#include "construct/simulation/instance_records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "construct/simulation/simulation_tiles.h"
#include "construct/templates/template_tiles.h"
#include "machine/loader.h"
#include "tiles/rotation.h"

namespace brickweave {
namespace {

// The slow way: the templates and their instances as tiles, rotated and
// written one by one.
std::string RecordsBuiltAsTiles(const TuringMachine& machine, bool rotate) {
  TileList templateTiles;
  BuildTemplateTiles(machine, templateTiles);
  TileList instances;
  InstantiateTemplates(templateTiles, instances);
  RotateTileSet(instances, rotate);
  std::string out;
  for (Tile& instance : instances) {
    instance.Write(out);
    out += '\n';
  }
  return out;
}

Transition Step(std::string from, std::string read, std::string to, std::string write,
                std::int32_t dir) {
  return {std::move(from), std::move(read), std::move(to), std::move(write), dir};
}

// Machines the loader would refuse are fine here: the records only need to
// match the tiles, whatever the names hold.
std::vector<std::pair<std::string, TuringMachine>> Machines() {
  std::vector<std::pair<std::string, TuringMachine>> machines;
  for (const auto& entry : std::filesystem::directory_iterator(BRICKWEAVE_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".tm") continue;
    std::ostringstream console;
    machines.emplace_back(entry.path().filename().string(),
                          LoadDefinition(console, entry.path().string()));
  }

  TuringMachine symbols;  // symbols of every mark length, one a mark itself
  symbols.tapeAlphabet = {"0", "1", "_", "ab", "-99", "M0*L", "longer symbol"};
  symbols.acceptingState = "qa";
  symbols.rejectingState = "qr";
  symbols.transitions = {
      Step("q0", "ab", "q0", "-99", kMoveRight),         Step("q0", "-99", "q1", "M0*L", kMoveLeft),
      Step("q0", "_", "q1", "longer symbol", kMoveLeft), Step("q1", "M0*L", "qa", "ab", kMoveRight),
      Step("q1", "longer symbol", "qr", "_", kMoveLeft), Step("q1", "ab", "q0", "1", kMoveRight)};
  machines.emplace_back("multi-character symbols", symbols);

  TuringMachine names;  // text that looks like marks, glues and separators
  names.tapeAlphabet = {"0", "1", "_", "(M1)", "ζ"};
  names.acceptingState = "[qa],0";
  names.rejectingState = "q|r";
  names.transitions = {Step("s(M0*L)", "0", "~(1)", "(M1)", kMoveRight),
                       Step("~(1)", "(M1)", "s(M0*L)", "ζ", kMoveLeft),
                       Step("~(1)", "ζ", "[qa],0", "0", kMoveRight),
                       Step("s(M0*L)", "ζ", "q|r", "1", kMoveLeft),
                       Step("ACCEPT", "1", "", "", kMoveRight),
                       Step("", "", "ACCEPT", "REJECT", kMoveLeft)};
  machines.emplace_back("unusual names", names);

  // The first halting transition of a state and symbol decides the glue of
  // every arrival there, whatever follows it; an unknown direction moves
  // right.
  TuringMachine halts;
  halts.tapeAlphabet = {"0", "1", "_"};
  halts.acceptingState = "qa";
  halts.rejectingState = "qr";
  halts.transitions = {
      Step("q0", "0", "q0", "1", kMoveRight), Step("q0", "1", "q1", "1", -1),
      Step("q0", "1", "qa", "0", kMoveLeft),  Step("q1", "0", "qr", "0", kMoveLeft),
      Step("q1", "0", "qa", "1", kMoveRight), Step("q1", "_", "q0", "_", kMoveLeft),
      Step("q0", "1", "qr", "0", kMoveLeft)};
  machines.emplace_back("halting and nondeterministic", halts);

  // One state both accepting and rejecting: the accepting glue is the one.
  TuringMachine both = halts;
  both.rejectingState = "qa";
  machines.emplace_back("accepting state also rejecting", both);

  // A state with many halting transitions, each symbol's first one deciding.
  TuringMachine many = halts;
  many.tapeAlphabet.clear();
  for (int i = 0; i < 12; ++i) {
    const std::string symbol = "s" + std::to_string(i);
    many.tapeAlphabet.push_back(symbol);
    const char* first = i % 2 == 0 ? "qa" : "qr";
    const char* second = i % 2 == 0 ? "qr" : "qa";
    if (i % 3 == 0) many.transitions.push_back(Step("q1", symbol, "q0", symbol, kMoveLeft));
    many.transitions.push_back(Step("q1", symbol, first, symbol, kMoveRight));
    many.transitions.push_back(Step("q1", symbol, second, symbol, kMoveLeft));
  }
  machines.emplace_back("many halting transitions", many);
  return machines;
}

// Every layout's instance records, whole and a transition at a time, equal
// the instances built as tiles, rotated and written.
TEST(InstanceRecordsTest, EqualTheInstancesBuiltAsTiles) {
  struct Layout {
    const char* name;
    bool rotate;
  };
  const Layout layouts[] = {{"rotated", true}, {"norotate", false}, {"quadopt", false}};
  for (const auto& [name, machine] : Machines()) {
    for (const Layout& layout : layouts) {
      SCOPED_TRACE(name + " " + layout.name);
      const InstanceRecords records(machine, layout.rotate);
      PieceText whole;
      records.AppendSymbolRecords(whole);
      records.AppendTransitionRecords(0, machine.transitions.size(), whole);
      const std::string expected = RecordsBuiltAsTiles(machine, layout.rotate);
      EXPECT_EQ(whole.View(), expected);

      PieceText pieces;
      records.AppendSymbolRecords(pieces);
      for (std::size_t i = 0; i < machine.transitions.size(); ++i) {
        records.AppendTransitionRecords(i, i + 1, pieces);
      }
      EXPECT_EQ(pieces.View(), expected);
    }
  }
}

// TemplatesOf counts what BuildTemplateTiles makes for each transition.
TEST(InstanceRecordsTest, CountsTheTemplatesOfEachTransition) {
  for (const auto& [name, machine] : Machines()) {
    SCOPED_TRACE(name);
    const InstanceRecords records(machine, true);
    std::size_t count = 2 * machine.tapeAlphabet.size();
    for (std::size_t i = 0; i < machine.transitions.size(); ++i) count += records.TemplatesOf(i);
    TileList templateTiles;
    BuildTemplateTiles(machine, templateTiles);
    EXPECT_EQ(count, templateTiles.size());
  }
}

}  // namespace
}  // namespace brickweave
