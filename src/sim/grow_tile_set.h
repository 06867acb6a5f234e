#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/binding_types.h"
#include "grow/assembly.h"
#include "grow/growth.h"
#include "grow/tile_index.h"
#include "proofread/block_check.h"
#include "render/html_viewer.h"
#include "render/svg_picture.h"
#include "sim/answers.h"
#include "sim/events.h"
#include "sim/options.h"
#include "sim/tile_sets.h"

namespace brickweave {

// What is kept of a growth once its assembly is gone.
struct GrownTileSet {
  std::string name;
  Layout layout = Layout::kUnknown;
  std::vector<AssemblyAnswer> answers;  // by value; empty when no results are read
  std::uint64_t placed = 0;
  double shapeExponent = 2;  // how its tiles grow with its extent (ShapeExponent)
  std::uint64_t competing = 0;
  std::uint64_t mismatches = 0;
  std::uint64_t strengths = 0;
  std::optional<BlockCheck> blockCheck;  // with -proofread
  double wallSeconds = 0;                // the growth's
};

// What an output of a grown tile set is made from. The assembly is kept
// until every summary is printed, and only when such an output is asked for.
struct GrownAssembly {
  const TileSetJob* job = nullptr;
  std::unique_ptr<TileIndex> index;
  std::unique_ptr<Assembly> assembly;
  GrowthReport report;
  PictureMarks marks;
  std::uint64_t values = 0;  // results asked for
  std::int32_t temperature = 2;
  ViewerLayout viewer;  // the viewer's part, with -html
};

// One tile set grown from its seed until its results are in, nothing more
// attaches or the tile limit is reached, told to `events` as it starts and
// ends; its answers read where its layout (or, proofread, its blocks) puts
// them. The assembly is handed out in `kept` when `keep.assembly` (with the
// viewer's layout of it when `keep.viewer`), else freed before the next
// growth. Throws Fatal when the seed tile is missing or a wrapping board's
// edge is reached.
struct GrowthKeeps {
  bool assembly = false;
  bool viewer = false;
};
GrownTileSet GrowTileSet(SimEvents& events, const SimOptions& options, TileSetJob& job,
                         std::unique_ptr<GrownAssembly>& kept, GrowthKeeps keep);

// The tile set of a grown assembly with its seeds, placed on a kinetic
// simulator's board that fits the assembly.
KineticExport ExportOf(const GrownAssembly& grown);

}  // namespace brickweave
