#pragma once

#include <string>
#include <vector>

#include "grow/growth.h"
#include "grow/results.h"
#include "grow/tile_index.h"
#include "machine/run_machine.h"
#include "proofread/proofreading.h"
#include "render/svg_picture.h"

namespace brickweave {

// What a tile set's assembly shows for one value.
struct AssemblyAnswer {
  TileAnswer answer = TileAnswer::kNone;
  std::string text;  // as the table prints it: "accept", "stalled", ...
  // No result tile, since the tile limit stopped the growth first: a larger
  // -max-tiles may tell, so the value neither agrees nor disagrees.
  bool notReached = false;
};

// How a value came out, in a tile set or over all of them; the worse of two
// is the larger.
enum class Verdict { kAgrees, kNotReached, kDisagrees };

// The rule that decides every "agree": the assembly's answer is the machine's
// halting answer, or, without a machine (`run` null), an answer at all.
bool Agrees(const AssemblyAnswer& answer, const MachineRun* run);

// Agrees, else not reached when the growth stopped at the tile limit before
// the result, unless the machine gives no answer on it (then no limit makes
// it agree), else disagrees.
Verdict VerdictOf(const AssemblyAnswer& answer, const MachineRun* run);

// The answer that a result tile shows, by its colour.
AssemblyAnswer AnswerShownBy(const Tile& tile);

// The answers that the grown assembly shows where the watch's layout puts
// them, by value; none for kUnknown. Each result tile found is added to
// `marks`.
std::vector<AssemblyAnswer> ReadAnswers(const ResultWatch& watch, const TileIndex& index,
                                        const GrowthReport& report, PictureMarks& marks);

// With -proofread: the answers that the blocks at the plain growth's result
// places show, at scale k. A block that is not whole, or is no type's, shows
// none: the transformed set stalled there.
std::vector<AssemblyAnswer> ReadBlockAnswers(Layout layout, const Proofreading& proofread,
                                             const Assembly& assembly, PictureMarks& marks);

}  // namespace brickweave
