/*
 * Keeps the facts of each layout kind in one table and answers lookups in both directions: from a
 * layout to its name, option and seed, and from flags, a name or a seed position back to a layout.
 * The accessors index the table by kind, so its rows must stay in the order of the enum.
 */
#include "tiles/layout.h"

namespace brickweave {
namespace {

struct LayoutFacts {
  const char* name;
  const char* option;
  std::int64_t seedX;
  std::int64_t seedY;
  const char* resultPlace;
};

// By Layout::Kind. The rotated and unrotated seeds stand one site before
// the first result, so that the result of n is at (n, 0) or (0, -n).
constexpr LayoutFacts kFacts[] = {
    {"rotated", "", -1, 0, "the result for n at (n, 0)"},
    {"norotate", "-norotate", 0, 1, "the result for n at (0, -n)"},
    {"quadopt", "-quadopt", 0, 0, "the results on the seed row east of SEEDE, west to east"},
    {"unknown", "", 0, 0, ""},
};

}  // namespace

Layout Layout::OfFlags(bool quadOpt, bool rotate) {
  if (quadOpt) return kQuadrant;
  return rotate ? kRotated : kUnrotated;
}

Layout Layout::Named(std::string_view name) {
  for (const Layout layout : kAll) {
    if (name == layout.Name()) return layout;
  }
  return kUnknown;
}

Layout Layout::OfSeed(std::int64_t x, std::int64_t y) {
  for (const Layout layout : kAll) {
    // The candidates are plain layouts of scale 1, so the seed (-3, 0) of a rotated layout scaled
    // by 3 gives kUnknown.
    if (x == layout.SeedX() && y == layout.SeedY()) return layout;
  }
  return kUnknown;
}

const char* Layout::Name() const { return kFacts[kind_].name; }
const char* Layout::Option() const { return kFacts[kind_].option; }
// The table holds plain sites; an unrotated layout at scale 2 with offset (1, 1) has its seed (0,
// 1) at (1, 3).
std::int64_t Layout::SeedX() const { return SiteX(kFacts[kind_].seedX); }
std::int64_t Layout::SeedY() const { return SiteY(kFacts[kind_].seedY); }
const char* Layout::ResultPlace() const { return kFacts[kind_].resultPlace; }

std::string Layout::SeedLine() const {
  return "SEED " + std::to_string(SeedX()) + " " + std::to_string(SeedY()) + "\n";
}

}  // namespace brickweave
