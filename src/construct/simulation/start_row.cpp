#include "construct/simulation/marks.h"
#include "construct/simulation/simulation_tiles.h"
#include "construct/templates/template_tiles.h"
#include "construct/templates/transition_index.h"
#include "construct/tile_rows.h"
#include "tiles/labels.h"

namespace brickweave {
namespace {

// Whether the machine halts before or at its first step from `bit` under the
// head. A start state that is itself the accepting (or rejecting) state halts
// before any step, so its head tiles show that result whatever the
// transitions say; otherwise the last transition for (start state, bit) that
// enters the accepting or rejecting state decides.
Halt FirstStepHalt(const TuringMachine& machine, const TransitionIndex& index,
                   const std::string& bit) {
  if (machine.startState == machine.acceptingState) return Halt::kAccept;
  if (machine.startState == machine.rejectingState) return Halt::kReject;
  return index.LastHalt(machine.startState, bit);
}

}  // namespace

void AppendStartRowTiles(const TuringMachine& machine, TileList& tileSet) {
  const TransitionIndex index(machine);
  // The head starts on the leading cell, in the start state, over its bit.
  for (std::string_view mark : leadMarks) {
    const std::string bit = MarkBit(mark);
    std::string head = HeadLabel(machine.startState, bit);
    std::string north(HaltGlueOr(FirstStepHalt(machine, index, bit), head));
    north += WrapLabel(mark);
    tileSet.push_back(MakeTile(std::move(head), {std::move(north), 2}, {">", 1},
                               {TildeWrapLabel(mark), 2}, {kNoGlue, 0}));
  }
  for (std::string_view mark : bitMarks) {
    std::string bit = MarkBit(mark);
    std::string north = bit + WrapLabel(mark);
    tileSet.push_back(MakeTile(std::move(bit), {std::move(north), 1}, {">", 1},
                               {TildeWrapLabel(mark), 1}, {">", 1}));
  }
  // Both blanks offer the plain blank cell upward; "_*" also meets RIGHT2.
  tileSet.push_back(MakeTile("_", {"_(_)", 1}, {">", 1}, {"~(_)", 1}, {">", 1}));
  tileSet.push_back(MakeTile("_*", {"_(_)", 1}, {"_*", 2}, {"~(_*)", 1}, {">", 1}));
}

}  // namespace brickweave
