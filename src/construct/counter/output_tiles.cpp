#include <string_view>

#include "construct/counter/counter_tiles.h"
#include "construct/tile_rows.h"
#include "tiles/labels.h"

namespace brickweave {
namespace {

// One output tile kind, with "{r}" standing for the result glue in its side
// labels; the display label is the result glue and the colour goes with it.
struct OutputRow {
  const char* north;
  int northStrength;
  const char* east;
  int eastStrength;
  const char* south;
  int southStrength;
  const char* west;
  int westStrength;
};

// Without the quadrant layout each result runs down the diagonal bands
// (END, END@, {r}!) to the DIAG row and west along PRESOLN to the solution
// column below the seed.
constexpr OutputRow kSolutionColumnRows[] = {
    {"{r}", 1, "END", 1, "{r}", 1, "END", 1},
    {"{r}", 1, "END", 1, "{r}!", 2, "END@", 1},
    {"{r}!", 2, "END@", 1, "END", 1, "{r}", 1},
    {kNoGlue, 0, "{r}", 1, "{r}!", 2, "END@", 1},
    {kNoGlue, 0, "{r}", 1, "{r}", 1, "END", 1},
    {"PRESOLN", 1, "{r}", 1, "PRESOLN", 1, "{r}", 1},
    {kNoGlue, 0, "{r}", 1, "DIAG{r}", 2, "DIAG", 1},
    {"DIAG{r}", 2, "DIAG", 1, "PRESOLN", 1, "{r}", 1},
    {"SOLN", 1, "{r}", 1, "SOLN", 1, kNoGlue, 0},
};

// With it each result drops straight down a column to the seed row.
constexpr OutputRow kSeedRowRows[] = {
    {"{r}", 1, "DROP", 1, "{r}", 1, "DROP", 1},
    {"{r}", 1, "DIAG", 1, kNoGlue, 0, "DIAG", 1},
};

struct Result {
  const char* glue;
  const char* colour;
};
constexpr Result kResults[] = {{"ACCEPT", kAcceptColour}, {"REJECT", kRejectColour}};

std::string Fill(std::string_view side, std::string_view result) {
  std::string label(side);
  if (const std::size_t at = label.find("{r}"); at != std::string::npos) {
    label.replace(at, 3, result);
  }
  return label;
}

// Each kind is appended for ACCEPT, then for REJECT, before the next kind.
template <std::size_t N>
void AppendRows(const OutputRow (&rows)[N], TileList& tileSet) {
  for (const OutputRow& row : rows) {
    for (const Result& r : kResults) {
      tileSet.push_back(MakeTile(r.glue, {Fill(row.north, r.glue), row.northStrength},
                                 {Fill(row.east, r.glue), row.eastStrength},
                                 {Fill(row.south, r.glue), row.southStrength},
                                 {Fill(row.west, r.glue), row.westStrength}, r.colour));
    }
  }
}

}  // namespace

void AppendOutputTiles(Layout layout, TileList& tileSet) {
  const bool quadOpt = layout.QuadOpt();
  const char* end = quadOpt ? "DROP" : "END";
  // The blank cells east of a counter row's last cell; "__*" stands over the
  // result end tile and meets the output tiles through the end glue.
  // North: the blank symbol with the blank mark, as over the start blanks.
  tileSet.push_back(MakeTile("__", {"_" + WrapLabel("_"), 1}, {"__", 1}, {"_", 1}, {"__", 1}));
  tileSet.push_back(MakeTile("__*", {TildeWrapLabel("_*"), 1}, {end, 1}, {"_*", 1}, {"__", 1}));
  if (!quadOpt) {
    AppendRows(kSolutionColumnRows, tileSet);
    return;
  }
  tileSet.push_back(MakeTile("DROP", {"DROP", 1}, {"DROP", 1}, {"DROP", 1}, {"DROP", 1}));
  tileSet.push_back(MakeTile("DROP", {"DROP", 1}, {"DIAG", 1}, {kNoGlue, 0}, {"DIAG", 1}));
  AppendRows(kSeedRowRows, tileSet);
}

}  // namespace brickweave
