#include "kinetic/ktam.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "kinetic/ktam_tables.h"
#include "kinetic/random.h"

// The model, as xgrow's grow.c defines it (simulate, calc_rates, change_cell,
// flake_fission):
// - An empty cell takes tile type t at rate k * stoic_t * e^-Gmc for each t
//   that would make a bond there (a side whose bond is above 0); types that
//   would make none are left out of the cell's rate, as xgrow's calc_rates
//   leaves them out, so they take no time and no event.
// - A placed tile other than the seed leaves at rate k * e^(-b * Gse), b the
//   sum of its four sides' bonds now.
// - A detachment that would split the flake (its bonded neighbours no longer
//   joined by bonds) is refused with fission off and counts two events; with
//   fission on every part without the seed leaves with it.
// - The next event is drawn with probability proportional to its rate and
//   the clock moves by an exponential wait at the total rate (Gillespie).
//
// Speed: the cells with a rate are kept in classes of equal rate (the key of
// a class is exact: the bond sum, or the stoichiometries of the types that
// can attach, in fixed point), so that an event is one draw over a few
// classes, one uniform pick inside one, and the keys of five cells redone.
// Most events are a tile that comes by one bond and leaves again before
// anything else happens near it; such a tile waits aside (Flake::Pending)
// and the draw thins the old rates around it to the new ones, so that its
// coming and going move no class at all, and the wait is drawn by a
// ziggurat (random.h).
// Strengths and stoichiometries are taken in steps of 2^-20: exact for
// halves, quarters and whole numbers, and within 10^-6 of xgrow's float
// values otherwise (xgrow itself reads them as float).

namespace brickweave {

namespace {

constexpr double kUnit = 1048576.0;  // 2^20 steps of strength and stoichiometry
constexpr std::uint16_t kNoClass = 0xFFFF;
constexpr std::uint16_t kOutside = 0xFFFE;       // the ring of cells beyond the board's edge
constexpr std::uint16_t kUnknownClass = 0xFFFD;  // singleClass_ not yet looked up
constexpr std::uint64_t kEmptyKey = std::uint64_t{1} << 63;
constexpr std::int64_t kLargestSize = 1 << 15;
constexpr std::uint64_t kDirectClasses = 256;  // whole bond sums and weights below this
constexpr std::uint64_t kRefreshEvery = 8192;  // re-sums the total, re-sorts the classes

// Set bits, inline: without a popcnt instruction in the target, the
// library's popcount is a call per word.
inline int CountBits(std::uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555ULL);
  x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
  x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
  return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
}

std::int64_t Fixed(double value, const char* what) {
  if (!(value >= 0) || value > 1e6) {
    throw std::invalid_argument(std::string("negative or too large ") + what);
  }
  return std::llround(value * kUnit);
}

// A class's list holds its cells in cells[0, count), with room past them, so
// that a move in or out is two stores and no check of the vector's size.
struct RateClass {
  double rate = 0;
  std::uint32_t count = 0;
  std::uint16_t slot = 0;  // where the draw's scan meets it
  std::uint64_t key = 0;
  std::vector<std::uint32_t> cells;
};

// One cell's tile, class and place in its class side by side, so that a
// cell and its east and west neighbours share a cache line.
struct CellState {
  std::uint16_t tile = 0;
  std::uint16_t rateClass = 0xFFFF;
  std::uint32_t position = 0;
};

}  // namespace

// The tile set's tables, built and checked once for every run of a system.
struct KineticTables {
  explicit KineticTables(const KineticSystem& system);
  // The steps of the constructor, in order: the system refused where the
  // engine cannot grow it, the bonds of every two glues, each type's edges
  // and stoichiometry, then the types that attach beside each neighbour.
  static void CheckSystem(const KineticSystem& system);
  void BuildBonds(const KineticSystem& system);
  void BuildTypes(const KineticSystem& system);
  void BuildAttachments();
  void BuildSingleLists();
  std::uint32_t Edge(std::uint32_t tile, int side) const { return edges_[tile * 4 + side]; }
  std::int32_t Bond(std::uint32_t a, std::uint32_t b) const { return bond_[a * glueCount_ + b]; }

  KineticSystem system_;
  std::uint32_t tileCount_ = 0;
  std::uint32_t glueCount_ = 0;
  std::vector<std::uint32_t> edges_;
  std::vector<std::int32_t> bond_;
  std::vector<std::uint8_t> mismatch_;
  std::vector<std::int64_t> stoic_;
  std::int64_t commonStoic_ = 0;  // the stoichiometry of every type that arrives, or 0
  std::size_t words_ = 0;
  // attach_[(side * (tileCount + 1) + u) * words_]: the types that bond to
  // a neighbour u on that side of an empty cell.
  std::vector<std::uint64_t> attach_;
  // single_[side * (tileCount + 1) + u]: the stoichiometries of those types
  // summed, the weight of an empty cell with u as its only neighbour.
  std::vector<std::int64_t> single_;
  std::size_t plane_ = 0;  // (tileCount + 1) * words_
  // wordMask_[side * (tileCount + 1) + u]: the words of attach_'s row that
  // hold a type, when there are at most 64 words (wordMasks_).
  std::vector<std::uint64_t> wordMask_;
  bool wordMasks_ = false;
  // The same types listed: singleTypes_[singleStart_[i] .. singleStart_[i + 1]).
  std::vector<std::uint16_t> singleTypes_;
  std::vector<std::uint32_t> singleStart_;
  double attachRate_ = 0;  // k * e^-Gmc per unit of stoichiometry
};

// The board, search marks and neighbourhood cache of one thread's runs,
// kept from one run to the next.
struct KineticBuffers {
  std::vector<CellState> cells;
  std::vector<std::uint32_t> visit;
  std::vector<std::pair<std::uint64_t, std::uint16_t>> around;
};

namespace {

class Flake final : public KineticView {
 public:
  Flake(const KineticTables& tables, const KineticOptions& options, KineticBuffers& buffers,
        bool keepBoard);
  ~Flake() override {
    buffers_.cells.swap(cells_);
    buffers_.visit.swap(visit_);
    buffers_.around.swap(aroundCache_);
  }
  Flake(const Flake&) = delete;
  Flake& operator=(const Flake&) = delete;
  KineticResult Run();

  std::uint32_t Cell(std::int64_t row, std::int64_t column) const override {
    return cells_[Index(row, column)].tile;
  }
  double PlacedAt(std::int64_t row, std::int64_t column) const override {
    return placedAt_.empty() ? 0 : placedAt_[Index(row, column)];
  }
  double Time() const override { return result_.time; }
  std::uint64_t Tiles() const override { return result_.tiles; }
  std::uint64_t Events() const override { return result_.events; }

