// Feeds arbitrary bytes to the simulator's readers. The whole input is read
// as a seed file; then its first two lines are read as a seed file and the
// rest as a tile set file, and when both hold, the tile set is indexed,
// grown a short way from the seed and drawn, as the simulator would.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "grow/growth.h"
#include "grow/results.h"
#include "grow/tile_index.h"
#include "render/svg_picture.h"
#include "support/fatal.h"
#include "tiles/tile_set_reader.h"

namespace {

// Enough placements to reach the borders of the grid and to meet conflicts;
// more only make a run slower.
constexpr std::uint64_t kMaxTiles = 3000;
constexpr std::uint64_t kValues = 8;

// The offset just past the second line end, or the size when there is none.
std::size_t SecondLineEnd(std::string_view text) {
  const std::size_t first = text.find('\n');
  if (first == std::string_view::npos) return text.size();
  const std::size_t second = text.find('\n', first + 1);
  return second == std::string_view::npos ? text.size() : second + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    std::istringstream in(text);
    brickweave::ParseSeed("s.txt", in);
  } catch (const brickweave::Fatal&) {
  }
  const std::size_t split = SecondLineEnd(text);
  try {
    std::istringstream seedIn(text.substr(0, split));
    const brickweave::SeedPlacement seed = brickweave::ParseSeed("s.txt", seedIn);
    std::istringstream tilesIn(text.substr(split));
    const brickweave::TileIndex index(brickweave::ParseTileSet("t.txt", tilesIn));
    std::uint32_t seedId = 0;
    if (!index.Find(seed.tileName, seedId)) return 0;
    for (const bool randomOrder : {false, true}) {
      brickweave::GrowthOptions options;
      options.maxTiles = kMaxTiles;
      options.randomOrder = randomOrder;
      brickweave::Assembly assembly;
      brickweave::ResultWatch watch(brickweave::Layout::OfSeed(seed.x, seed.y), seed.x, seed.y,
                                    kValues, index);
      brickweave::Grow(index, seedId, seed.x, seed.y, options, assembly, watch);
      std::string picture;
      brickweave::AppendSvgPicture(picture, [&picture] { picture.clear(); }, assembly, index,
                                   {seed.x, seed.y, {}});
    }
  } catch (const brickweave::Fatal&) {
  }
  return 0;
}
