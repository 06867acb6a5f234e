// Feeds arbitrary bytes to the readers of xgrow's .tiles file and rgrow's
// tile set (YAML or JSON). A tile set that reads is indexed, grown a short way from
// its seed and written again in both formats, which must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "formats/binding_types.h"
#include "formats/rgrow_file.h"
#include "formats/xgrow_file.h"
#include "grow/growth.h"
#include "grow/results.h"
#include "grow/tile_index.h"
#include "support/fatal.h"

namespace {

constexpr std::uint64_t kMaxTiles = 3000;

void GrowAndWriteAgain(const brickweave::ImportedTileSet& read) {
  if (!read.hasSeed) return;
  brickweave::TileIndex index(read.tiles, read.seedOnly, true);
  if (!read.doubles.empty()) index.SetDoubles(read.doubles, read.binding);
  std::uint32_t seed = 0;
  if (!index.Find(read.seedName, seed)) return;
  brickweave::GrowthOptions options;
  options.maxTiles = kMaxTiles;
  brickweave::Assembly assembly;
  brickweave::ResultWatch watch(brickweave::Layout::kUnknown, 0, 0, 0, index);
  brickweave::Grow(index, seed, read.seedColumn, -read.seedRow, options, assembly, watch);
  brickweave::TileList tiles;
  for (std::uint32_t id = 0; id < index.Size(); ++id) tiles.push_back(index.TileAt(id));
  brickweave::KineticExport exported =
      brickweave::MakeKineticExport(tiles, seed, read.seedColumn, -read.seedRow, assembly.MinX(),
                                    assembly.MaxX(), assembly.MinY(), assembly.MaxY());
  exported.doubles = index.Doubles();
  exported.binding = index.Binding();
  // A double tile that xgrow would not read is refused before it is written.
  bool xgrowReads = true;
  try {
    brickweave::CheckXgrowBoard(exported, "again.tiles");
  } catch (const brickweave::Fatal&) {
    xgrowReads = false;
  }
  // What was written must read: a failure here is a fault of the writers.
  try {
    if (xgrowReads) {
      std::istringstream xgrow(brickweave::FormatXgrowTiles(exported));
      brickweave::ParseXgrowTiles("again.tiles", xgrow, 2);
    }
    if (BRICKWEAVE_RGROW) {
      brickweave::ParseRgrowTileSet("again.json", brickweave::FormatRgrowTileSet(exported), 2);
    }
  } catch (const brickweave::Fatal&) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    std::istringstream in(text);
    GrowAndWriteAgain(brickweave::ParseXgrowTiles("x.tiles", in, 2));
  } catch (const brickweave::Fatal&) {
  }
  try {
    GrowAndWriteAgain(brickweave::ParseRgrowTileSet("r.json", text, 2));
  } catch (const brickweave::Fatal&) {
  }
  return 0;
}