 private:
  std::size_t Index(std::int64_t row, std::int64_t column) const {
    return static_cast<std::size_t>((row + 1) * stride_ + column + 1);
  }
  std::uint32_t Edge(std::uint32_t tile, int side) const { return edges_[tile * 4 + side]; }
  std::int32_t Bond(std::uint32_t a, std::uint32_t b) const { return bond_[a * glueCount_ + b]; }
  // The bond between the tile at `p` and its neighbour on `side`.
  std::int32_t SideBond(std::uint32_t p, int side) const {
    std::uint32_t q = p + offset_[side];
    return Bond(Edge(cells_[p].tile, side), Edge(cells_[q].tile, side ^ 2));
  }
  void Place(std::uint32_t p, std::uint32_t tile);
  void Remove(std::uint32_t p);
  // Sets the key of cell p from its neighbourhood and moves it between
  // classes.
  [[gnu::always_inline]] inline void Refresh(std::uint32_t p);
  // Moves cell p from its class to `next`.
  [[gnu::always_inline]] inline void MoveTo(std::uint32_t p, std::uint16_t next);
  // After the tile at p came (sign 1) or went (sign -1), with bonds[side]
  // its bonds then: p's class anew, and each placed neighbour's bond sum,
  // its class's key, moved by the one bond that changed.
  void ChangedAround(std::uint32_t p, const std::int32_t (&bonds)[4], int sign);
  // The four neighbours' tiles, north in the high 16 bits, west in the low.
  std::uint64_t Around(std::uint32_t p) const {
    return std::uint64_t{cells_[p - stride_].tile} << 48 | std::uint64_t{cells_[p + 1].tile} << 32 |
           std::uint64_t{cells_[p + stride_].tile} << 16 | cells_[p - 1].tile;
  }
  // The class of an empty cell with these neighbours (not all empty).
  [[gnu::always_inline]] inline std::uint16_t EmptyClass(std::uint64_t around);
  // The weight of the types that bond to at least one of these neighbours:
  // the union of their sets, read only in the words where one has a type.
  std::int64_t UnionWeight(std::uint64_t around) const;
  // The (side, neighbour) row of attach_ and single_ of an empty cell whose
  // one neighbour this is, or npos when it has two or more.
  std::size_t OnlyNeighbour(std::uint64_t around) const {
    const int lane = std::countr_zero(around) >> 4;
    const std::uint64_t u = around >> (lane * 16);
    if (u > 0xFFFF) return kSeveral;
    return static_cast<std::size_t>(3 - lane) * (tileCount_ + 1) + u;
  }
  static constexpr std::size_t kSeveral = ~std::size_t{0};
  void GrowList(RateClass& rateClass) {
    rateClass.cells.resize(std::max<std::size_t>(16, rateClass.cells.size() * 2));
  }
  void RefreshAround(std::uint32_t p) {
    Refresh(p);
    for (int side = 0; side < 4; ++side) Refresh(p + offset_[side]);
  }
  // The class of a key: whole strengths and stoichiometries, the usual
  // case, index a table; others go through a cache and a map.
  std::uint16_t ClassOf(std::uint64_t key) {
    const std::uint64_t value = key & ~kEmptyKey;
    if ((value & (static_cast<std::uint64_t>(kUnit) - 1)) == 0 && (value >> 20) < kDirectClasses) {
      std::uint16_t& direct = directClass_[((key >> 63) * kDirectClasses) + (value >> 20)];
      if (direct == kNoClass) direct = FindClass(key);
      return direct;
    }
    return FindClass(key);
  }
  std::uint16_t FindClass(std::uint64_t key);
  void Attach(std::uint32_t p);
  void Detach(std::uint32_t p);
  // The rate of a class, 0 for none.
  double RateOf(std::uint16_t id) const { return id == kNoClass ? 0 : classes_[id].rate; }
  // After an attachment by one bond at p, no pending tile near: the
  // tile's class and the bounds of its neighbours' new rates, kept aside
  // (pending_), or committed at once when kMostPending wait already.
  void Plan(std::uint32_t p, const std::int32_t (&bonds)[4]);
  // The event that r (below PendingTotal()) names while tiles are pending:
  // the cell to act on, with every pending tile near it committed; kLeft
  // when a pending tile left; kNull for a draw that the bounds took and no
  // cell has (the clock moves, nothing else).
  std::uint32_t DrawPending(double r);
  static constexpr std::uint32_t kLeft = ~std::uint32_t{0} - 1;
  static constexpr std::uint32_t kNull = ~std::uint32_t{0} - 2;
  double PendingTotal() const {
    double total = total_;
    for (int i = 0; i < pendingCount_; ++i) total += pending_[i].extra;
    return total;
  }
  // Moves pending tile i's neighbours into their new classes and the tile
  // into its own: it is a tile like any other from then on.
  void Commit(int i);
  void CommitAll() {
    while (pendingCount_ > 0) Commit(pendingCount_ - 1);
  }
  // Commits every pending tile whose cell or neighbours are c's or its
  // neighbours: an event at c moves those cells' classes.
  void CommitNear(std::uint32_t c) {
    for (int i = pendingCount_ - 1; i >= 0; --i) {
      const std::int64_t d = static_cast<std::int64_t>(c) - pending_[i].cell + 2 * stride_;
      if (d >= 0 && d <= 4 * stride_ && near_[static_cast<std::size_t>(d)]) Commit(i);
    }
  }
  // The cell whose class and place in it hold r, r below the classes' total;
  // kNoCell when rounding put r past the last class with cells.
  std::uint32_t Draw(double r);
  static constexpr std::uint32_t kNoCell = ~std::uint32_t{0};
  // True when the bonded neighbours of the (removed) tile at p are joined
  // around one of p's corners each, so that no search is needed.
  bool LocallyJoined(std::uint32_t p, unsigned bonded) const;
  // With the tile at p removed: whether its bonded neighbours fall apart;
  // with fission on, the parts without the seed are removed too. Kept out
  // of the event loop, which needs it only when LocallyJoined cannot tell:
  // inlined, its steps cost the loop more than the call.
  [[gnu::noinline]] bool Splits(std::uint32_t p, unsigned bonded);
  // The search of Splits: up to four groups of cells grown breadth first
  // from the bonded neighbours, in part_, joined (parent) where they meet.
  struct SplitGroups {
    std::array<int, 4> parent{0, 1, 2, 3};
    std::array<bool, 4> seeded{};  // the group holds the seed's cell
    std::array<std::size_t, 4> head{};
    std::array<int, 4> live{};
    int groups = 0;
    int roots = 0;  // groups not yet joined
    int Find(int g) const {
      while (parent[g] != g) g = parent[g];
      return g;
    }
  };
  // Its steps: a fresh mark for the visited cells; a group from each bonded
  // side; each live group one cell further (true once all are joined); the
  // parts that have run out (with fission, those without the seed dropped)
  // as 1 (splits), else -1 to go on; and, once the seed's part is whole,
  // every other part dropped.
  std::uint32_t NextMark();
  void StartGroups(std::uint32_t p, unsigned bonded, std::uint32_t mark, SplitGroups& s);
  bool GrowGroups(std::uint32_t mark, SplitGroups& s, bool& progressed);
  int CutOffWholeParts(std::uint32_t mark, SplitGroups& s);
  void KeepSeedPart(std::uint32_t mark, SplitGroups& s, int r);
  void DropPart(const std::vector<std::uint32_t>& cells);
  // Once the run stops: the board kept when asked for, and the mismatches
  // between neighbours counted.
  void TakeFinalBoard();
  void Resum();
  double Uniform() { return rng_.Uniform(); }

