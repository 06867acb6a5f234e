#pragma once

// What fits a site, for the growth of the abstract model (growth_engine.h):
// the fit of a neighbourhood worked out once and then found by look-up, and
// the sides of the tile types as the checks after a placement read them.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "grow/attachment.h"
#include "grow/tile_index.h"

namespace brickweave::engine {

// Sites are kept in 32 bits, so the grid ends there. The reader keeps a seed
// within 10^9 of the origin: only a growth of more than 10^9 tiles in one
// direction reaches this edge.
inline bool InGrid(std::int64_t x, std::int64_t y) {
  constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
  return x >= kLow && x <= kHigh && y >= kLow && y <= kHigh;
}

// What fits a site, by its neighbourhood: the lowest tile id that fits, the
// next lowest, and how many fit.
struct Fit {
  std::uint32_t best = 0;
  std::uint32_t second = 0;
  std::uint32_t count = 0;
};

// The tile types that fit a site whose neighbours (north, east, south,
// west; tile id + 1 or kEmpty) are given.
inline Fit Evaluate(const std::uint32_t neighbours[4], const TileIndex& index,
                    std::int32_t temperature) {
  // The glue each neighbour offers to the side of the new tile that faces it.
  GlueOffers offers;
  for (int side = 0; side < 4; ++side) {
    if (neighbours[side] != Assembly::kEmpty) offers.Add(side, index.Sides(neighbours[side] - 1));
  }
  const auto& offered = offers.glue;
  const auto& offeredStrength = offers.strength;
  // The sides that offer a glue, shortest list of candidates first: a type
  // that fits must bind on one of them, and once the sides left over cannot
  // reach the temperature on their own, every type that fits has been seen.
  int order[4];
  std::size_t length[4];
  int offering = 0;
  std::int64_t strengthLeft = 0;
  for (int side = 0; side < 4; ++side) {
    if (offered[side] == kNoGlueId) continue;
    const std::size_t n = index.WithGlue(side, offered[side]).size();
    int i = offering++;
    for (; i > 0 && length[i - 1] > n; --i) {
      order[i] = order[i - 1];
      length[i] = length[i - 1];
    }
    order[i] = side;
    length[i] = n;
    strengthLeft += offeredStrength[side];
  }
  Fit fit;
  for (int k = 0; k < offering && strengthLeft >= temperature; ++k) {
    const int side = order[k];
    for (const std::uint32_t type : index.WithGlue(side, offered[side])) {
      const GlueSides& sides = index.Sides(type);
      // A type that binds on a side listed before was weighed there.
      bool seen = false;
      for (int earlier = 0; earlier < k; ++earlier) {
        const int e = order[earlier];
        seen = seen || (sides.glue[e] == offered[e] && sides.strength[e] > 0);
      }
      if (seen) continue;
      if (!Attaches(sides, offers, temperature)) continue;
      if (fit.count == 0 || type < fit.best) {
        fit.second = fit.count == 0 ? 0 : fit.best;
        fit.best = type;
      } else if (fit.count == 1 || type < fit.second) {
        fit.second = type;
      }
      ++fit.count;
    }
    strengthLeft -= offeredStrength[side];
  }
  return fit;
}

// The fits found so far, by number; number 0 is "nothing fits". A fit once
// stored stays where it is, so that growth threads read fits while one of
// them adds another.
class FitStore {
 public:
  FitStore() {
    chunks_.reserve(kMostChunks);
    Add({});
  }
  std::uint32_t Add(const Fit& fit) {
    if ((size_ & (kChunk - 1)) == 0) {
      if (chunks_.size() == kMostChunks) throw std::bad_alloc();
      chunks_.push_back(std::make_unique<Fit[]>(kChunk));
    }
    chunks_[size_ >> kChunkBits][size_ & (kChunk - 1)] = fit;
    return size_++;
  }
  const Fit& Get(std::uint32_t fit) const { return chunks_[fit >> kChunkBits][fit & (kChunk - 1)]; }

 private:
  static constexpr int kChunkBits = 10;
  static constexpr std::uint32_t kChunk = std::uint32_t{1} << kChunkBits;
  static constexpr std::size_t kMostChunks = std::size_t{1} << 16;
  std::vector<std::unique_ptr<Fit[]>> chunks_;
  std::uint32_t size_ = 0;
};

// The four neighbours of a site packed into a key: in one word when cells
// have 16 bits.
template <typename Cell>
struct Neighbourhood {
  struct WideKey {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    bool operator==(const WideKey&) const = default;
  };
  static constexpr bool kNarrow = sizeof(Cell) <= 2;
  using Key = std::conditional_t<kNarrow, std::uint64_t, WideKey>;

