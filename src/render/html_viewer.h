#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grow/assembly.h"
#include "grow/growth.h"
#include "grow/results.h"
#include "grow/tile_index.h"
#include "support/output_file.h"
#include "support/text_table.h"

namespace brickweave {

// Calls visit(x, y, cell) once for every placed tile of the assembly, in the
// order in which a first-come-first-served growth from the seed at (seedX,
// seedY) at `temperature` attaches them: the order that Grow follows without
// -random-order. Rebuilt from the final assembly, so a growth need not note
// it: an open site is queued, north, east, south, west of each tile placed,
// as soon as its final tile binds there with enough strength. Tiles that
// such a replay cannot reach (none, for an assembly that Grow made) come
// last, in no particular order.
void ForEachInAttachmentOrder(
    const Assembly& assembly, const TileIndex& index, std::int64_t seedX, std::int64_t seedY,
    std::int32_t temperature,
    const std::function<void(std::int64_t x, std::int64_t y, std::uint32_t cell)>& visit);

// A window of an assembly, corners included: the viewer of a huge assembly
// may hold only the tiles inside it (-html-region).
struct ViewerRegion {
  std::int64_t x0 = 0;
  std::int64_t y0 = 0;
  std::int64_t x1 = 0;
  std::int64_t y1 = 0;
  bool Holds(std::int64_t x, std::int64_t y) const {
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
  }
};

// Reads "X0,Y0,X1,Y1" (whole numbers, X0 <= X1 and Y0 <= Y1, at most 2^40
// from 0) into `region`; false for anything else, with `region` then of no use.
bool ParseViewerRegion(std::string_view text, ViewerRegion& region);

// One grown tile set, as the viewer shows it.
struct ViewerLayout {
  std::string name;  // the tab: the layout, or the tile set file
  const Assembly* assembly = nullptr;
  const TileIndex* index = nullptr;
  std::int64_t seedX = 0;
  std::int64_t seedY = 0;
  std::int32_t temperature = 2;
  std::uint64_t valuesRequested = 0;
  std::vector<FoundResult> results;  // the result tiles found, by value
  const GrowthReport* report = nullptr;
  // The sides marked as mismatched, a kinetic assembly's
  // (KineticBoardAssembly): drawn as red bars, named when a tile is hovered
  // or pinned, and explained in the legend. None for an abstract growth,
  // whose page then holds no trace of them.
  std::vector<MismatchedSide> mismatchedSides;
  // When set, only the tiles, results and conflicts inside it are written.
  std::optional<ViewerRegion> region;
};

// Writes the interactive viewer: one HTML file holding the page (its script
// and style built into the program) and the data of every layout added, so
// that it opens from disk without a network. A layout's tiles are written as
// soon as it is added, in attachment order, in chunks of a million tiles,
// each deflated and in base64 (x - minX, y - minY and the tile's number, 16
// bits each where the assembly and its tile set allow, 32 otherwise, each as
// its change from the tile before, a byte plane at a time), so that memory
// stays that of the replay and the file well under a byte a tile for a
// generated tile set.
class HtmlViewerWriter {
 public:
  // Writes into `file`, which must be open; `title` names the run.
  HtmlViewerWriter(OutputFile& file, std::string_view title);

  void AddLayout(const ViewerLayout& layout);

  // Ends the page with the table of results (as printed on the console) and
  // the notes printed below it.
  void Finish(const Table& table, const std::vector<std::string>& notes);

 private:
  OutputFile& file_;
  int layouts_ = 0;
};

// The page's own HTML, style and script, and the script of the worker that
// loads the tiles, as built into the library.
extern const char* const kViewerHtml;
extern const char* const kViewerCss;
extern const char* const kViewerJs;
extern const char* const kViewerWorkerJs;

}  // namespace brickweave