  const KineticTables& tables_;
  const KineticOptions& options_;
  KineticBuffers& buffers_;
  const bool keepBoard_;
  const KineticSystem& system_ = tables_.system_;
  const std::uint32_t tileCount_ = tables_.tileCount_;
  const std::uint32_t glueCount_ = tables_.glueCount_;
  const std::vector<std::uint32_t>& edges_ = tables_.edges_;
  const std::vector<std::int32_t>& bond_ = tables_.bond_;
  const std::vector<std::uint8_t>& mismatch_ = tables_.mismatch_;
  const std::vector<std::int64_t>& stoic_ = tables_.stoic_;
  const std::int64_t commonStoic_ = tables_.commonStoic_;
  const std::size_t words_ = tables_.words_;
  const std::vector<std::uint64_t>& attach_ = tables_.attach_;
  const std::vector<std::int64_t>& single_ = tables_.single_;
  const std::size_t plane_ = tables_.plane_;
  const std::vector<std::uint64_t>& wordMask_ = tables_.wordMask_;
  const bool wordMasks_ = tables_.wordMasks_;
  const std::vector<std::uint16_t>& singleTypes_ = tables_.singleTypes_;
  const std::vector<std::uint32_t>& singleStart_ = tables_.singleStart_;
  const double attachRate_ = tables_.attachRate_;
  std::int64_t size_ = 0;
  std::int64_t stride_ = 0;
  std::array<std::int64_t, 4> offset_{};
  std::uint32_t seedCell_ = 0;
  std::vector<std::uint16_t> singleClass_;  // the class of single_'s weight, once met

  std::vector<CellState> cells_;
  std::vector<double> placedAt_;
  std::vector<RateClass> classes_;
  // The classes in the order of the draw's scan, heaviest first as of the
  // last Resum, and their weights side by side, so that the scan reads one
  // short array.
  std::vector<std::uint16_t> order_;
  std::vector<double> slotWeight_;
  // The sums of kBlock slots each, so that the scan passes light classes
  // by the block (kept as weights change, summed anew by Resum).
  static constexpr std::size_t kBlock = 8;
  std::vector<double> blockWeight_;
  std::unordered_map<std::uint64_t, std::uint16_t> classByKey_;
  std::array<std::pair<std::uint64_t, std::uint16_t>, 1024> classCache_{};
  // The class of an empty cell by its four neighbours' tiles (16 bits each):
  // 16,384 entries (256 KB), a quarter of the misses of 2,048 on odd.tm's
  // set, whose flake meets some 60,000 neighbourhoods in 3 million events.
  static constexpr int kAroundBits = 14;
  std::vector<std::pair<std::uint64_t, std::uint16_t>> aroundCache_;
  std::vector<std::uint16_t> directClass_ =
      std::vector<std::uint16_t>(2 * kDirectClasses, kNoClass);
  double total_ = 0;

  // A tile that came by one bond is likely to leave again before anything
  // else happens (its detachment is the fastest rate there is at Gse well
  // above 1), and then every cell is as before. So its attachment moves no
  // class and looks up none of its neighbours' new classes: the classes
  // keep the rates from before it, and the draw makes up the difference by
  // thinning, which samples the same process. The tile's detachment is
  // drawn at its rate; each empty neighbour's rate grows by at most the
  // weight of the types that bond to the tile (`bound`), drawn as such and
  // taken at the true growth (looked up only then); the tile's old cell
  // and its bonded neighbour, whose rate falls, are taken at their old
  // rates and the draw thinned to the new ones. A draw that falls in what
  // thinning leaves out moves the clock and nothing else. The first event
  // other than the tile's detachment commits it.
  struct Pending {
    std::uint32_t cell = 0;
    std::uint16_t tileClass = kNoClass;
    double detachRate = 0;
    double extra = 0;  // detachRate and the bounds: what the draw adds to total_
    // The bonded neighbour (kNoCell: none, or the seed) and its bond.
    std::uint32_t bonded = 0;
    std::int32_t bond = 0;
    // The empty neighbours, their new classes once looked up (else
    // kUnknownClass) and the bounds of their growth.
    int count = 0;
    std::array<std::uint32_t, 4> cells{};
    std::array<std::uint16_t, 4> classes{};
    std::array<double, 4> bound{};
  };
  // Tiles far enough apart that no cell is the neighbour of two wait at
  // once, each thinned as above: a tile that comes while another waits
  // elsewhere leaves as cheaply.
  static constexpr int kMostPending = 4;
  std::array<Pending, kMostPending> pending_;
  int pendingCount_ = 0;
  // near_[d + 2 stride]: cells d apart share their own cell or a neighbour.
  std::vector<std::uint8_t> near_;
  // A finished draw was a null one: the clock moved past untilTime by no
  // event, which must not end a run that finishes past it.
  bool lastNull_ = false;

  std::vector<std::uint32_t> visit_;
  std::uint32_t epoch_ = 0;
  std::array<std::vector<std::uint32_t>, 4> part_;

  Random rng_;
  const ExponentialLayers& layers_ = ExponentialLayers::Get();
  KineticResult result_;
};

}  // namespace

void KineticTables::CheckSystem(const KineticSystem& system) {
  if (system.tiles.empty() || system.tiles.size() >= 0xFFFF) {
    throw std::invalid_argument("the tile set holds no tile, or more than 65534");
  }
  if (system.size < 1 || system.size > kLargestSize) {
    throw std::invalid_argument("the board is empty or over 32768 cells a side");
  }
  if (system.seedTile < 1 || system.seedTile > system.tiles.size()) {
    throw std::invalid_argument("the seed tile is not in the tile set");
  }
  if (system.seedRow < 0 || system.seedRow >= system.size || system.seedColumn < 0 ||
      system.seedColumn >= system.size) {
    throw std::invalid_argument("the seed lies outside the board");
  }
}

