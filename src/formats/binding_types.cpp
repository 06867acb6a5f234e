#include "formats/binding_types.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "formats/x11_colours.h"
#include "support/fatal.h"

namespace brickweave {
namespace {

constexpr std::size_t kLongestTypeName = 100;

constexpr const char* kHexDigits = "0123456789abcdef";

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string HexByte(int value) { return {kHexDigits[(value >> 4) & 15], kHexDigits[value & 15]}; }

// "RGB(r,g,b)" with three whole numbers from 0 to 255; false otherwise.
bool ParseRgb(const std::string& colour, int rgb[3]) {
  return colour.size() > 5 && colour.compare(0, 4, "RGB(") == 0 && colour.back() == ')' &&
         ParseRgbNumbers(std::string_view(colour).substr(4, colour.size() - 5), rgb);
}

// Sets of joined binding types, found by union-find.
class Groups {
 public:
  explicit Groups(std::size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), 0u); }
  std::uint32_t Find(std::uint32_t i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  void Join(std::uint32_t a, std::uint32_t b) {
    a = Find(a);
    b = Find(b);
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<std::uint32_t> parent_;
};

std::string TypeText(const BindingTileSet& set, std::uint32_t type) {
  return "binding type " + std::to_string(type) + " ('" + EscapedInput(set.types[type].name) +
         "', strength " + std::to_string(set.types[type].strength) + ")";
}

}  // namespace

std::string_view FirstContentLine(std::string_view text, char comment) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line[first] == comment) continue;
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
  }
  return {};
}

std::string SafeGlueName(const std::string& label) {
  std::string name;
  for (const char c : label) {
    if (IsNameCharacter(c)) {
      name += c;
    } else {
      name += '_';
      name += HexByte(static_cast<unsigned char>(c));
    }
  }
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) name.insert(0, "g");
  return name;
}

std::string HexColour(const std::string& colour) {
  int rgb[3];
  if (ParseRgb(colour, rgb)) return "#" + HexByte(rgb[0]) + HexByte(rgb[1]) + HexByte(rgb[2]);
  const bool hexDigits =
      !colour.empty() && colour[0] == '#' &&
      std::all_of(colour.begin() + 1, colour.end(), [](char c) { return HexValue(c) >= 0; });
  if (hexDigits && colour.size() == 7) {
    std::string lower = colour;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'F' ? static_cast<char>(c + 32) : c; });
    return lower;
  }
  if (hexDigits && colour.size() == 4) {
    std::string wide = "#";
    for (std::size_t i = 1; i < 4; ++i) wide += HexByte(HexValue(colour[i]) * 17);
    return wide;
  }
  const bool name = !colour.empty() && colour.size() <= 30 &&
                    std::all_of(colour.begin(), colour.end(), [](char c) {
                      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
                    });
  return name ? colour : kUncolouredHex;
}

std::vector<std::string> ExportedTileNames(const TileList& tiles) {
  std::vector<std::string> names;
  names.reserve(tiles.size());
  std::unordered_set<std::string> taken;
  for (const Tile& tile : tiles) {
    Tile named = tile;
    named.FillDefaultName();
    names.push_back(std::move(named.name));
    taken.insert(names.back());
  }
  // A later tile of a name already given (unnamed tiles of the same edges, or
  // a file that repeats a name) gets the first free "_2", "_3", ...: rgrow
  // refuses a file with two tiles of one name.
  std::unordered_set<std::string> given;
  for (std::string& name : names) {
    if (given.insert(name).second) continue;
    std::string unique;
    for (int k = 2;; ++k) {
      unique = name + "_" + std::to_string(k);
      if (!taken.contains(unique)) break;
    }
    taken.insert(unique);
    given.insert(unique);
    name = std::move(unique);
  }
  return names;
}

