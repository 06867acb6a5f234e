/*
 * Turns a list of tiles into the tables that growth reads. The constructor moves each tile in,
 * drops exact copies, and numbers the glue labels as they turn up. Once all glues are known, it
 * builds for each side one flat array of tile ids grouped by glue. Ids and glue numbers are
 * positions in these tables, so the tables must grow in step. SetDoubles comes afterwards, since
 * it sizes its tables by the tiles kept.
 */
#include "grow/tile_index.h"

#include <functional>
#include <unordered_set>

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

// A hash of everything SameTile compares.
std::size_t HashTile(const Tile& tile) {
  const std::hash<std::string> hash;
  std::size_t h = hash(tile.name);
  // Each step also mixes in the hash so far, so the order of the fields counts: the same glue on
  // another side usually gives another hash.
  const auto mix = [&h](std::size_t value) {
    h ^= value + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  };
  for (const std::string* text : {&tile.label, &tile.colour, &tile.prefix, &tile.suffix})
    mix(hash(*text));
  for (const TileSide& side : tile.sides) {
    mix(hash(side.label));
    mix(static_cast<std::size_t>(side.strength));
  }
  return h;
}

}  // namespace

TileIndex::TileIndex(TileList tiles, const std::vector<bool>& seedOnly, bool keepCopies) {
  std::unordered_map<std::string, std::uint32_t> glueIds;
  glueIds.emplace(kNoGlue, kNoGlueId);
  glueLabels_.emplace_back(kNoGlue);
  // Duplicates are found by a hash of the whole tile: many tiles may share a
  // name (tiles built in memory all have the empty one), and comparing each
  // with every tile of its name would take quadratic time. A tile is kept
  // while it is weighed and dropped again when it is a copy.
  tiles_.reserve(tiles.size());
  // The set holds only ids, and hashing or comparing one reads tiles_, so a tile must be in tiles_
  // before its id is inserted.
  const auto hashOf = [this](std::uint32_t id) { return HashTile(tiles_[id]); };
  const auto same = [this](std::uint32_t a, std::uint32_t b) {
    return SameTile(tiles_[a], tiles_[b]);
  };
  std::unordered_set<std::uint32_t, decltype(hashOf), decltype(same)> distinct(tiles.size(), hashOf,
                                                                               same);
  idOfListed_.reserve(tiles.size());
  for (std::size_t place = 0; place < tiles.size(); ++place) {
    const auto id = static_cast<std::uint32_t>(tiles_.size());
    tiles_.push_back(std::move(tiles[place]));
    const bool onlySeed = place < seedOnly.size() && seedOnly[place];
    // A seed-only tile never enters the set either, so a later tile equal to it is kept under its
    // own id.
    if (!onlySeed && !keepCopies) {
      const auto [it, added] = distinct.insert(id);
      if (!added) {
        tiles_.pop_back();
        ++droppedDuplicates_;
        idOfListed_.push_back(*it);
        continue;
      }
    }
    idOfListed_.push_back(id);
    seedOnly_.push_back(onlySeed);
    const Tile& kept = tiles_.back();
    // The first tile of a name keeps the entry; later ones with that name leave it as it is.
    names_.try_emplace(kept.name, id);
    GlueSides sides;
    for (int side = 0; side < 4; ++side) {
      // The size before the label is appended is the new glue's number, which keeps
      // glueLabels_[number] the matching label.
      const auto [it, added] = glueIds.try_emplace(kept.sides[side].label,
                                                   static_cast<std::uint32_t>(glueLabels_.size()));
      if (added) glueLabels_.push_back(kept.sides[side].label);
      sides.glue[side] = it->second;
      sides.strength[side] = kept.sides[side].strength;
    }
    sides_.push_back(sides);
  }
  // Counting sort per side: the lists come out in tile set order.
  const std::size_t glueCount = glueLabels_.size();
  for (int side = 0; side < 4; ++side) {
    std::vector<std::uint32_t>& start = listStart_[side];
    start.assign(glueCount + 1, 0);
    auto binds = [this, side](std::uint32_t id) {
      const GlueSides& s = sides_[id];
      return !seedOnly_[id] && s.glue[side] != kNoGlueId && s.strength[side] > 0;
    };
    for (std::uint32_t id = 0; id < sides_.size(); ++id) {
      // Counting one place further on makes the running sum give starts. With glue 1 on tiles 0
      // and 2 and glue 2 on tile 1, the counts 0, 0, 2, 1 become 0, 0, 2, 3, and the list is 0, 2,
      // 1.
      if (binds(id)) ++start[sides_[id].glue[side] + 1];
    }
    for (std::size_t g = 0; g < glueCount; ++g) start[g + 1] += start[g];
    lists_[side].resize(start[glueCount]);
    // A copy to advance while filling, as WithGlue still needs the starts unchanged.
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    for (std::uint32_t id = 0; id < sides_.size(); ++id) {
      if (binds(id)) lists_[side][next[sides_[id].glue[side]]++] = id;
    }
  }
}

void TileIndex::SetDoubles(std::vector<DoubleTile> doubles, DoubleBinding binding) {
  doubles_ = std::move(doubles);
  binding_ = binding;
  // Only the -1 here marks a tile on its own; the 0 in otherHalf_ is also a valid id.
  otherSide_.assign(doubles_.empty() ? 0 : tiles_.size(), -1);
  otherHalf_.assign(otherSide_.size(), 0);
  for (const DoubleTile& pair : doubles_) {
    // Both halves are entered, with opposite sides: for a vertical pair 3 and 5, tile 3 gets south
    // and 5, tile 5 the side opposite south and 3.
    const int step = pair.vertical ? kSouth : kEast;
    otherSide_[pair.first] = static_cast<std::int8_t>(step);
    otherHalf_[pair.first] = pair.second;
    otherSide_[pair.second] = static_cast<std::int8_t>(kOpposite[step]);
    otherHalf_[pair.second] = pair.first;
  }
}

bool TileIndex::Find(const std::string& name, std::uint32_t& id) const {
  const auto it = names_.find(name);
  if (it == names_.end()) return false;
  id = it->second;
  return true;
}

}  // namespace brickweave
