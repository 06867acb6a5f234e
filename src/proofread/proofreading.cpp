#include "proofread/proofreading.h"

#include "support/fatal.h"

namespace brickweave {
namespace {

constexpr const char* kNotDirected =
    "Error:  %s: the tile set cannot be proofread: it is not directed; more than one type "
    "attaches at these sites\n";
constexpr const char* kCompetingSite = "  %s: '%s' and '%s'\n";
// A refusal names at most this many sites.
constexpr std::size_t kMostSites = 10;
// The reference may grow this many times the tiles of the first growth.
constexpr std::uint64_t kBoxRoom = 4;
constexpr std::uint64_t kMostTiles = std::uint64_t{1} << 62;

// Refuses a plain growth that found a site where more than one type fits.
void RefuseCompeting(const std::string& name, const TileIndex& index, const GrowthReport& report) {
  if (report.competingCount == 0) return;
  std::string sites;
  for (std::size_t i = 0; i < report.competing.size() && i < kMostSites; ++i) {
    const CompetingAttachment& c = report.competing[i];
    sites +=
        Format(kCompetingSite, "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")",
               EscapedInput(index.TileAt(c.placed).name), EscapedInput(index.TileAt(c.other).name));
  }
  throw Fatal(Format(kNotDirected, name) + sites);
}

}  // namespace

Proofreading PrepareProofreading(const std::string& name, std::unique_ptr<TileIndex> plain,
                                 std::uint32_t seedId, std::int64_t seedX, std::int64_t seedY,
                                 Layout layout, std::uint64_t values, const GrowthOptions& options,
                                 const ProofreadVariant& variant) {
  Proofreading prepared;
  const TileIndex& index = *plain;
  prepared.plainIndex = std::move(plain);
  GrowthOptions growth = options;
  growth.progress = nullptr;
  Assembly first;
  ResultWatch watch(layout, seedX, seedY, values, index);
  const GrowthReport report = Grow(index, seedId, seedX, seedY, growth, first, watch);
  RefuseCompeting(name, index, report);
  prepared.plainStop = report.stop;
  prepared.layout = layout;
  prepared.results.resize(watch.Values());
  for (std::uint64_t n = 0; n < watch.Values(); ++n) {
    if (watch.ResultTile(n) == Assembly::kEmpty) continue;
    prepared.results[n] = {true, watch.ResultX(n), watch.ResultY(n)};
  }
  // Within the first growth's box, the plain set grown until nothing more
  // attaches: where the first growth stopped at its results is a matter of
  // order, where this one stops is not.
  GrowthOptions::Box box = options.box.value_or(
      GrowthOptions::Box{first.MinX(), first.MaxX(), first.MinY(), first.MaxY()});
  growth.box = box;
  // Filling the box can take more tiles than reaching the results did; a
  // reference cut short by the limit would leave its edge to the order of
  // growth.
  growth.maxTiles =
      options.maxTiles > kMostTiles / kBoxRoom ? kMostTiles : options.maxTiles * kBoxRoom;
  ResultWatch none(Layout::kUnknown, seedX, seedY, 0, index);
  RefuseCompeting(name, index, Grow(index, seedId, seedX, seedY, growth, prepared.reference, none));

  const InputSides inputs =
      FindInputSides(prepared.reference, index, seedX, seedY, options.temperature);
  std::vector<std::uint32_t> seeds = {seedId};
  for (const GrowthOptions::SeedTile& more : options.moreSeeds) seeds.push_back(more.id);
  prepared.set = TransformTileSet(name, index, inputs, seeds, options.temperature, variant);
  // Each plain site a block of k x k sites: the box runs from the first
  // site of its first block to the last of its last.
  const Layout blocks = layout.Scaled(variant.k);
  prepared.box = {blocks.BlockX(box.minX), blocks.BlockX(box.maxX + 1) - 1, blocks.BlockY(box.minY),
                  blocks.BlockY(box.maxY + 1) - 1};
  return prepared;
}

}  // namespace brickweave