BindingTileSet ToBindingTiles(const TileList& tiles) {
  BindingTileSet set;
  set.types.push_back({"0", 0, kNoGlue, 0});
  std::map<std::pair<std::string, std::int32_t>, std::uint32_t> typeOf;
  // The types of each label, in the order met.
  std::unordered_map<std::string, std::vector<std::uint32_t>> ofLabel;
  set.tiles.reserve(tiles.size());
  for (const Tile& tile : tiles) {
    BindingTile kinetic;
    for (int side = 0; side < 4; ++side) {
      const TileSide& s = tile.sides[side];
      if (s.label == kNoGlue || s.strength <= 0) continue;
      const auto [it, added] =
          typeOf.try_emplace({s.label, s.strength}, static_cast<std::uint32_t>(set.types.size()));
      if (added) {
        set.types.push_back({"", s.strength, s.label, 0});
        ofLabel[s.label].push_back(it->second);
      }
      kinetic.edges[side] = it->second;
    }
    kinetic.colour = HexColour(tile.colour);
    set.tiles.push_back(std::move(kinetic));
  }
  std::vector<std::string> names = ExportedTileNames(tiles);
  for (std::size_t i = 0; i < names.size(); ++i) set.tiles[i].name = std::move(names[i]);
  // Names: the safe label, with the strength where the label has several;
  // a name already taken (two labels made safe alike) gets a number.
  std::unordered_set<std::string> taken{"0"};
  for (std::uint32_t type = 1; type < set.types.size(); ++type) {
    BindingType& t = set.types[type];
    const std::vector<std::uint32_t>& same = ofLabel[t.label];
    std::string name = SafeGlueName(t.label);
    if (same.size() > 1) name += "_s" + std::to_string(t.strength);
    // xgrow reads a binding type's name as at most 100 bytes; a longer one
    // is cut and told apart by its number.
    if (name.size() > kLongestTypeName) {
      name.resize(kLongestTypeName - 12);
      name += "_t" + std::to_string(type);
    }
    std::string unique = name;
    for (int k = 2; !taken.insert(unique).second; ++k) unique = name + "_" + std::to_string(k);
    t.name = std::move(unique);
  }
  for (std::uint32_t type = 1; type < set.types.size(); ++type) {
    const std::vector<std::uint32_t>& same = ofLabel[set.types[type].label];
    for (const std::uint32_t other : same) {
      if (other <= type) continue;
      set.joins.push_back(
          {type, other, std::min(set.types[type].strength, set.types[other].strength), 0});
    }
  }
  return set;
}