void KineticTables::BuildBonds(const KineticSystem& system) {
  std::vector<double> glue(std::size_t{glueCount_} * glueCount_, 0);
  for (const KineticJoin& join : system.joins) {
    if (join.a < 1 || join.b < 1 || join.a >= glueCount_ || join.b >= glueCount_) {
      throw std::invalid_argument("a join names an unknown binding type");
    }
    Fixed(join.strength, "join strength");
    // xgrow's g(i,j) sets both entries, the last line read winning.
    glue[join.a * glueCount_ + join.b] = glue[join.b * glueCount_ + join.a] = join.strength;
  }
  std::vector<std::int64_t> bond(glue.size(), 0);
  for (std::uint32_t a = 0; a < glueCount_; ++a) {
    for (std::uint32_t b = 0; b < glueCount_; ++b) {
      double strength = a == b && a > 0 ? system.strengths[a] : 0;
      bond[a * glueCount_ + b] =
          Fixed(strength, "binding strength") + Fixed(glue[a * glueCount_ + b], "join strength");
    }
  }
  bond_.resize(bond.size());
  mismatch_.resize(bond.size());
  for (std::size_t i = 0; i < bond.size(); ++i) {
    if (bond[i] > (std::int64_t{1} << 28)) throw std::invalid_argument("a bond over 256");
    bond_[i] = static_cast<std::int32_t>(bond[i]);
    std::uint32_t a = static_cast<std::uint32_t>(i / glueCount_);
    std::uint32_t b = static_cast<std::uint32_t>(i % glueCount_);
    // xgrow's Mism: two different glues, neither none, joined below 1.
    mismatch_[i] = a != b && a > 0 && b > 0 && glue[i] < 1;
  }
}

void KineticTables::BuildTypes(const KineticSystem& system) {
  edges_.assign(std::size_t{tileCount_ + 1} * 4, 0);
  stoic_.assign(tileCount_ + 1, 0);
  for (std::uint32_t t = 1; t <= tileCount_; ++t) {
    const KineticTileType& type = system.tiles[t - 1];
    for (int side = 0; side < 4; ++side) {
      if (type.edges[side] >= glueCount_) {
        throw std::invalid_argument("a tile's side names an unknown binding type");
      }
      edges_[t * 4 + side] = type.edges[side];
    }
    stoic_[t] = Fixed(type.stoichiometry, "stoichiometry");
  }
  commonStoic_ = -1;
  for (std::uint32_t t = 1; t <= tileCount_; ++t) {
    if (stoic_[t] == 0) continue;
    if (commonStoic_ == -1) commonStoic_ = stoic_[t];
    if (commonStoic_ != stoic_[t]) commonStoic_ = 0;
  }
  if (commonStoic_ < 0) commonStoic_ = 0;
}

void KineticTables::BuildAttachments() {
  words_ = (tileCount_ + 1 + 63) / 64;
  attach_.assign(4 * std::size_t{tileCount_ + 1} * words_, 0);
  for (int side = 0; side < 4; ++side) {
    for (std::uint32_t u = 1; u <= tileCount_; ++u) {
      std::uint64_t* bits = &attach_[(side * std::size_t{tileCount_ + 1} + u) * words_];
      for (std::uint32_t t = 1; t <= tileCount_; ++t) {
        if (stoic_[t] > 0 && Bond(Edge(t, side), Edge(u, side ^ 2)) > 0) {
          bits[t / 64] |= std::uint64_t{1} << (t % 64);
        }
      }
    }
  }
  single_.assign(4 * std::size_t{tileCount_ + 1}, 0);
  for (int side = 0; side < 4; ++side) {
    for (std::uint32_t u = 1; u <= tileCount_; ++u) {
      const std::uint64_t* bits = &attach_[(side * std::size_t{tileCount_ + 1} + u) * words_];
      std::int64_t weight = 0;
      for (std::uint32_t t = 1; t <= tileCount_; ++t) {
        if ((bits[t / 64] >> (t % 64)) & 1) weight += stoic_[t];
      }
      single_[side * std::size_t{tileCount_ + 1} + u] = weight;
    }
  }
}

void KineticTables::BuildSingleLists() {
  singleStart_.assign(4 * std::size_t{tileCount_ + 1} + 1, 0);
  for (std::size_t at = 0; at + 1 < singleStart_.size(); ++at) {
    const std::uint64_t* bits = &attach_[at * words_];
    singleStart_[at] = static_cast<std::uint32_t>(singleTypes_.size());
    for (std::uint32_t t = 1; t <= tileCount_; ++t) {
      if ((bits[t / 64] >> (t % 64)) & 1) singleTypes_.push_back(static_cast<std::uint16_t>(t));
    }
  }
  singleStart_.back() = static_cast<std::uint32_t>(singleTypes_.size());
  plane_ = std::size_t{tileCount_ + 1} * words_;
  wordMasks_ = words_ <= 64;
  wordMask_.assign(4 * std::size_t{tileCount_ + 1}, 0);
  for (std::size_t at = 0; wordMasks_ && at < wordMask_.size(); ++at) {
    for (std::size_t w = 0; w < words_; ++w) {
      if (attach_[at * words_ + w] != 0) wordMask_[at] |= std::uint64_t{1} << w;
    }
  }
}

KineticTables::KineticTables(const KineticSystem& system) : system_(system) {
  CheckSystem(system);
  tileCount_ = static_cast<std::uint32_t>(system.tiles.size());
  glueCount_ = static_cast<std::uint32_t>(std::max<std::size_t>(system.strengths.size(), 1));
  BuildBonds(system);
  BuildTypes(system);
  BuildAttachments();
  BuildSingleLists();
  attachRate_ = system.k * std::exp(-system.gmc) / kUnit;
}