  // The neighbourhood of the site whose cell is `site` (the cells of its
  // neighbours at offsets of 1 and `stride`) without its neighbour on side
  // `known`, the tile just placed, whose cell the caller has. With 16-bit
  // cells the west and east neighbours come in one load of the row, west,
  // the site, east and the cell beyond, whose site and beyond are masked off.
  template <int known>
  static Key Others(const Cell* site, std::int64_t stride) {
    if constexpr (kNarrow && std::endian::native == std::endian::little) {
      std::uint64_t row;
      std::memcpy(&row, site - 1, sizeof row);
      constexpr std::uint64_t kWestAndEast =
          (known == kWest ? 0 : 0xffffULL) | (known == kEast ? 0 : 0xffffULL << 32);
      Key key = row & kWestAndEast;
      if constexpr (known != kNorth) key |= std::uint64_t{site[stride]} << 16;
      if constexpr (known != kSouth) key |= std::uint64_t{site[-stride]} << 48;
      return key;
    } else {
      return Pack(known == kNorth ? 0 : site[stride], known == kEast ? 0 : site[1],
                  known == kSouth ? 0 : site[-stride], known == kWest ? 0 : site[-1]);
    }
  }
  // `others` (from Others<side>) with `cell` on side `side`.
  template <int side>
  static Key With(const Key& others, std::uint64_t cell) {
    const Key only = Only<side>(cell);
    if constexpr (kNarrow) {
      return others | only;
    } else {
      return {others.a | only.a, others.b | only.b};
    }
  }
  // The neighbourhood with only `cell`, on side `side`.
  template <int side>
  static Key Only(std::uint64_t cell) {
    return Pack(side == kNorth ? cell : 0, side == kEast ? cell : 0, side == kSouth ? cell : 0,
                side == kWest ? cell : 0);
  }
  static Key Pack(std::uint64_t north, std::uint64_t east, std::uint64_t south,
                  std::uint64_t west) {
    if constexpr (kNarrow) {
      return west | north << 16 | east << 32 | south << 48;
    } else {
      return {north | east << 32, south | west << 32};
    }
  }
  static void Unpack(const Key& key, std::uint32_t neighbours[4]) {
    if constexpr (kNarrow) {
      neighbours[kWest] = key & 0xffff;
      neighbours[kNorth] = (key >> 16) & 0xffff;
      neighbours[kEast] = (key >> 32) & 0xffff;
      neighbours[kSouth] = key >> 48;
    } else {
      neighbours[0] = static_cast<std::uint32_t>(key.a);
      neighbours[1] = static_cast<std::uint32_t>(key.a >> 32);
      neighbours[2] = static_cast<std::uint32_t>(key.b);
      neighbours[3] = static_cast<std::uint32_t>(key.b >> 32);
    }
  }
  // The top bits of a product are the well mixed ones.
  static std::uint64_t Hash(const Key& key) {
    if constexpr (kNarrow) {
      return key * 0x9e3779b97f4a7c15ULL;
    } else {
      return (key.a ^ (key.b * 0xc2b2ae3d27d4eb4fULL)) * 0x9e3779b97f4a7c15ULL;
    }
  }
};

// Fit numbers (or what Value holds) by neighbourhood, in an open-addressed
// table; a neighbourhood met for the first time is handed to `miss`, which
// gives its number.
template <typename Key, typename Codec, typename Value = std::uint32_t>
class FitNumbers {
 public:
  FitNumbers() : entries_(kInitial), mask_(kInitial - 1), shift_(64 - kInitialBits) {}

  template <typename Miss>
  [[gnu::always_inline]] Value Find(const Key& key, Miss&& miss) {
    for (std::uint64_t i = Codec::Hash(key) >> shift_;; i = (i + 1) & mask_) {
      const Entry& entry = entries_[i];
      if (entry.key == key) return entry.fit;
      if (entry.key == Key{}) return Insert(key, miss(key));
    }
  }

 private:
  // No real key is all empty, so all-empty marks an unused entry.
  struct Entry {
    Key key{};
    Value fit{};
  };
  // The key by value, so that it stays in a register for the look-ups.
  __attribute__((noinline)) Value Insert(Key key, Value fit) {
    if (2 * (used_ + 1) > entries_.size()) Grow();
    std::uint64_t i = Codec::Hash(key) >> shift_;
    while (!(entries_[i].key == Key{})) i = (i + 1) & mask_;
    ++used_;
    entries_[i] = {key, fit};
    return fit;
  }
  void Grow() {
    std::vector<Entry> old(entries_.size() * 2);
    old.swap(entries_);
    --shift_;
    mask_ = entries_.size() - 1;
    for (const Entry& entry : old) {
      if (entry.key == Key{}) continue;
      std::uint64_t i = Codec::Hash(entry.key) >> shift_;
      while (!(entries_[i].key == Key{})) i = (i + 1) & mask_;
      entries_[i] = entry;
    }
  }

