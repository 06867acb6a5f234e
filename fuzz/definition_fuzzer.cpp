// Feeds arbitrary bytes to the definition loader, the checks and, for a
// definition that passes them, all three construction phases in every layout,
// then writes each tile set into memory. The instance records that a run
// streams must equal the records of the instances built as tiles. The same
// bytes go through what -check does too: the loader reading past the lines a
// generation run stops at, the findings, the machine's runs and theirs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "construct/simulation/instance_records.h"
#include "construct/simulation/simulation_tiles.h"
#include "construct/templates/template_tiles.h"
#include "construct/tile_set.h"
#include "machine/checks.h"
#include "machine/lint.h"
#include "machine/loader.h"
#include "machine/run_machine.h"
#include "support/fatal.h"
#include "tiles/layout.h"

namespace {

// Arrival templates grow with the product of transitions into and out of a
// state; past this many template tiles a run is only slow, not different.
constexpr std::size_t kMaxTemplates = 20000;

std::size_t TemplateCount(const brickweave::TuringMachine& machine) {
  std::size_t count = 2 * machine.tapeAlphabet.size() + machine.transitions.size();
  for (const auto& t : machine.transitions) {
    for (const auto& u : machine.transitions) count += u.from == t.to ? 1 : 0;
    if (count > kMaxTemplates) break;
  }
  return count;
}

// The findings of -check on the text, as the console shows them.
void Lint(const std::string& text) {
  std::istringstream in(text);
  std::ostringstream console;
  brickweave::DefinitionLines lines;
  try {
    const brickweave::TuringMachine machine =
        brickweave::ParseDefinition(console, in, "f.tm", &lines);
    std::string shown;
    for (const brickweave::Finding& finding : brickweave::LintDefinition(machine, lines)) {
      shown += brickweave::FindingText("f.tm", finding);
    }
    const std::vector<brickweave::MachineRun> runs =
        brickweave::RunMachineOnValues(machine, 8, 1000);
    for (const brickweave::Finding& finding : brickweave::LintRuns(machine, lines, runs)) {
      shown += brickweave::FindingText("f.tm", finding);
    }
  } catch (const brickweave::Fatal&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Lint(std::string(reinterpret_cast<const char*>(data), size));
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream console;
  try {
    const brickweave::TuringMachine machine = brickweave::ParseDefinition(console, in);
    brickweave::CheckSpecialStates(machine);
    if (!brickweave::CheckDefinition(console, machine)) return 0;
    if (TemplateCount(machine) > kMaxTemplates) return 0;
    for (const brickweave::Layout layout : brickweave::Layout::kAll) {
      brickweave::TileList tileSet = brickweave::BuildTileSet(machine, layout);
      std::string out;
      for (brickweave::Tile& tile : tileSet) tile.Write(out);
    }
    brickweave::TileList templateTiles;
    brickweave::BuildTemplateTiles(machine, templateTiles);
    for (const bool rotate : {true, false}) {
      const brickweave::InstanceRecords records(machine, rotate);
      brickweave::PieceText streamed;
      records.AppendSymbolRecords(streamed);
      records.AppendTransitionRecords(0, machine.transitions.size(), streamed);
      brickweave::TileList instances;
      brickweave::InstantiateTemplates(templateTiles, instances);
      std::string built;
      for (brickweave::Tile& instance : instances) {
        if (rotate) instance.Rotate(270);
        instance.Write(built);
        built += '\n';
      }
      if (streamed.View() != built) std::abort();
    }
  } catch (const brickweave::Fatal&) {
  }
  return 0;
}