namespace {

Flake::Flake(const KineticTables& tables, const KineticOptions& options, KineticBuffers& buffers,
             bool keepBoard)
    : tables_(tables),
      options_(options),
      buffers_(buffers),
      keepBoard_(keepBoard),
      rng_(options.rngSeed) {
  const KineticSystem& system = tables.system_;
  singleClass_.assign(single_.size(), kUnknownClass);
  size_ = system.size;
  stride_ = size_ + 2;
  offset_ = {-stride_, 1, stride_, -1};
  std::size_t cells = static_cast<std::size_t>(stride_ * stride_);
  // The last run's buffers, cleared: no allocation and no fresh pages.
  cells_.swap(buffers.cells);
  visit_.swap(buffers.visit);
  aroundCache_.swap(buffers.around);
  cells_.assign(cells, CellState{});
  visit_.assign(cells, 0);
  aroundCache_.assign(std::size_t{1} << kAroundBits, {0, 0});
  near_.assign(static_cast<std::size_t>(4 * stride_ + 1), 0);
  for (std::int64_t d : {std::int64_t{0}, std::int64_t{1}, std::int64_t{2}, stride_, 2 * stride_,
                         stride_ + 1, stride_ - 1}) {
    near_[static_cast<std::size_t>(2 * stride_ + d)] = 1;
    near_[static_cast<std::size_t>(2 * stride_ - d)] = 1;
  }
  if (options.trackPlacement) placedAt_.assign(cells, 0);
  for (std::int64_t i = 0; i < stride_; ++i) {
    for (std::size_t at : {i, (size_ + 1) * stride_ + i, i * stride_, i * stride_ + size_ + 1}) {
      cells_[static_cast<std::size_t>(at)].rateClass = kOutside;
    }
  }
  result_.size = size_;
  for (auto& entry : classCache_) entry.first = ~std::uint64_t{0};

  seedCell_ = static_cast<std::uint32_t>(Index(system.seedRow, system.seedColumn));
  cells_[seedCell_].tile = static_cast<std::uint16_t>(system.seedTile);
  result_.tiles = 1;
  RefreshAround(seedCell_);
}

std::uint16_t Flake::FindClass(std::uint64_t key) {
  auto& cached = classCache_[(key * 0x9e3779b97f4a7c15ULL) >> 54];
  if (cached.first == key) return cached.second;
  auto found = classByKey_.find(key);
  std::uint16_t id;
  if (found != classByKey_.end()) {
    id = found->second;
  } else {
    if (classes_.size() >= kUnknownClass) throw std::invalid_argument("too many distinct rates");
    id = static_cast<std::uint16_t>(classes_.size());
    RateClass rateClass;
    rateClass.key = key;
    if (key & kEmptyKey) {
      rateClass.rate = attachRate_ * static_cast<double>(key & ~kEmptyKey);
    } else {
      rateClass.rate = system_.k * std::exp(-static_cast<double>(key) / kUnit * system_.gse);
    }
    rateClass.slot = static_cast<std::uint16_t>(order_.size());
    classes_.push_back(std::move(rateClass));
    order_.push_back(id);
    slotWeight_.push_back(0);
    if (blockWeight_.size() * kBlock < slotWeight_.size()) blockWeight_.push_back(0);
    classByKey_.emplace(key, id);
  }
  cached = {key, id};
  return id;
}

inline void Flake::Refresh(std::uint32_t p) {
  const CellState& cell = cells_[p];
  if (cell.rateClass == kOutside) return;
  std::uint16_t next = kNoClass;
  if (cell.tile != 0) {
    if (p != seedCell_) {
      std::int64_t b = 0;
      for (int side = 0; side < 4; ++side) b += SideBond(p, side);
      next = ClassOf(static_cast<std::uint64_t>(b));
    }
  } else {
    const std::uint64_t around = Around(p);
    if (around != 0) next = EmptyClass(around);
  }
  MoveTo(p, next);
}

inline std::uint16_t Flake::EmptyClass(std::uint64_t around) {
  const std::size_t alone = OnlyNeighbour(around);
  if (alone != kSeveral) {
    // One neighbour, the usual case at a flake's edge: its class is known
    // once met.
    std::uint16_t& known = singleClass_[alone];
    if (known == kUnknownClass) [[unlikely]] {
      known = single_[alone] > 0 ? ClassOf(kEmptyKey | static_cast<std::uint64_t>(single_[alone]))
                                 : kNoClass;
    }
    return known;
  }
  // Two neighbours or more: the class of these four neighbours, when the
  // cache holds it, else the union of their types.
  auto& seen = aroundCache_[(around * 0x9e3779b97f4a7c15ULL) >> (64 - kAroundBits)];
  if (seen.first == around) return seen.second;
  const std::int64_t weight = UnionWeight(around);
  const std::uint16_t next =
      weight > 0 ? ClassOf(kEmptyKey | static_cast<std::uint64_t>(weight)) : kNoClass;
  seen = {around, next};
  return next;
}

std::int64_t Flake::UnionWeight(std::uint64_t around) const {
  const std::uint64_t* sides[4];
  std::uint64_t words = 0;
  for (int side = 0; side < 4; ++side) {
    const std::size_t row =
        side * std::size_t{tileCount_ + 1} + ((around >> (48 - 16 * side)) & 0xFFFF);
    sides[side] = &attach_[row * words_];
    words |= wordMask_[row];
  }
  std::int64_t weight = 0;
  auto add = [&](std::size_t w) {
    std::uint64_t bits = sides[0][w] | sides[1][w] | sides[2][w] | sides[3][w];
    if (commonStoic_ > 0) {
      weight += CountBits(bits);
    } else {
      while (bits != 0) {
        weight += stoic_[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))];
        bits &= bits - 1;
      }
    }
  };
  if (wordMasks_) {
    for (; words != 0; words &= words - 1) add(static_cast<std::size_t>(std::countr_zero(words)));
  } else {
    for (std::size_t w = 0; w < words_; ++w) add(w);
  }
  if (commonStoic_ > 0) weight *= commonStoic_;
  return weight;
}

inline void Flake::MoveTo(std::uint32_t p, std::uint16_t next) {
  CellState& cell = cells_[p];
  const std::uint16_t now = cell.rateClass;
  if (now == next) return;
  if (now != kNoClass) {
    RateClass& from = classes_[now];
    std::uint32_t* list = from.cells.data();
    const std::uint32_t last = list[--from.count];
    list[cell.position] = last;
    cells_[last].position = cell.position;
    slotWeight_[from.slot] = from.rate * static_cast<double>(static_cast<std::int32_t>(from.count));
    blockWeight_[from.slot / kBlock] -= from.rate;
    total_ -= from.rate;
  }
  if (next != kNoClass) {
    RateClass& to = classes_[next];
    if (to.count == to.cells.size()) [[unlikely]]
      GrowList(to);
    to.cells[to.count] = p;
    cell.position = to.count++;
    slotWeight_[to.slot] = to.rate * static_cast<double>(static_cast<std::int32_t>(to.count));
    blockWeight_[to.slot / kBlock] += to.rate;
    total_ += to.rate;
  }
  cell.rateClass = next;
}

void Flake::ChangedAround(std::uint32_t p, const std::int32_t (&bonds)[4], int sign) {
  if (sign > 0) {
    MoveTo(p, ClassOf(static_cast<std::uint64_t>(bonds[0] + bonds[1] + bonds[2] + bonds[3])));
  } else {
    Refresh(p);
  }
  for (int side = 0; side < 4; ++side) {
    std::uint32_t q = p + static_cast<std::uint32_t>(offset_[side]);
    if (cells_[q].tile == 0) {
      Refresh(q);
    } else if (bonds[side] != 0 && q != seedCell_) {
      std::int64_t b =
          static_cast<std::int64_t>(classes_[cells_[q].rateClass].key) + sign * bonds[side];
      MoveTo(q, ClassOf(static_cast<std::uint64_t>(b)));
    }
  }
}

void Flake::Place(std::uint32_t p, std::uint32_t tile) {
  cells_[p].tile = static_cast<std::uint16_t>(tile);
  ++result_.tiles;
  ++result_.events;
  if (!placedAt_.empty()) placedAt_[p] = result_.time;
}