  static constexpr int kInitialBits = 10;
  static constexpr std::size_t kInitial = std::size_t{1} << kInitialBits;
  std::vector<Entry> entries_;
  std::uint64_t mask_;
  int shift_;
  std::size_t used_ = 0;
};

// A fit number may carry these flags (a FitStore holds fewer than 2^26
// fits): kCompeting where more than one type fits; kMatches << side where
// the neighbourhood has a tile on that side whose glue the best tile meets
// without a mismatch (a tile once placed stays, so a site found there need
// not check that side again when it takes its tile); and on a queued site
// kWatched where the site lies in the row or column of blocks that the
// observers watch (in every block where one of them watches every site).
inline constexpr std::uint32_t kCompeting = std::uint32_t{1} << 31;
inline constexpr std::uint32_t kWatched = std::uint32_t{1} << 30;
inline constexpr std::uint32_t kMatches = std::uint32_t{1} << 26;
inline constexpr std::uint32_t kFitNumber = kMatches - 1;

// A tile type's side as the checks after a placement read it: its glue and
// strength in one word, glue id << 32 | strength, or 0 for no glue. The side
// offers a glue to a neighbour site when its low half is above 0.
inline std::uint64_t SideWord(const GlueSides& sides, int side) {
  return sides.glue[side] == kNoGlueId ? 0
                                       : std::uint64_t{sides.glue[side]} << 32 |
                                             static_cast<std::uint32_t>(sides.strength[side]);
}
// Two facing sides that both have a glue, but not the same glue at the same
// strength.
inline bool Mismatched(std::uint64_t a, std::uint64_t b) { return (a != b) & (a != 0) & (b != 0); }

// What a site that is found takes: the number of its fit (with kCompeting
// and kMatches) and its best tile's cell (id + 1), or 0 and 0 where nothing
// fits.
struct Placement {
  std::uint32_t fit = 0;
  std::uint32_t cell = 0;
};

// The fits of the neighbourhoods met so far. What fits a site depends only on
// its four neighbours, and a tile set's assembly shows few different
// neighbourhoods, so nearly every site is answered by one look-up here
// instead of a walk over candidate lists. A fit is handed out as its number
// in a FitStore.
template <typename Cell>
class FitMemo {
 public:
  using Codec = Neighbourhood<Cell>;
  using Key = typename Codec::Key;

  [[gnu::always_inline]] std::uint32_t Find(const Key& key, const TileIndex& index,
                                            std::int32_t temperature) {
    return Take(key, index, temperature).fit & kFitNumber;
  }
  // The fit with what the site takes, so that a queued site needs no look-up
  // of its fit.
  [[gnu::always_inline]] Placement Take(const Key& key, const TileIndex& index,
                                        std::int32_t temperature) {
    return numbers_.Find(key, [&](const Key& met) { return Evaluated(met, index, temperature); });
  }
  // The fit of a number, flags or not.
  const Fit& Get(std::uint32_t fit) const { return store_.Get(fit & kFitNumber); }

 private:
  Placement Evaluated(Key key, const TileIndex& index, std::int32_t temperature) {
    std::uint32_t neighbours[4];
    Codec::Unpack(key, neighbours);
    const Fit fit = Evaluate(neighbours, index, temperature);
    if (fit.count == 0) return {};
    std::uint32_t flags = fit.count > 1 ? kCompeting : 0;
    for (int side = 0; side < 4; ++side) {
      if (neighbours[side] != Assembly::kEmpty &&
          !Mismatched(SideWord(index.Sides(fit.best), side),
                      SideWord(index.Sides(neighbours[side] - 1), kOpposite[side]))) {
        flags |= kMatches << side;
      }
    }
    return {store_.Add(fit) | flags, fit.best + 1};
  }

  FitNumbers<Key, Codec, Placement> numbers_;
  FitStore store_;
};

// A tile type's sides as the checks after a placement read them (SideWord).
struct PlacedSides {
  std::array<std::uint64_t, 4> glue;
};

inline bool Binds(std::uint64_t glue) { return static_cast<std::int32_t>(glue) > 0; }

// The sides of every tile type, by cell (tile id + 1); cell 0, the empty
// site, has none.
inline std::vector<PlacedSides> MakePlacedSides(const TileIndex& index) {
  std::vector<PlacedSides> all(index.Size() + 1);
  for (std::uint32_t id = 0; id < index.Size(); ++id) {
    const GlueSides& sides = index.Sides(id);
    for (int side = 0; side < 4; ++side) all[id + 1].glue[side] = SideWord(sides, side);
  }
  return all;
}

}  // namespace brickweave::engine
