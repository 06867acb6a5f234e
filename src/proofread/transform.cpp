#include "proofread/transform.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <tuple>

#include "support/fatal.h"

namespace brickweave {
namespace {

constexpr ProofreadVariant kVariants[] = {{"2", 2, false}, {"3", 3, false}, {"snaked", 2, true}};

// The refusals, after "Error:  <name>: the tile set cannot be proofread: ".
constexpr const char* kRefusal = "Error:  %s: the tile set cannot be proofread: %s\n";
constexpr const char* kTemperature =
    "its blocks are built for temperature 2, and this growth is at temperature %s";
constexpr const char* kDisagree =
    "a type must attach by the same sides wherever it attaches, and these do not";
constexpr const char* kDisagreeTile = "  '%s' attaches by %s at %s";
constexpr const char* kDisagreeOther = " and by %s at %s\n";
constexpr const char* kNoShape = "these types attach by sides from which no block grows";
constexpr const char* kNoShapeTile = "  '%s' attaches by %s at %s\n";
constexpr const char* kOppositeNoRoom =
    "these types attach by two opposite sides, and neither of their other sides is free of "
    "glue, where a block from one input alone would start";
constexpr const char* kOppositeShared =
    "these types attach by two opposite sides, and each of those glues is also an input of "
    "another kind of block, so that neither can start a block alone";
constexpr const char* kTypeLine = "  '%s'\n";
constexpr const char* kStrengthClash = "two blocks need one sub-glue at two strengths";
constexpr const char* kStrengthClashTile = "  '%s' reads '%s' at strength %s on its %s side";
constexpr const char* kStrengthClashOther = ", '%s' at strength %s\n";
// A refusal names at most this many tiles.
constexpr std::size_t kMostNamed = 10;

constexpr int kNoSide = -1;

std::string SidesText(SideMask mask) {
  if (mask == 0) return "no side";
  std::string text;
  for (int side = 0; side < 4; ++side) {
    if ((mask >> side & 1) == 0) continue;
    if (!text.empty()) text += " and ";
    text += kSideNames[side];
  }
  return text;
}

std::string At(std::int64_t x, std::int64_t y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

SideMask Bit(int side) { return static_cast<SideMask>(1u << side); }

// One of the eight symmetries of the square: a block is designed once, with
// its inputs on canonical sides, and turned into place.
struct Frame {
  bool swap;
  bool flipX;
  bool flipY;
};
constexpr Frame kFrames[] = {{false, false, false}, {false, true, false}, {false, false, true},
                             {false, true, true},   {true, false, false}, {true, true, false},
                             {true, false, true},   {true, true, true}};

int SideOfStep(std::int64_t dx, std::int64_t dy) {
  for (int side = 0; side < 4; ++side) {
    if (kStepX[side] == dx && kStepY[side] == dy) return side;
  }
  return kNoSide;
}

// The side that canonical side `side` turns into.
int Turned(const Frame& frame, int side) {
  std::int64_t dx = kStepX[side];
  std::int64_t dy = kStepY[side];
  if (frame.swap) std::swap(dx, dy);
  if (frame.flipX) dx = -dx;
  if (frame.flipY) dy = -dy;
  return SideOfStep(dx, dy);
}

// The place of canonical cell (i, j) in a block of side k.
void Turned(const Frame& frame, int k, int i, int j, int& x, int& y) {
  x = frame.swap ? j : i;
  y = frame.swap ? i : j;
  if (frame.flipX) x = k - 1 - x;
  if (frame.flipY) y = k - 1 - y;
}

// A block in canonical place: the strengths of the bonds inside it (0: no
// bond), which of its cells are generic (keyed by one input glue alone),
// and the strength that it needs of each sub-glue on its input sides.
struct Design {
  int k = 2;
  std::vector<int> east;   // by cell j * k + i: the bond to (i + 1, j)
  std::vector<int> north;  // the bond to (i, j + 1)
  std::vector<bool> generic;
  std::array<std::vector<int>, 4> needs;  // by canonical side, by place along it; 0: none
  // The place on the west side where a generic sub-tile reads the west glue
  // alone, through a strength-2 label of its own; -1 for none.
  int keyPlace = -1;
  // By canonical side, by place along it: the places where the block
  // presents no glue, so that its sub-tile there is not held by that input.
  std::array<std::vector<bool>, 4> inert;

  explicit Design(int side)
      : k(side),
        east(side * side, 1),
        north(side * side, 1),
        generic(side * side, false),
        needs{std::vector<int>(side, 0), std::vector<int>(side, 0), std::vector<int>(side, 0),
              std::vector<int>(side, 0)},
        inert{std::vector<bool>(side, false), std::vector<bool>(side, false),
              std::vector<bool>(side, false), std::vector<bool>(side, false)} {}
  int Cell(int i, int j) const { return j * k + i; }
};

// Inputs south and west: the corner sub-tile between them checks both
// glues, and every other sub-tile is held by two bonds. In 2 x 2, a wrong
// type that shares one input glue and attaches by one bond of it then
// stands with the sub-tile beside it on that input (two bonds each), which
// presents one output sub-glue, and stalls: the far corner needs both.
// Snaked (2 x 2): the south row first, then up the east column by a
// strength-2 bond, then back along the north row to the west input, the
// west column left unbonded. It guards the west input: a sub-tile attached
// by one bond of the west glue alone (a wrong type sharing it, or any type
// on a facet where only that input has arrived) has no neighbour that a
// second bond would hold, and falls off. It exposes the south one: a
// sub-tile attached by one bond of the south glue alone is held by the
// south row's second bond, and the far corner by the strength-2 bond at
// once, presenting both outputs. No 2 x 2 block guards both, since only the
// corner touches both inputs; so a block is snaked only where no other type
// carries its south glue on that side, and whatever attaches by that glue
// alone is then the right type (ChooseSnakes).
Design CornerDesign(int k, bool snaked) {
  Design d(k);
  for (int p = 0; p < k; ++p) d.needs[kSouth][p] = d.needs[kWest][p] = 1;
  if (snaked) {
    d.north[d.Cell(1, 0)] = 2;
    d.north[d.Cell(0, 0)] = 0;
  }
  return d;
}

// One strength-2 input on the south: its first sub-glue holds the corner
// alone, the others are read by the south row; the west column grows up by
// strength-2 bonds, the rest by two bonds each. Snaked sets use it too: its
// one input leaves no guess to guard, and a snake would hang the block's
// outputs by strength-2 bonds from the sub-tile that reads the input's
// second sub-glue by one bond, which did worse in the kinetic model.
Design StrongDesign(int k) {
  Design d(k);
  d.needs[kSouth][0] = 2;
  for (int p = 1; p < k; ++p) d.needs[kSouth][p] = 1;
  for (int j = 0; j + 1 < k; ++j) d.north[d.Cell(0, j)] = 2;
  return d;
}

// Inputs west and east, and a north side without glue. No sub-tile touches
// both inputs, so the north row starts from the west input alone: generic
// sub-tiles, keyed by the west glue through its last sub-glue at strength 2,
// reach across to the east column, whose first sub-tile reads the east glue
// together with them and knows the type. A wrong type there is held by one
// of those two bonds, and what it got wrong must be read again before any
// sub-tile of it presents an output (the south row) or another bond can
// hold it for good:
// - 2 x 2: the east column grows down, reading the east glue again, and the
//   south-west sub-tile reads the west glue again. One wrong type that reads
//   the east glue right stands with the sub-tile under it, which presents
//   the east half of the output; a strong block downstream takes its
//   strength-2 sub-glue from the south-west one, which has checked both.
// - 3 x 3: the second row reads the east glue again at its east end and
//   grows west from there by strength-2 bonds, under the generic row and so
//   bonded to nothing of it; the west column's first place below it is
//   inert. The south-west sub-tile then reads the west glue again, and the
//   south row grows east from it, each sub-tile held by the row above and
//   its west neighbour, the east input's south place inert. A type wrong in
//   the west glue stands at most as far as the second row, which presents
//   nothing; one wrong in the east glue falls off the second row's check.
//   Every output comes after both glues were read again.
Design OppositeDesign(int k) {
  Design d(k);
  const int top = k - 1;
  d.keyPlace = top;
  for (int i = 0; i < top; ++i) {
    d.generic[d.Cell(i, top)] = true;
    d.east[d.Cell(i, top)] = i + 1 < top ? 2 : 1;
    d.north[d.Cell(i, top - 1)] = 0;  // a generic sub-tile binds nothing of the type's
  }
  if (k == 2) {
    for (int p = 0; p < k; ++p) d.needs[kEast][p] = 1;
    d.needs[kWest][0] = 1;
    return d;
  }
  d.needs[kEast][top] = d.needs[kEast][top - 1] = 1;
  for (int p = 0; p + 1 < top; ++p) {
    d.needs[kWest][p] = 1;
    d.inert[kEast][p] = true;
  }
  d.inert[kWest][top - 1] = true;
  for (int i = 0; i < top; ++i) d.east[d.Cell(i, top - 1)] = 2;
  return d;
}

// A seed's block: every bond of strength 2, grown from its corner sub-tile.
Design SeedDesign(int k) {
  Design d(k);
  std::fill(d.east.begin(), d.east.end(), 2);
  std::fill(d.north.begin(), d.north.end(), 2);
  return d;
}

// How one plain type's block is made.
struct Plan {
  BlockShape shape = BlockShape::kNone;
  SideMask inputs = 0;
  int frame = 0;  // of kFrames
  // In snaked blocks, whether this corner block is snaked (else uniform).
  bool snake = false;
};

// One transform of one tile set: each type's block planned from its input
// sides, the sub-glue strengths that the plans need gathered, then every
// block made.
class Transformer {
 public:
  Transformer(const std::string& name, const TileIndex& index, const InputSides& inputs,
              std::int32_t temperature, const ProofreadVariant& variant)
      : name_(name), index_(index), found_(inputs), temperature_(temperature), variant_(variant) {}

  ProofreadSet Run(const std::vector<std::uint32_t>& seeds);

 private:
  [[noreturn]] void Refuse(const std::string& reason, const std::string& tiles) const {
    throw Fatal(Format(kRefusal, name_, reason) + tiles);
  }
  const std::string& NameOf(std::uint32_t id) const { return index_.TileAt(id).name; }
  std::int32_t StrengthOf(std::uint32_t id, int side) const {
    return index_.Sides(id).glue[side] == kNoGlueId ? 0 : index_.Sides(id).strength[side];
  }
  void RefuseDisagreements() const;
  SideMask InferInputs(std::uint32_t id) const;
  Plan PlanOf(std::uint32_t id, SideMask inputs) const;
  void ChooseOppositeFrames(std::vector<Plan>& plans);
  void ChooseSnakes(std::vector<Plan>& plans) const;
  int Exposure(const std::vector<Plan>& plans, std::uint32_t id, int side, int place) const;
  int ColumnExposure(const std::vector<Plan>& plans, std::uint32_t id, int side) const;
  void ChooseStrongFrames(std::vector<Plan>& plans);
  Design DesignOf(const Plan& plan) const;
  void AddNeed(std::uint32_t id, int side, int place, int strength);
  std::string SubGlue(std::uint32_t glue, int place) const {
    return index_.GlueLabel(glue) + "~" + std::to_string(place);
  }
  TileSide InnerSide(std::uint32_t id, const Plan& plan, const Design& design,
                     const std::string& block, int c, int n, int strength) const;
  TileSide OuterSide(std::uint32_t id, const Plan& plan, const Design& design, int ci, int cj,
                     int x, int y, int side) const;
  // The sub-tiles of one block, by place y * k + x; a seed's block apart.
  std::vector<std::uint32_t> Build(std::uint32_t id, const Plan& plan, const Design& design,
                                   bool seed);

  const std::string& name_;
  const TileIndex& index_;
  const InputSides& found_;
  std::int32_t temperature_;
  ProofreadVariant variant_;
  ProofreadSet set_;
  // What the blocks that read a sub-glue need of its strength, by axis (0
  // for north-south bonds, 1 for east-west), glue and place: at least `low`
  // (to hold alone) and at most `high` (to hold only with a second bond),
  // and who needs each. Every side presents it at that strength or its own
  // plain strength, the weaker, so a side that is weak already needs nothing.
  struct Need {
    int low = 1;
    int high = 2;
    std::uint32_t lowBy = 0;
    std::uint32_t highBy = 0;
  };
  std::map<std::tuple<int, std::uint32_t, int>, Need> needs_;
  // The generic sub-tiles made, by their key.
  std::map<std::tuple<std::uint32_t, int, int, int>, std::uint32_t> generics_;
  // What placed types do with each glue on each side: 1 read it, 2 present
  // it, 3 both; and how often each set of input sides holds placed types of
  // each set of glue strengths.
  std::map<std::pair<int, std::uint32_t>, int> glueRoles_;
  std::map<std::array<std::int32_t, 4>, std::array<std::uint64_t, 16>> shapeVotes_;
  // The types and sides that present the strength-2 key of the blocks from
  // opposite inputs that they feed, in place of their glue's sub-glue there.
  // By type and side: the place of the key along that side.
  std::map<std::pair<std::uint32_t, int>, int> keyProducers_;
};

void Transformer::RefuseDisagreements() const {
  if (found_.disagreements.empty()) return;
  std::string tiles;
  for (std::size_t i = 0; i < found_.disagreements.size() && i < kMostNamed; ++i) {
    const InputSides::Disagreement& d = found_.disagreements[i];
    tiles += Format(kDisagreeTile, EscapedInput(NameOf(d.tile)), SidesText(d.first),
                    At(d.firstX, d.firstY)) +
             Format(kDisagreeOther, SidesText(d.other), At(d.otherX, d.otherY));
  }
  Refuse(kDisagree, tiles);
}

// A type never placed: its glues that placed types read are its inputs,
// those they present are not; the rest as the most common input sides of
// placed types with the same glue strengths, else the first block shape
// that its glues can hold.
SideMask Transformer::InferInputs(std::uint32_t id) const {
  const GlueSides& sides = index_.Sides(id);
  SideMask in = 0;
  SideMask out = 0;
  for (int side = 0; side < 4; ++side) {
    if (sides.glue[side] == kNoGlueId) {
      out |= Bit(side);
      continue;
    }
    const auto known = glueRoles_.find({side, sides.glue[side]});
    if (known == glueRoles_.end()) continue;
    if (known->second == 1) in |= Bit(side);
    if (known->second == 2) out |= Bit(side);
  }
  const auto holds = [&](SideMask mask) {
    std::int32_t sum = 0;
    for (int side = 0; side < 4; ++side) {
      if (mask >> side & 1) sum += StrengthOf(id, side);
    }
    return (mask & out) == 0 && (mask & in) == in && sum >= temperature_ && mask != 0;
  };
  if (in != 0 && (~(in | out) & 0xf) == 0 && holds(in)) return in;
  std::array<std::int32_t, 4> strengths{};
  for (int side = 0; side < 4; ++side) strengths[side] = StrengthOf(id, side);
  const auto common = shapeVotes_.find(strengths);
  if (common != shapeVotes_.end()) {
    std::uint64_t best = 0;
    SideMask chosen = 0;
    for (int mask = 1; mask < 16; ++mask) {
      const std::uint64_t votes = common->second[mask];
      if (votes > best && holds(static_cast<SideMask>(mask))) {
        best = votes;
        chosen = static_cast<SideMask>(mask);
      }
    }
    if (chosen != 0) return chosen;
  }
  if (holds(in)) return in;
  constexpr int kS = 1 << kSouth;
  constexpr int kW = 1 << kWest;
  constexpr int kN = 1 << kNorth;
  constexpr int kE = 1 << kEast;
  for (const int mask : {kS | kW, kS | kE, kN | kW, kN | kE, kS, kW, kN, kE, kE | kW, kN | kS}) {
    if (holds(static_cast<SideMask>(mask))) return static_cast<SideMask>(mask);
  }
  return 0;
}

Plan Transformer::PlanOf(std::uint32_t id, SideMask inputs) const {
  Plan plan;
  plan.inputs = inputs;
  for (const int side : {kSouth, kWest, kNorth, kEast}) {
    if ((inputs >> side & 1) == 0 || StrengthOf(id, side) < temperature_) continue;
    // A strength-2 glue holds the tile alone: its block grows from it, and
    // the type's other sides present their glues.
    plan.shape = BlockShape::kStrong;
    plan.inputs = Bit(side);
    for (int f = 0; f < 8; ++f) {
      if (Turned(kFrames[f], kSouth) == side) {
        plan.frame = f;
        break;
      }
    }
    return plan;
  }
  if (std::popcount(static_cast<unsigned>(inputs)) < 2) return plan;
  for (int f = 0; f < 4; ++f) {
    const SideMask pair = Bit(Turned(kFrames[f], kSouth)) | Bit(Turned(kFrames[f], kWest));
    if ((inputs & pair) == pair) {
      plan.shape = BlockShape::kCorner;
      plan.inputs = pair;
      plan.frame = f;
      return plan;
    }
  }
  plan.shape = BlockShape::kOppositeSides;  // its frame is chosen with the others'
  return plan;
}

// Each block from opposite inputs starts from one of them alone, keyed at
// strength 2 by a label that only its producers present: the types placed
// across that side, which must feed nothing but blocks keyed there alike.
// The other side beside it must be free of glue, for the generic sub-tiles.
void Transformer::ChooseOppositeFrames(std::vector<Plan>& plans) {
  std::vector<bool> chosen(plans.size(), false);
  // Whether `frame` suits a block from opposite inputs of type `id`.
  const auto fits = [&](std::uint32_t id, int f) {
    const Plan& plan = plans[id];
    if (plan.shape != BlockShape::kOppositeSides) return false;
    const int key = Turned(kFrames[f], kWest);
    const int other = Turned(kFrames[f], kEast);
    const int free = Turned(kFrames[f], kNorth);
    return (Bit(key) | Bit(other)) == plan.inputs && index_.Sides(id).glue[free] == kNoGlueId;
  };
  std::string noRoom;
  std::string shared;
  std::size_t named = 0;
  for (std::uint32_t id = 0; id < index_.Size(); ++id) {
    if (plans[id].shape != BlockShape::kOppositeSides || chosen[id]) continue;
    bool room = false;
    for (int f = 0; f < 8 && !chosen[id]; ++f) {
      if (!fits(id, f)) continue;
      room = true;
      const int key = Turned(kFrames[f], kWest);
      // Every block that a producer of this one feeds across the key side
      // must be keyed there in the same frame.
      std::vector<std::uint32_t> group;
      bool alone = true;
      for (const std::uint32_t producer : found_.across[id][key]) {
        for (const std::uint32_t fed : found_.across[producer][kOpposite[key]]) {
          alone = alone && fits(fed, f) && (!chosen[fed] || plans[fed].frame == f);
          group.push_back(fed);
        }
      }
      if (!alone) continue;
      group.push_back(id);
      int x = 0;
      int y = 0;
      Turned(kFrames[f], variant_.k, 0, variant_.k - 1, x, y);
      const int place = key == kNorth || key == kSouth ? x : y;
      for (const std::uint32_t member : group) {
        plans[member].frame = f;
        chosen[member] = true;
        for (const std::uint32_t producer : found_.across[member][key]) {
          keyProducers_[{producer, kOpposite[key]}] = place;
        }
      }
    }
    if (chosen[id]) continue;
    if (named++ < kMostNamed) {
      (room ? shared : noRoom) += Format(kTypeLine, EscapedInput(NameOf(id)));
    }
  }
  if (!noRoom.empty()) Refuse(kOppositeNoRoom, noRoom);
  if (!shared.empty()) Refuse(kOppositeShared, shared);
}

// A snaked corner block exposes its canonical south input (see
// CornerDesign). Each corner block takes, of its two mirror frames, the one
// that puts there an input whose glue no other type with a block carries on
// that side (any such type could attach a sub-tile there by one bond of
// it), and is snaked: a type can then stand on one bond only at its own
// site, and at any other it falls off. Where both glues are shared, a snake
// would let every type sharing the exposed one stand whole on one error,
// where a uniform block stalls it short of its far corner; the block is
// uniform.
void Transformer::ChooseSnakes(std::vector<Plan>& plans) const {
  std::map<std::pair<int, std::uint32_t>, int> carriers;  // by side and glue
  for (std::uint32_t id = 0; id < index_.Size(); ++id) {
    if (plans[id].shape == BlockShape::kNone) continue;
    for (int side = 0; side < 4; ++side) ++carriers[{side, index_.Sides(id).glue[side]}];
  }
  for (std::uint32_t id = 0; id < index_.Size(); ++id) {
    Plan& plan = plans[id];
    if (plan.shape != BlockShape::kCorner) continue;
    const auto shared = [&](int canonical) {
      const int side = Turned(kFrames[plan.frame], canonical);
      return carriers[{side, index_.Sides(id).glue[side]}] > 1;
    };
    const bool south = shared(kSouth);
    const bool west = shared(kWest);
    if (south && !west) plan.frame += 4;  // the same inputs, mirrored
    plan.snake = !south || !west;
  }
}

// How exposed the sub-tile of `id`'s block that presents `place` on `side`
// is to one wrong attachment: every input side of its block that it touches
// lets a sub-tile of another type attach there by one bond of a shared
// sub-glue (the key side of a block from opposite inputs counts less: its
// glue tells the types apart that the other input does not). An inert
// place binds nothing, so nothing attaches there by it; of two sub-tiles
// otherwise alike, the one beside no input at all is taken. 0: it touches
// none, and only the block's own bonds hold it.
int Transformer::Exposure(const std::vector<Plan>& plans, std::uint32_t id, int side,
                          int place) const {
  const Plan& plan = plans[id];
  if (plan.shape == BlockShape::kNone) return 0;
  const int k = variant_.k;
  const Design design = DesignOf(plan);
  const Frame& frame = kFrames[plan.frame];
  const int wantX = side == kWest ? 0 : side == kEast ? k - 1 : place;
  const int wantY = side == kSouth ? 0 : side == kNorth ? k - 1 : place;
  for (int j = 0; j < k; ++j) {
    for (int i = 0; i < k; ++i) {
      int x = 0;
      int y = 0;
      Turned(frame, k, i, j, x, y);
      if (x != wantX || y != wantY) continue;
      int exposure = 0;
      for (int canonical = 0; canonical < 4; ++canonical) {
        const bool touches = canonical == kWest    ? i == 0
                             : canonical == kEast  ? i == k - 1
                             : canonical == kSouth ? j == 0
                                                   : j == k - 1;
        const int along = canonical == kWest || canonical == kEast ? j : i;
        const bool input =
            std::any_of(design.needs[canonical].begin(), design.needs[canonical].end(),
                        [](int need) { return need != 0; }) ||
            (canonical == kWest && design.keyPlace >= 0);
        const bool reads =
            design.needs[canonical][along] != 0 || (canonical == kWest && design.keyPlace == along);
        if (!touches || !input) continue;
        exposure += !reads ? 1 : canonical == kWest && design.keyPlace >= 0 ? 2 : 4;
      }
      return exposure;
    }
  }
  return 0;
}

// How exposed a strong block of type `id` is through the column that grows
// from its corner by strength-2 bonds, when that column runs along `side`.
// Each of its sub-tiles presents the type's glue on that side, and wherever
// another type reads the same glue there as an input, its producer stands
// beside an empty block and offers that sub-glue: one sub-tile of the
// column attached there by that one bond, and the column's strength-2 bonds
// hold the rest of it and the sub-tile itself for good. That is one error
// locked in as firmly as a strong corner on a wrong sub-glue, so each such
// reading type weighs as a producer's sub-tile that reads an input. In a
// 3 x 3 block the column is three sub-tiles long, the whole input row of
// the block it enters (a strong block from the west whose column runs along
// its south glue, in the answer band, entering the corner blocks that read
// that glue from below). Snaked blocks grow no such column.
int Transformer::ColumnExposure(const std::vector<Plan>& plans, std::uint32_t id, int side) const {
  const std::uint32_t glue = index_.Sides(id).glue[side];
  if (variant_.snaked || glue == kNoGlueId) return 0;
  int exposure = 0;
  for (const std::uint32_t other : index_.WithGlue(side, glue)) {
    if (other != id && (plans[other].inputs >> side & 1) != 0) exposure += 4;
  }
  return exposure;
}

// A strong block's corner holds by its strength-2 sub-glue alone, so it
// locks in whatever sub-tile presents that sub-glue, wrong or right: a
// sub-tile that attached by one bond in error would stay for good. Of the
// two mirror frames that put the input on its side, each block takes the
// one whose strength-2 place is presented by the producers' best checked
// sub-tile (in a corner block, the one between its outputs, which only the
// block's own bonds hold). Blocks that read one glue on one side take one
// frame, since the sub-glue has one strength. The producers weighed are
// every type that presents the glue there, placed beside such a block or
// not: each presents that sub-glue at strength 2 wherever it stands, and a
// type that stands by one shared input glue in error (its input row's end,
// in a corner block) would hold the strong corner at once; the types
// placed beside such blocks alone would leave the frame to chance where
// none is placed.
void Transformer::ChooseStrongFrames(std::vector<Plan>& plans) {
  const int k = variant_.k;
  std::vector<std::uint32_t> order(index_.Size());
  for (std::uint32_t id = 0; id < index_.Size(); ++id) order[id] = id;
  std::stable_partition(order.begin(), order.end(),
                        [&](std::uint32_t id) { return found_.seen[id] > 0; });
  std::map<std::pair<int, std::uint32_t>, int> chosen;  // by side and glue: the frame
  for (const std::uint32_t id : order) {
    Plan& plan = plans[id];
    if (plan.shape != BlockShape::kStrong) continue;
    const int side = std::countr_zero(static_cast<unsigned>(plan.inputs));
    const auto made = chosen.find({side, index_.Sides(id).glue[side]});
    if (made != chosen.end()) {
      plan.frame = made->second;
      continue;
    }
    int best = plan.frame;
    int bestExposure = -1;
    for (int f = 0; f < 8; ++f) {
      if (Turned(kFrames[f], kSouth) != side) continue;
      int x = 0;
      int y = 0;
      Turned(kFrames[f], k, 0, 0, x, y);
      const int place = side == kNorth || side == kSouth ? x : y;
      int exposure = 0;
      for (const std::uint32_t producer :
           index_.WithGlue(kOpposite[side], index_.Sides(id).glue[side])) {
        exposure += Exposure(plans, producer, kOpposite[side], place);
      }
      exposure += ColumnExposure(plans, id, Turned(kFrames[f], kWest));
      if (bestExposure < 0 || exposure < bestExposure) {
        best = f;
        bestExposure = exposure;
      }
    }
    plan.frame = best;
    chosen[{side, index_.Sides(id).glue[side]}] = best;
  }
}

Design Transformer::DesignOf(const Plan& plan) const {
  switch (plan.shape) {
    case BlockShape::kCorner:
      return CornerDesign(variant_.k, variant_.snaked && plan.snake);
    case BlockShape::kStrong:
      return StrongDesign(variant_.k);
    case BlockShape::kOppositeSides:
      return OppositeDesign(variant_.k);
    default:
      return SeedDesign(variant_.k);
  }
}

void Transformer::AddNeed(std::uint32_t id, int side, int place, int strength) {
  const std::uint32_t glue = index_.Sides(id).glue[side];
  if (glue == kNoGlueId) return;
  Need& need = needs_[std::make_tuple(side % 2, glue, place)];
  Need changed = need;
  // A sub-glue that holds alone raises the strength; one that must wait for
  // a second bond caps it, where the plain side is strong enough to matter.
  if (strength >= temperature_) {
    if (strength > changed.low) changed = {strength, changed.high, id, changed.highBy};
  } else if (strength < StrengthOf(id, side) && strength < changed.high) {
    changed = {changed.low, strength, changed.lowBy, id};
  }
  if (changed.low <= changed.high) {
    need = changed;
    return;
  }
  // A type never placed yields to those placed: its block is made all the
  // same, and reads what they present.
  if (found_.seen[id] == 0) return;
  const bool raised = changed.low != need.low;
  const std::uint32_t other = raised ? need.highBy : need.lowBy;
  Refuse(kStrengthClash,
         Format(kStrengthClashTile, EscapedInput(NameOf(id)), EscapedInput(SubGlue(glue, place)),
                std::to_string(strength), kSideNames[side]) +
             Format(kStrengthClashOther, EscapedInput(NameOf(other)),
                    std::to_string(raised ? need.high : need.low)));
}

// Where each canonical cell of a design stands once its frame turns it into
// place: by place y * k + x, the canonical cell; by canonical cell, its
// canonical column and row.
struct TurnedCells {
  std::vector<int> canonicalOf;
  std::vector<int> ci;
  std::vector<int> cj;

  TurnedCells(const Frame& frame, const Design& design)
      : canonicalOf(design.k * design.k), ci(design.k * design.k), cj(design.k * design.k) {
    const int k = design.k;
    for (int j = 0; j < k; ++j) {
      for (int i = 0; i < k; ++i) {
        int x = 0;
        int y = 0;
        Turned(frame, k, i, j, x, y);
        canonicalOf[y * k + x] = design.Cell(i, j);
        ci[design.Cell(i, j)] = i;
        cj[design.Cell(i, j)] = j;
      }
    }
  }

  // The strength of the bond between neighbouring canonical cells c and n.
  int Bond(const Design& design, int c, int n) const {
    if (ci[n] == ci[c] + 1) return design.east[c];
    if (ci[n] + 1 == ci[c]) return design.east[n];
    if (cj[n] == cj[c] + 1) return design.north[c];
    if (cj[n] + 1 == cj[c]) return design.north[n];
    return 0;
  }
};

TileSide Transformer::InnerSide(std::uint32_t id, const Plan& plan, const Design& design,
                                const std::string& block, int c, int n, int strength) const {
  const int keySide = Turned(kFrames[plan.frame], kWest);
  const std::string pair = std::to_string(std::min(c, n)) + "-" + std::to_string(std::max(c, n));
  const std::string label = design.generic[c] || design.generic[n]
                                ? "g:" + index_.GlueLabel(index_.Sides(id).glue[keySide]) + ":" +
                                      kSideNames[keySide][0] + std::to_string(plan.frame) + ":" +
                                      pair
                                : block + ":" + pair;
  return {label, strength, false};
}

// The side of sub-tile (x, y), canonical cell c, that lies on the block's
// edge: the plain glue's sub-glue at that place, at the strength the blocks
// around need of it, strength 2 where it is a key, none where it is inert.
TileSide Transformer::OuterSide(std::uint32_t id, const Plan& plan, const Design& design, int ci,
                                int cj, int x, int y, int side) const {
  const Frame& frame = kFrames[plan.frame];
  const std::uint32_t glue = index_.Sides(id).glue[side];
  if (glue == kNoGlueId) return {};
  int canonicalSide = 0;
  while (Turned(frame, canonicalSide) != side) ++canonicalSide;
  if (design.inert[canonicalSide][canonicalSide == kWest || canonicalSide == kEast ? cj : ci]) {
    return {};
  }
  const int place = side == kNorth || side == kSouth ? x : y;
  const bool readsKey =
      design.keyPlace >= 0 && side == Turned(frame, kWest) && ci == 0 && cj == design.keyPlace;
  const auto key = keyProducers_.find({id, side});
  const bool presentsKey = key != keyProducers_.end() && key->second == place;
  if (readsKey || presentsKey) return {SubGlue(glue, place) + "!", 2, false};
  const auto need = needs_.find(std::make_tuple(side % 2, glue, place));
  // Never stronger than the plain side: where a glue binds more weakly
  // on one side than the other, the weaker counts, in blocks as in tiles.
  const int strength =
      std::min(need == needs_.end() ? 1 : need->second.low, static_cast<int>(StrengthOf(id, side)));
  return {SubGlue(glue, place), strength, false};
}

std::vector<std::uint32_t> Transformer::Build(std::uint32_t id, const Plan& plan,
                                              const Design& design, bool seed) {
  const int k = variant_.k;
  const TurnedCells cells(kFrames[plan.frame], design);
  const Tile& plain = index_.TileAt(id);
  const int keySide = Turned(kFrames[plan.frame], kWest);
  const std::uint32_t keyGlue = index_.Sides(id).glue[keySide];
  const std::string block = "b" + std::to_string(id) + (seed ? "s" : "");
  std::vector<std::uint32_t> ids(k * k);
  for (int y = 0; y < k; ++y) {
    for (int x = 0; x < k; ++x) {
      const int c = cells.canonicalOf[y * k + x];
      const bool generic = design.generic[c];
      const auto genericKey = std::make_tuple(keyGlue, keySide, plan.frame, c);
      if (generic) {
        const auto made = generics_.find(genericKey);
        if (made != generics_.end()) {
          ids[y * k + x] = made->second;
          continue;
        }
      }
      Tile tile;
      for (int side = 0; side < 4; ++side) {
        const int nx = x + static_cast<int>(kStepX[side]);
        const int ny = y + static_cast<int>(kStepY[side]);
        if (nx < 0 || nx >= k || ny < 0 || ny >= k) {
          tile.sides[side] = OuterSide(id, plan, design, cells.ci[c], cells.cj[c], x, y, side);
          continue;
        }
        const int n = cells.canonicalOf[ny * k + nx];
        const int strength = cells.Bond(design, c, n);
        if (strength != 0) tile.sides[side] = InnerSide(id, plan, design, block, c, n, strength);
      }
      const std::string at = std::to_string(x) + "," + std::to_string(y);
      if (generic) {
        tile.name = "~" + index_.GlueLabel(keyGlue) + "~" + kSideNames[keySide] +
                    std::to_string(plan.frame) + "~" + at;
      } else {
        tile.name = plain.prefix + plain.name + plain.suffix + (seed ? "~seed~" : "~") + at;
        tile.label = plain.prefix + plain.label + plain.suffix;
        tile.colour = plain.colour;
      }
      const auto made = static_cast<std::uint32_t>(set_.tiles.size());
      set_.tiles.push_back(std::move(tile));
      set_.subTiles.push_back({generic ? SubTile::kGeneric : id, static_cast<std::uint8_t>(x),
                               static_cast<std::uint8_t>(y)});
      if (generic) generics_.emplace(genericKey, made);
      ids[y * k + x] = made;
    }
  }
  return ids;
}

ProofreadSet Transformer::Run(const std::vector<std::uint32_t>& seeds) {
  if (temperature_ != 2) Refuse(Format(kTemperature, std::to_string(temperature_)), "");
  RefuseDisagreements();
  const std::uint32_t types = index_.Size();
  for (std::uint32_t id = 0; id < types; ++id) {
    if (found_.seen[id] == 0) continue;
    const GlueSides& sides = index_.Sides(id);
    std::array<std::int32_t, 4> strengths{};
    for (int side = 0; side < 4; ++side) {
      strengths[side] = StrengthOf(id, side);
      if (sides.glue[side] == kNoGlueId) continue;
      if (found_.sides[id] >> side & 1) {
        glueRoles_[{side, sides.glue[side]}] |= 1;
        glueRoles_[{kOpposite[side], sides.glue[side]}] |= 2;
      } else {
        glueRoles_[{side, sides.glue[side]}] |= 2;
      }
    }
    ++shapeVotes_[strengths][found_.sides[id]];
  }
  std::vector<Plan> plans(types);
  std::string noShape;
  std::size_t named = 0;
  for (std::uint32_t id = 0; id < types; ++id) {
    if (index_.SeedOnly(id)) continue;
    const bool seen = found_.seen[id] > 0;
    plans[id] = PlanOf(id, seen ? found_.sides[id] : InferInputs(id));
    if (seen && plans[id].shape == BlockShape::kNone && named++ < kMostNamed) {
      noShape += Format(kNoShapeTile, EscapedInput(NameOf(id)), SidesText(found_.sides[id]),
                        At(found_.firstX[id], found_.firstY[id]));
    }
  }
  if (!noShape.empty()) Refuse(kNoShape, noShape);
  if (variant_.snaked) ChooseSnakes(plans);
  ChooseOppositeFrames(plans);
  ChooseStrongFrames(plans);

  // The strengths that the blocks need of the sub-glues they read, before
  // any block is made, since its neighbours present them.
  const int k = variant_.k;
  std::vector<std::uint32_t> placedFirst(types);
  for (std::uint32_t id = 0; id < types; ++id) placedFirst[id] = id;
  std::stable_partition(placedFirst.begin(), placedFirst.end(),
                        [&](std::uint32_t id) { return found_.seen[id] > 0; });
  for (const std::uint32_t id : placedFirst) {
    const Plan& plan = plans[id];
    if (plan.shape == BlockShape::kNone) continue;
    const Design design = DesignOf(plan);
    const Frame& frame = kFrames[plan.frame];
    for (int side = 0; side < 4; ++side) {
      for (int q = 0; q < k; ++q) {
        if (design.needs[side][q] == 0) continue;
        const int i = side == kWest ? 0 : side == kEast ? k - 1 : q;
        const int j = side == kSouth ? 0 : side == kNorth ? k - 1 : q;
        int x = 0;
        int y = 0;
        Turned(frame, k, i, j, x, y);
        const int actual = Turned(frame, side);
        AddNeed(id, actual, actual == kNorth || actual == kSouth ? x : y, design.needs[side][q]);
      }
    }
  }
  set_.variant = variant_;
  set_.blocks.resize(types);
  set_.seedBlocks.resize(types);
  set_.shapes.resize(types);
  set_.inputs.resize(types);
  for (std::uint32_t id = 0; id < types; ++id) {
    set_.shapes[id] = plans[id].shape;
    set_.inputs[id] = plans[id].inputs;
    if (plans[id].shape != BlockShape::kNone) {
      set_.blocks[id] = Build(id, plans[id], DesignOf(plans[id]), false);
    }
  }
  for (const std::uint32_t seed : seeds) {
    if (!set_.seedBlocks[seed].empty()) continue;
    Plan plan;
    plan.shape = BlockShape::kSeed;
    set_.seedBlocks[seed] = Build(seed, plan, SeedDesign(k), true);
  }
  set_.seedOnly.assign(set_.tiles.size(), false);
  for (const std::uint32_t seed : seeds) set_.seedOnly[set_.seedBlocks[seed][0]] = true;
  return std::move(set_);
}

}  // namespace

bool ProofreadVariantNamed(std::string_view name, ProofreadVariant& variant) {
  for (const ProofreadVariant& v : kVariants) {
    if (name == v.name) {
      variant = v;
      return true;
    }
  }
  return false;
}

ProofreadSet TransformTileSet(const std::string& name, const TileIndex& index,
                              const InputSides& inputs, const std::vector<std::uint32_t>& seeds,
                              std::int32_t temperature, const ProofreadVariant& variant) {
  return Transformer(name, index, inputs, temperature, variant).Run(seeds);
}

}  // namespace brickweave