void Flake::Remove(std::uint32_t p) {
  cells_[p].tile = 0;
  --result_.tiles;
  ++result_.events;
}

void Flake::Attach(std::uint32_t p) {
  // Draws the type among those that bond here, by stoichiometry.
  const std::uint64_t around = Around(p);
  const std::int64_t weight =
      static_cast<std::int64_t>(classes_[cells_[p].rateClass].key & ~kEmptyKey);
  std::int64_t pick = static_cast<std::int64_t>(Uniform() * static_cast<double>(weight));
  std::uint32_t tile = 0;
  const std::size_t only = OnlyNeighbour(around);
  if (only != kSeveral) {
    // One neighbour: the types that bond to it, listed in the order of the
    // bits below, so that either way a draw picks the same type.
    const std::uint16_t* list = &singleTypes_[singleStart_[only]];
    const std::size_t count = singleStart_[only + 1] - singleStart_[only];
    if (commonStoic_ > 0) {
      tile = list[std::min<std::size_t>(static_cast<std::size_t>(pick / commonStoic_), count - 1)];
    } else {
      for (std::size_t i = 0; i < count; ++i) {
        tile = list[i];
        if (pick < stoic_[tile]) break;
        pick -= stoic_[tile];
      }
    }
  } else {
    const std::uint64_t* sides[4];
    std::uint64_t words = 0;
    for (int side = 0; side < 4; ++side) {
      const std::size_t row =
          side * std::size_t{tileCount_ + 1} + ((around >> (48 - 16 * side)) & 0xFFFF);
      sides[side] = &attach_[row * words_];
      words |= wordMask_[row];
    }
    if (!wordMasks_) words = ~std::uint64_t{0};
    std::uint32_t last = 0;
    for (std::size_t w = 0; w < words_ && tile == 0; ++w) {
      if (!((words >> (w & 63)) & 1)) continue;
      std::uint64_t bits = sides[0][w] | sides[1][w] | sides[2][w] | sides[3][w];
      while (bits != 0) {
        const std::uint32_t t =
            static_cast<std::uint32_t>(w * 64) + static_cast<std::uint32_t>(std::countr_zero(bits));
        bits &= bits - 1;
        last = t;
        const std::int64_t s = commonStoic_ > 0 ? commonStoic_ : stoic_[t];
        if (pick < s) {
          tile = t;
          break;
        }
        pick -= s;
      }
    }
    // Rounding left the pick past the last type: take the last one.
    if (tile == 0) tile = last;
  }
  Place(p, tile);
  ++result_.attachments;
  std::int32_t bonds[4];
  int bonded = 0;
  for (int side = 0; side < 4; ++side) {
    bonds[side] = SideBond(p, side);
    bonded += bonds[side] > 0;
  }
  if (bonded == 1) {
    Plan(p, bonds);
  } else {
    ChangedAround(p, bonds, 1);
  }
}

void Flake::Plan(std::uint32_t p, const std::int32_t (&bonds)[4]) {
  if (pendingCount_ == kMostPending) {
    ChangedAround(p, bonds, 1);
    return;
  }
  Pending& plan = pending_[pendingCount_++];
  plan.cell = p;
  plan.tileClass = ClassOf(static_cast<std::uint64_t>(bonds[0] + bonds[1] + bonds[2] + bonds[3]));
  plan.detachRate = classes_[plan.tileClass].rate;
  plan.bonded = kNoCell;
  const std::uint32_t tile = cells_[p].tile;
  double bounds = 0;
  int count = 0;
  for (int side = 0; side < 4; ++side) {
    const std::uint32_t q = p + static_cast<std::uint32_t>(offset_[side]);
    const CellState& cell = cells_[q];
    if (cell.tile != 0) {
      if (bonds[side] != 0 && q != seedCell_) {
        plan.bonded = q;
        plan.bond = bonds[side];
      }
      continue;
    }
    if (cell.rateClass == kOutside) continue;
    // The types that bond to the tile from q, on q's side facing it.
    const std::int64_t weight = single_[(side ^ 2) * std::size_t{tileCount_ + 1} + tile];
    if (weight == 0) continue;
    const double bound = attachRate_ * static_cast<double>(weight);
    plan.cells[count] = q;
    plan.classes[count] = kUnknownClass;
    plan.bound[count++] = bound;
    bounds += bound;
  }
  plan.count = count;
  plan.extra = plan.detachRate + bounds;
}

std::uint32_t Flake::DrawPending(double r) {
  for (int i = 0; i < pendingCount_; ++i) {
    if (r < pending_[i].detachRate) {
      // A tile that came by one bond leaves: every class is as before it.
      Remove(pending_[i].cell);
      ++result_.detachments;
      pending_[i] = pending_[--pendingCount_];
      return kLeft;
    }
    r -= pending_[i].detachRate;
  }
  std::uint32_t chosen = kNoCell;
  for (int i = 0; i < pendingCount_ && chosen == kNoCell; ++i) {
    Pending& plan = pending_[i];
    for (int j = 0; j < plan.count; ++j) {
      if (r < plan.bound[j]) {
        const std::uint32_t q = plan.cells[j];
        if (plan.classes[j] == kUnknownClass) plan.classes[j] = EmptyClass(Around(q));
        if (!(r < RateOf(plan.classes[j]) - RateOf(cells_[q].rateClass))) return kNull;
        chosen = q;
        break;
      }
      r -= plan.bound[j];
    }
  }
  if (chosen == kNoCell) {
    chosen = Draw(r);
    if (chosen == kNoCell) return kNoCell;
    for (int i = 0; i < pendingCount_; ++i) {
      const Pending& plan = pending_[i];
      if (chosen == plan.cell) return kNull;  // the old cell's attachment, gone
      if (chosen == plan.bonded) {
        const RateClass& before = classes_[cells_[chosen].rateClass];
        const double rate = before.rate;
        const std::uint16_t after = ClassOf(before.key + static_cast<std::uint64_t>(plan.bond));
        if (!(Uniform() * rate < classes_[after].rate)) return kNull;
        break;
      }
    }
  }
  CommitNear(chosen);
  return chosen;
}

void Flake::Commit(int i) {
  const Pending plan = pending_[i];
  pending_[i] = pending_[--pendingCount_];
  MoveTo(plan.cell, plan.tileClass);
  if (plan.bonded != kNoCell) {
    const std::uint64_t key = classes_[cells_[plan.bonded].rateClass].key;
    MoveTo(plan.bonded, ClassOf(key + static_cast<std::uint64_t>(plan.bond)));
  }
  for (int j = 0; j < plan.count; ++j) {
    const std::uint32_t q = plan.cells[j];
    MoveTo(q, plan.classes[j] != kUnknownClass ? plan.classes[j] : EmptyClass(Around(q)));
  }
}