namespace {

// The most pairs of types weighed below, over all sets: a file beyond it is
// refused as without the weighing.
constexpr std::size_t kMostComplementPairs = std::size_t{1} << 24;

// Binding types of strength 0 that bond only where they are joined, as a
// glue and its complement ("a" and "a*"), cannot be one glue label at their
// own strengths; they can at strengths of their own where no two sides
// meet that the label would bond otherwise than the file does. Where every
// type of such a set of joined types has strength 0, gives each type the
// strongest bond it makes with a type its sides can face, in `strengths`,
// and returns true when then every two of the set's types that can face
// each other bond as the file has them: at the weaker of the two.
bool ComplementsNeverMeetOtherwise(const BindingTileSet& set, Groups& groups,
                                   const std::set<std::uint32_t>& roots,
                                   std::vector<std::int32_t>& strengths) {
  const std::size_t count = set.types.size();
  // The sides each type is found on, a bit for each.
  std::vector<unsigned> sides(count, 0);
  for (const BindingTile& tile : set.tiles) {
    for (int side = 0; side < 4; ++side) sides[tile.edges[side]] |= 1u << side;
  }
  const auto canFace = [&](std::uint32_t a, std::uint32_t b) {
    for (int side = 0; side < 4; ++side) {
      if ((sides[a] & (1u << side)) != 0 && (sides[b] & (1u << kOpposite[side])) != 0) return true;
    }
    return false;
  };
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::int32_t> bond;
  for (const GlueJoin& join : set.joins) {
    if (join.a != join.b)
      bond[{std::min(join.a, join.b), std::max(join.a, join.b)}] = join.strength;
  }
  const auto bondOf = [&](std::uint32_t a, std::uint32_t b) {
    if (a == b) return set.types[a].strength;
    const auto it = bond.find({std::min(a, b), std::max(a, b)});
    return it == bond.end() ? 0 : it->second;
  };
  std::map<std::uint32_t, std::vector<std::uint32_t>> members;
  for (std::uint32_t type = 1; type < count; ++type) {
    if (roots.count(groups.Find(type)) != 0) members[groups.Find(type)].push_back(type);
  }
  std::size_t pairs = 0;
  for (const auto& [root, list] : members) {
    pairs += list.size() * list.size();
    if (list.size() > kMostComplementPairs || pairs > kMostComplementPairs) return false;
    for (const std::uint32_t type : list) {
      if (set.types[type].strength != 0) return false;
    }
    for (const std::uint32_t a : list) {
      std::int32_t strongest = 0;
      for (const std::uint32_t b : list) {
        if (canFace(a, b)) strongest = std::max(strongest, bondOf(a, b));
      }
      strengths[a] = strongest;
    }
    for (const std::uint32_t a : list) {
      for (const std::uint32_t b : list) {
        if (canFace(a, b) && std::min(strengths[a], strengths[b]) != bondOf(a, b)) return false;
      }
    }
  }
  return true;
}

// The first fault of the joins, and the sets of joined types at fault:
// complements may still be grown (ComplementsNeverMeetOtherwise).
struct JoinFaults {
  std::optional<BindingTileError> fault;
  bool rescuable = true;
  std::set<std::uint32_t> faultyRoots;
};

// Every join must give the strength our grower would give: the weaker of
// the two types' strengths within a set of joined types, nothing between
// sets. The pairs of types joined within a set.
std::set<std::pair<std::uint32_t, std::uint32_t>> CheckJoins(const BindingTileSet& set,
                                                             Groups& groups, JoinFaults& faults) {
  std::set<std::pair<std::uint32_t, std::uint32_t>> joined;
  std::optional<BindingTileError>& fault = faults.fault;
  for (const GlueJoin& join : set.joins) {
    const std::int32_t a = set.types[join.a].strength;
    const std::int32_t b = set.types[join.b].strength;
    if (join.a == join.b) {
      if (join.strength != a) {
        faults.rescuable = false;
        if (!fault) {
          fault =
              BindingTileError{join.where, TypeText(set, join.a) + " bonds to itself at strength " +
                                               std::to_string(join.strength) +
                                               "; a binding type bonds to itself at its own "
                                               "strength here\n"};
        }
      }
      continue;
    }
    const bool together = groups.Find(join.a) == groups.Find(join.b);
    const std::int32_t expected = together ? std::min(a, b) : 0;
    if (join.strength != expected || (together && expected <= 0)) {
      // A join between two sets is a fault no strengths mend.
      if (together) {
        faults.faultyRoots.insert(groups.Find(join.a));
      } else {
        faults.rescuable = false;
      }
    }
    if ((join.strength != expected || (together && expected <= 0)) && !fault) {
      fault = BindingTileError{
          join.where, TypeText(set, join.a) + " and " + TypeText(set, join.b) +
                          " are joined at strength " + std::to_string(join.strength) +
                          "; joined binding types bond at the weaker of their two strengths "
                          "here, as one glue\n"};
    }
    if (together) joined.emplace(std::min(join.a, join.b), std::max(join.a, join.b));
  }
  return joined;
}

// Within a set every two types must be joined: one glue bonds everywhere.
// The pairs are walked only while they are found, so a long chain of
// joins costs no more than its length.
void CheckEveryPairJoined(const BindingTileSet& set, Groups& groups,
                          const std::set<std::pair<std::uint32_t, std::uint32_t>>& joined,
                          JoinFaults& faults) {
  const std::size_t count = set.types.size();
  std::map<std::uint32_t, std::vector<std::uint32_t>> members;
  std::map<std::uint32_t, std::size_t> pairs;
  for (std::uint32_t type = 1; type < count; ++type) {
    const std::uint32_t root = groups.Find(type);
    if (root != type) members[root].push_back(type);
  }
  for (const auto& [a, b] : joined) ++pairs[groups.Find(a)];
  for (auto& [root, list] : members) {
    list.insert(list.begin(), root);
    const std::size_t k = list.size();
    if (pairs[root] == k * (k - 1) / 2) continue;
    faults.faultyRoots.insert(root);
    for (std::size_t i = 0; i < k && !faults.fault; ++i) {
      for (std::size_t j = i + 1; j < k; ++j) {
        if (joined.count({list[i], list[j]}) != 0) continue;
        faults.fault =
            BindingTileError{set.types[list[j]].where,
                             TypeText(set, list[i]) + " and " + TypeText(set, list[j]) +
                                 " are joined through other binding types but not with each "
                                 "other; joined types must all bond with each other\n"};
        break;
      }
    }
  }
}

// One glue label per set of joined types: the name of its first type, made
// unique where two sets share a name.
std::vector<std::string> GlueLabels(const BindingTileSet& set, Groups& groups) {
  const std::size_t count = set.types.size();
  std::vector<std::string> labels(count);
  std::unordered_set<std::string> used{kNoGlue};
  for (std::uint32_t type = 1; type < count; ++type) {
    const std::uint32_t root = groups.Find(type);
    if (root != type) {
      labels[type] = labels[root];
      continue;
    }
    std::string label = set.types[type].name.empty() ? std::to_string(type) : set.types[type].name;
    if (!used.insert(label).second) {
      label += "#" + std::to_string(type);
      used.insert(label);
    }
    labels[type] = std::move(label);
  }
  return labels;
}

// A colour of the simulators' files as our tiles write it: "RGB(r,g,b)" for
// "#rrggbb" or a name X11 knows ("pink1", "dark green"), none for
// kUncolouredHex, else as given.
std::string TileColour(const std::string& colour) {
  int x11[3];
  const bool named = !colour.empty() && colour[0] != '#' && X11Colour(colour, x11);
  const std::string hex = named ? "#" + HexByte(x11[0]) + HexByte(x11[1]) + HexByte(x11[2])
                          : colour.empty() ? kUncolouredHex
                                           : HexColour(colour);
  if (hex != kUncolouredHex && hex[0] == '#') {
    return "RGB(" + std::to_string(HexValue(hex[1]) * 16 + HexValue(hex[2])) + "," +
           std::to_string(HexValue(hex[3]) * 16 + HexValue(hex[4])) + "," +
           std::to_string(HexValue(hex[5]) * 16 + HexValue(hex[6])) + ")";
  }
  return hex != kUncolouredHex ? hex : std::string();
}

}  // namespace

