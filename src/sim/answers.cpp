/*
 * Turns the result places of a grown assembly into answers and judges them against the machine's
 * runs. ReadAnswers takes the tile that the watch recorded, while ReadBlockAnswers first decodes a
 * block back to a plain tile; both then use AnswerShownBy, mark the place and return one entry per
 * value, in order. VerdictOf refines what Agrees decides.
 */
#include "sim/answers.h"

#include "proofread/block_check.h"

namespace brickweave {

bool Agrees(const AssemblyAnswer& answer, const MachineRun* run) {
  const bool answered =
      answer.answer == TileAnswer::kAccept || answer.answer == TileAnswer::kReject;
  if (run == nullptr) return answered;
  // A run that did not halt agrees with nothing, not even with an assembly that stalled.
  const bool halted =
      run->outcome == RunOutcome::kAccepted || run->outcome == RunOutcome::kRejected;
  return halted && answered &&
         (answer.answer == TileAnswer::kAccept) == (run->outcome == RunOutcome::kAccepted);
}

Verdict VerdictOf(const AssemblyAnswer& answer, const MachineRun* run) {
  if (Agrees(answer, run)) return Verdict::kAgrees;
  const bool answers = run == nullptr || run->outcome == RunOutcome::kAccepted ||
                       run->outcome == RunOutcome::kRejected;
  return answer.notReached && answers ? Verdict::kNotReached : Verdict::kDisagrees;
}

AssemblyAnswer AnswerShownBy(const Tile& tile) {
  AssemblyAnswer answer;
  answer.answer = AnswerOfTile(tile);
  switch (answer.answer) {
    case TileAnswer::kAccept:
      answer.text = "accept";
      break;
    case TileAnswer::kReject:
      answer.text = "reject";
      break;
    // A tile is there but shows neither answer, so notReached stays false and VerdictOf gives
    // kDisagrees.
    default:
      answer.text = tile.colour.empty() ? "uncoloured" : "colour " + tile.colour;
  }
  return answer;
}

std::vector<AssemblyAnswer> ReadAnswers(const ResultWatch& watch, const TileIndex& index,
                                        const GrowthReport& report, PictureMarks& marks) {
  std::vector<AssemblyAnswer> answers;
  if (watch.GetLayout() == Layout::kUnknown) return answers;
  for (std::uint64_t n = 0; n < watch.Values(); ++n) {
    const std::uint32_t cell = watch.ResultTile(n);
    AssemblyAnswer answer;
    if (cell == Assembly::kEmpty) {
      answer.notReached = report.stop == GrowthStop::kTileLimit;
      answer.text = answer.notReached ? "not reached" : "stalled";
    } else {
      marks.results.push_back({n, watch.ResultX(n), watch.ResultY(n)});
      // A cell that is not empty holds the tile's id plus one.
      answer = AnswerShownBy(index.TileAt(cell - 1));
    }
    answers.push_back(std::move(answer));
  }
  return answers;
}

std::vector<AssemblyAnswer> ReadBlockAnswers(Layout layout, const Proofreading& proofread,
                                             const Assembly& assembly, PictureMarks& marks) {
  std::vector<AssemblyAnswer> answers;
  if (layout == Layout::kUnknown) return answers;
  const int k = proofread.set.variant.k;
  for (std::uint64_t n = 0; n < proofread.results.size(); ++n) {
    const Proofreading::Result& place = proofread.results[n];
    AssemblyAnswer answer;
    std::uint32_t plain = 0;
    bool incomplete = false;
    // The place is read only if the plain growth found it. Its coordinates count blocks: with k =
    // 2, block (3, -1) is marked at cell (6, -2).
    if (place.found && DecodeBlock(assembly, proofread.set, place.x, place.y, plain, incomplete)) {
      marks.results.push_back({n, place.x * k, place.y * k});
      answer = AnswerShownBy(proofread.plainIndex->TileAt(plain));
    } else {
      // A place that was found but whose block does not decode is a stall, whatever stopped the
      // plain growth.
      answer.notReached = !place.found && proofread.plainStop == GrowthStop::kTileLimit;
      answer.text = answer.notReached ? "not reached" : "stalled";
    }
    answers.push_back(std::move(answer));
  }
  return answers;
}

}  // namespace brickweave