bool Flake::LocallyJoined(std::uint32_t p, unsigned bonded) const {
  // Neighbours on sides s and s+1 (clockwise) are joined when the corner
  // tile between them bonds to both.
  unsigned joined = 0;  // bit s: sides s and s+1 joined through their corner
  for (int side = 0; side < 4; ++side) {
    int next = (side + 1) & 3;
    if (!((bonded >> side) & 1) || !((bonded >> next) & 1)) continue;
    std::uint32_t a = p + offset_[side];
    std::uint32_t corner = a + offset_[next];
    if (cells_[corner].tile == 0) continue;
    if (SideBond(corner, side ^ 2) > 0 && SideBond(corner, next ^ 2) > 0) {
      joined |= 1u << side;
    }
  }
  // The bonded sides form one run around the ring with every step joined.
  int count = std::popcount(bonded);
  int links = std::popcount(joined);
  return links >= count - 1 && (count < 4 || links >= 3);
}

std::uint32_t Flake::NextMark() {
  if (++epoch_ >= (1u << 30)) {
    std::fill(visit_.begin(), visit_.end(), 0);
    epoch_ = 1;
  }
  return epoch_ << 2;
}

void Flake::StartGroups(std::uint32_t p, unsigned bonded, std::uint32_t mark, SplitGroups& s) {
  for (int side = 0; side < 4; ++side) {
    part_[side].clear();
    if (!((bonded >> side) & 1)) continue;
    std::uint32_t q = p + offset_[side];
    int g = s.groups++;
    s.live[g] = 1;
    visit_[q] = mark | static_cast<std::uint32_t>(g);
    part_[g].push_back(q);
    s.seeded[g] = q == seedCell_;
  }
  s.roots = s.groups;
  for (int g = s.groups; g < 4; ++g) s.parent[g] = g, s.live[g] = 0;
}

bool Flake::GrowGroups(std::uint32_t mark, SplitGroups& s, bool& progressed) {
  for (int g = 0; g < s.groups; ++g) {
    if (!s.live[g] || s.head[g] == part_[g].size()) continue;
    progressed = true;
    std::uint32_t x = part_[g][s.head[g]++];
    for (int side = 0; side < 4; ++side) {
      if (SideBond(x, side) <= 0) continue;
      std::uint32_t y = x + offset_[side];
      std::uint32_t seen = visit_[y];
      if ((seen & ~3u) == mark) {
        int a = s.Find(g), b = s.Find(static_cast<int>(seen & 3));
        if (a != b) {
          s.parent[b] = a;
          s.seeded[a] = s.seeded[a] || s.seeded[b];
          if (--s.roots == 1) return true;
        }
        continue;
      }
      visit_[y] = mark | static_cast<std::uint32_t>(g);
      s.seeded[g] = s.seeded[g] || y == seedCell_;
      part_[g].push_back(y);
    }
  }
  return false;
}

void Flake::KeepSeedPart(std::uint32_t mark, SplitGroups& s, int r) {
  for (int g = 0; g < s.groups; ++g) {
    if (!s.live[g] || s.Find(g) == r) continue;
    while (s.head[g] < part_[g].size()) {
      std::uint32_t x = part_[g][s.head[g]++];
      for (int side = 0; side < 4; ++side) {
        if (SideBond(x, side) <= 0) continue;
        std::uint32_t y = x + offset_[side];
        if ((visit_[y] & ~3u) == mark) continue;
        visit_[y] = mark | static_cast<std::uint32_t>(g);
        part_[g].push_back(y);
      }
    }
  }
  for (int g = 0; g < s.groups; ++g) {
    if (s.live[g] && s.Find(g) != r) {
      DropPart(part_[g]);
      s.live[g] = 0;
    }
  }
  result_.fissions += static_cast<std::uint64_t>(s.roots - 1);
}

int Flake::CutOffWholeParts(std::uint32_t mark, SplitGroups& s) {
  for (int r = 0; r < s.groups; ++r) {
    if (!s.live[r] || s.Find(r) != r) continue;
    bool done = true;
    for (int g = 0; g < s.groups; ++g) {
      if (s.live[g] && s.Find(g) == r && s.head[g] < part_[g].size()) done = false;
    }
    if (!done) continue;
    if (!system_.fission) return 1;
    bool seedHere = false;
    for (int g = 0; g < s.groups; ++g) {
      if (s.live[g] && s.Find(g) == r) seedHere = seedHere || s.seeded[g];
    }
    if (seedHere) {
      // The seed's part is whole: everything else falls off.
      KeepSeedPart(mark, s, r);
      return 1;
    }
    for (int g = 0; g < s.groups; ++g) {
      if (s.live[g] && s.Find(g) == r) {
        DropPart(part_[g]);
        s.live[g] = 0;
      }
    }
    ++result_.fissions;
    if (--s.roots == 1) return 1;
  }
  return -1;
}

bool Flake::Splits(std::uint32_t p, unsigned bonded) {
  const std::uint32_t mark = NextMark();
  SplitGroups s;
  StartGroups(p, bonded, mark, s);
  while (true) {
    bool progressed = false;
    if (GrowGroups(mark, s, progressed)) return false;
    if (const int cut = CutOffWholeParts(mark, s); cut >= 0) return cut == 1;
    if (!progressed) return s.roots > 1;
  }
}

void Flake::DropPart(const std::vector<std::uint32_t>& cells) {
  CommitAll();  // the part may hold pending tiles, or cells near them
  for (std::uint32_t x : cells) {
    if (cells_[x].tile == 0) continue;
    Remove(x);
    ++result_.dropped;
  }
  for (std::uint32_t x : cells) RefreshAround(x);
}

void Flake::Detach(std::uint32_t p) {
  unsigned bonded = 0;
  std::int32_t bonds[4];
  for (int side = 0; side < 4; ++side) {
    bonds[side] = SideBond(p, side);
    if (bonds[side] > 0) bonded |= 1u << side;
  }
  std::uint32_t tile = cells_[p].tile;
  if (std::popcount(bonded) >= 2 && !LocallyJoined(p, bonded)) {
    cells_[p].tile = 0;
    bool splits = Splits(p, bonded);
    if (splits && !system_.fission) {
      // xgrow removes the tile, finds the split, and puts it back.
      cells_[p].tile = static_cast<std::uint16_t>(tile);
      result_.events += 2;
      ++result_.refused;
      return;
    }
    --result_.tiles;
    ++result_.events;
    ++result_.detachments;
    RefreshAround(p);
    return;
  }
  Remove(p);
  ++result_.detachments;
  ChangedAround(p, bonds, -1);
}