TileList FromBindingTiles(const BindingTileSet& set) {
  const std::size_t count = set.types.size();
  Groups groups(count);
  for (const GlueJoin& join : set.joins) {
    if (join.strength > 0 && join.a != join.b) groups.Join(join.a, join.b);
  }
  // The strength of each type's sides: its own, unless complements need
  // others (ComplementsNeverMeetOtherwise).
  std::vector<std::int32_t> strengths(count);
  for (std::size_t type = 0; type < count; ++type) strengths[type] = set.types[type].strength;
  JoinFaults faults;
  const auto joined = CheckJoins(set, groups, faults);
  CheckEveryPairJoined(set, groups, joined, faults);
  if (faults.fault && (!faults.rescuable || !ComplementsNeverMeetOtherwise(
                                                set, groups, faults.faultyRoots, strengths))) {
    throw *faults.fault;
  }
  const std::vector<std::string> labels = GlueLabels(set, groups);
  TileList tiles;
  tiles.reserve(set.tiles.size());
  for (const BindingTile& kinetic : set.tiles) {
    Tile tile(kinetic.name);
    for (int side = 0; side < 4; ++side) {
      const std::uint32_t type = kinetic.edges[side];
      if (type == 0) continue;
      tile.SetSide(static_cast<SideIndex>(side), labels[type], strengths[type]);
    }
    tile.colour = TileColour(kinetic.colour);
    tile.FillDefaultName();
    tiles.push_back(std::move(tile));
  }
  return tiles;
}

BoardPlacement PlaceOnBoard(std::int64_t minX, std::int64_t maxX, std::int64_t minY,
                            std::int64_t maxY) {
  constexpr std::int64_t kMargin = BoardPlacement::kBoardMargin;
  BoardPlacement board;
  board.rows = maxY - minY + 1 + 2 * kMargin;
  board.columns = maxX - minX + 1 + 2 * kMargin;
  // xgrow's board is square, a power of two and at least 32 cells a side.
  board.size = BoardPlacement::kSmallestSquare;
  while (board.size < std::max(board.rows, board.columns)) board.size *= 2;
  board.originRow = maxY + kMargin;
  board.originColumn = kMargin - minX;
  return board;
}

KineticExport MakeKineticExport(const TileList& tiles, std::uint32_t seedTile, std::int64_t seedX,
                                std::int64_t seedY, std::int64_t minX, std::int64_t maxX,
                                std::int64_t minY, std::int64_t maxY) {
  KineticExport out;
  out.set = ToBindingTiles(tiles);
  out.seedTile = seedTile;
  out.board = PlaceOnBoard(minX, maxX, minY, maxY);
  out.seedRow = out.board.Row(seedY);
  out.seedColumn = out.board.Column(seedX);
  return out;
}

}  // namespace brickweave
