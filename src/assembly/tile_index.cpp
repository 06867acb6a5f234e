/*
 * Builds the tables that tell which tiles bind with a given glue on a given side. The constructor
 * does the work in two passes: the first drops exact copies and numbers the remaining tiles and
 * their glue labels, the second sorts tile ids into one list per glue and side. An id is a
 * position in both tiles_ and sides_, which grow in step.
 */
#include "assembly/tile_index.h"

namespace brickweave {
namespace {

bool SameTile(const Tile& a, const Tile& b) {
  if (a.name != b.name || a.label != b.label || a.colour != b.colour || a.prefix != b.prefix ||
      a.suffix != b.suffix) {
    return false;
  }
  for (int side = 0; side < 4; ++side) {
    if (a.sides[side].label != b.sides[side].label ||
        a.sides[side].strength != b.sides[side].strength) {
      return false;
    }
  }
  return true;
}

}  // namespace

TileIndex::TileIndex(TileList tiles) {
  std::unordered_map<std::string, std::uint32_t> glueIds;
  glueIds.emplace(kNoGlue, kNoGlueId);
  glueLabels_.emplace_back(kNoGlue);
  // Copies share a name, so a duplicate is looked for among the tiles of its
  // name only.
  std::unordered_multimap<std::string, std::uint32_t> byName;
  for (Tile& tile : tiles) {
    bool duplicate = false;
    const auto [first, last] = byName.equal_range(tile.name);
    for (auto it = first; it != last && !duplicate; ++it)
      duplicate = SameTile(tiles_[it->second], tile);
    if (duplicate) {
      ++droppedDuplicates_;
      continue;
    }
    const auto id = static_cast<std::uint32_t>(tiles_.size());
    byName.emplace(tile.name, id);
    // Different tiles may share a name; the first one keeps the entry, so Find returns its id.
    names_.try_emplace(tile.name, id);
    GlueSides sides;
    for (int side = 0; side < 4; ++side) {
      const auto [it, added] = glueIds.try_emplace(tile.sides[side].label,
                                                   static_cast<std::uint32_t>(glueLabels_.size()));
      if (added) glueLabels_.push_back(tile.sides[side].label);
      sides.glue[side] = it->second;
      sides.strength[side] = tile.sides[side].strength;
    }
    sides_.push_back(sides);
    // Moved last, because the name and sides are still read above.
    tiles_.push_back(std::move(tile));
  }
  // Counting sort per side: the lists come out in tile set order.
  const std::size_t glueCount = glueLabels_.size();
  for (int side = 0; side < 4; ++side) {
    std::vector<std::uint32_t>& start = listStart_[side];
    // Counts go one slot higher, so that after the running sum glue g owns start[g] up to start[g
    // + 1]. With 0, 3 and 1 binding tiles for glues 0, 1 and 2, start becomes 0, 0, 3, 4.
    start.assign(glueCount + 1, 0);
    auto binds = [side](const GlueSides& s) {
      return s.glue[side] != kNoGlueId && s.strength[side] > 0;
    };
    for (const GlueSides& s : sides_) {
      if (binds(s)) ++start[s.glue[side] + 1];
    }
    for (std::size_t g = 0; g < glueCount; ++g) start[g + 1] += start[g];
    lists_[side].resize(start[glueCount]);
    // Write positions advance in a copy, as start must keep the list bounds.
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    for (std::uint32_t id = 0; id < sides_.size(); ++id) {
      if (binds(sides_[id])) lists_[side][next[sides_[id].glue[side]]++] = id;
    }
  }
}

bool TileIndex::Find(const std::string& name, std::uint32_t& id) const {
  const auto it = names_.find(name);
  if (it == names_.end()) return false;
  id = it->second;
  return true;
}

}  // namespace brickweave