std::uint32_t Flake::Draw(double r) {
  // The class, then the cell in it, from one draw.
  const std::size_t slots = slotWeight_.size();
  const std::size_t blocks = blockWeight_.size();
  std::size_t block = 0;
  while (block < blocks && !(r < blockWeight_[block])) r -= blockWeight_[block++];
  if (block == blocks) {
    // Rounding left the draw past the last block: the last class with cells.
    block = blocks;
    while (block > 0 && !(blockWeight_[block - 1] > 0)) --block;
    if (block == 0) return kNoCell;
    --block;
    r = blockWeight_[block] * 0.999999;
  }
  std::size_t slot = block * kBlock;
  const std::size_t end = std::min(slot + kBlock, slots);
  while (slot + 1 < end && !(r < slotWeight_[slot])) r -= slotWeight_[slot++];
  if (!(r < slotWeight_[slot])) {
    // The block's sum ran ahead of its slots by rounding: its last class with cells.
    while (slot > block * kBlock && !(slotWeight_[slot] > 0)) --slot;
    if (!(slotWeight_[slot] > 0)) return kNoCell;
    r = slotWeight_[slot] * 0.999999;
  }
  const RateClass& chosen = classes_[order_[slot]];
  std::size_t at = static_cast<std::size_t>(r / chosen.rate);
  return chosen.cells[std::min<std::size_t>(at, chosen.count - 1)];
}

void Flake::Resum() {
  total_ = 0;
  for (const RateClass& rateClass : classes_) {
    total_ += rateClass.rate * static_cast<double>(static_cast<std::int32_t>(rateClass.count));
  }
  std::sort(order_.begin(), order_.end(), [this](std::uint16_t a, std::uint16_t b) {
    return classes_[a].rate * static_cast<double>(static_cast<std::int32_t>(classes_[a].count)) >
           classes_[b].rate * static_cast<double>(static_cast<std::int32_t>(classes_[b].count));
  });
  std::fill(blockWeight_.begin(), blockWeight_.end(), 0.0);
  for (std::size_t slot = 0; slot < order_.size(); ++slot) {
    RateClass& rateClass = classes_[order_[slot]];
    rateClass.slot = static_cast<std::uint16_t>(slot);
    const double weight =
        rateClass.rate * static_cast<double>(static_cast<std::int32_t>(rateClass.count));
    slotWeight_[slot] = weight;
    blockWeight_[slot / kBlock] += weight;
  }
}

void Flake::TakeFinalBoard() {
  if (keepBoard_) result_.board.resize(static_cast<std::size_t>(size_ * size_));
  for (std::int64_t row = 0; row < size_; ++row) {
    for (std::int64_t column = 0; column < size_; ++column) {
      if (keepBoard_)
        result_.board[static_cast<std::size_t>(row * size_ + column)] = Cell(row, column);
      // Each pair of neighbours once, by its east and south sides; the
      // board's ring of empty cells holds no glue.
      std::uint32_t p = static_cast<std::uint32_t>(Index(row, column));
      if (cells_[p].tile == 0) continue;
      for (int side : {1, 2}) {
        std::uint32_t q = p + static_cast<std::uint32_t>(offset_[side]);
        result_.mismatches +=
            mismatch_[Edge(cells_[p].tile, side) * glueCount_ + Edge(cells_[q].tile, side ^ 2)];
      }
    }
  }
}

KineticResult Flake::Run() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  std::uint64_t nextCheck = options_.callbackEvery > 0 ? options_.callbackEvery : 4096;
  std::uint64_t nextRefresh = kRefreshEvery;
  Resum();
  while (true) {
    if (result_.events >= nextRefresh) {
      CommitAll();
      Resum();
      nextRefresh = result_.events + kRefreshEvery;
    }
    if (pendingCount_ == 0) {
      if (!(total_ > 0) || classes_.empty()) {
        Resum();
        if (!(total_ > 0)) {
          result_.stop = KineticStop::kNoEvent;
          break;
        }
      }
    }
    const double total = pendingCount_ > 0 ? PendingTotal() : total_;
    double wait = rng_.Exponential(layers_) / total;
    if (options_.untilTime > 0 && result_.time >= options_.untilTime && !lastNull_) {
      result_.stop = KineticStop::kTime;
      break;
    }
    if (options_.untilTime > 0 && result_.time + wait > options_.untilTime &&
        !options_.finishPastTime) {
      result_.time = options_.untilTime;
      result_.stop = KineticStop::kTime;
      break;
    }
    result_.time += wait;
    const double r = Uniform() * total;
    const std::uint32_t p = pendingCount_ > 0 ? DrawPending(r) : Draw(r);
    lastNull_ = p == kNull;
    if (p == kNull) continue;
    if (p == kLeft) goto done;
    if (p == kNoCell) [[unlikely]] {
      CommitAll();
      Resum();
      continue;
    }
    if (cells_[p].tile == 0) {
      Attach(p);
    } else {
      Detach(p);
    }
  done:
    if (options_.untilEvents > 0 && result_.events >= options_.untilEvents) {
      result_.stop = KineticStop::kEvents;
      break;
    }
    if (options_.untilTiles > 0 && result_.tiles >= options_.untilTiles) {
      result_.stop = KineticStop::kTiles;
      break;
    }
    if (result_.events >= nextCheck) {
      nextCheck = result_.events + (options_.callbackEvery > 0 ? options_.callbackEvery : 4096);
      if (options_.wallClock.count() > 0 && Clock::now() - start >= options_.wallClock) {
        result_.stop = KineticStop::kWallClock;
        break;
      }
      if (options_.stopWhen && options_.stopWhen(*this)) {
        result_.stop = KineticStop::kCallback;
        break;
      }
    }
  }
  TakeFinalBoard();
  return std::move(result_);
}

}  // namespace

KineticResult GrowKinetic(const KineticSystem& system, const KineticOptions& options) {
  const KineticTables tables(system);
  KineticBuffers buffers;
  Flake flake(tables, options, buffers, true);
  return flake.Run();
}

std::shared_ptr<const KineticTables> PrepareKinetic(const KineticSystem& system) {
  return std::make_shared<const KineticTables>(system);
}

std::shared_ptr<KineticBuffers> MakeKineticBuffers() { return std::make_shared<KineticBuffers>(); }

KineticResult GrowKinetic(const KineticTables& tables, const KineticOptions& options,
                          KineticBuffers& buffers, bool keepBoard) {
  Flake flake(tables, options, buffers, keepBoard);
  return flake.Run();
}

double KineticBytesPerCell(std::int64_t size, bool trackPlacement) {
  // cell, class, position in the class, search mark; the class lists hold
  // one number per cell with a rate, at most every cell.
  double stride = static_cast<double>(size + 2);
  double perCell =
      sizeof(std::uint16_t) * 2 + sizeof(std::uint32_t) * 2 + (trackPlacement ? sizeof(double) : 0);
  return perCell * stride * stride / (static_cast<double>(size) * static_cast<double>(size));
}

}  // namespace brickweave
