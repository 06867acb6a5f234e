#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace brickweave {

// How a generated tile set lays out its assembly, and all that follows from
// it: the generator options that build it, whether its tiles are rotated,
// the seed line and seed position of its seed file, and where the result of
// each value is read. The construction phases read QuadOpt(); the passes
// after them (construct/tile_set.h, PassesOf) follow from Rotate().
//
// A layout also carries a scale and an offset, for a tile set whose every
// tile a pass has made a block of scale x scale tiles: the plain site
// (x, y) becomes the block from (x * scale, y * scale), and the block's site
// `offset` from that corner stands for it: the seed is placed there and the
// results are read there. A layout compares as its kind alone.
class Layout {
 public:
  enum Kind {
    kRotated,    // the default: rotated, results on the positive x axis
    kUnrotated,  // -norotate: results on the negative y axis
    kQuadrant,   // -quadopt: never rotated, results on the seed row
    kUnknown,    // a seed position that is none of the above
  };

  // The three layouts the generator builds, in the order the simulator grows
  // them.
  static constexpr std::array<Kind, 3> kAll = {kRotated, kUnrotated, kQuadrant};

  constexpr Layout(Kind kind = kUnknown) : kind_(kind) {}  // NOLINT: a layout is its kind
  constexpr operator Kind() const { return kind_; }

  // This layout with every site made a block of `scale` x `scale` sites,
  // the block's site (offsetX, offsetY) from its south-west corner
  // standing for the site; scales and offsets compose, so a layout scaled
  // twice is the product of the two. `scale` is at least 1 and the offsets
  // lie in [0, scale).
  constexpr Layout Scaled(std::int64_t scale, std::int64_t offsetX = 0,
                          std::int64_t offsetY = 0) const {
    Layout scaled = *this;
    scaled.scale_ = scale_ * scale;
    scaled.offsetX_ = offsetX_ * scale + offsetX;
    scaled.offsetY_ = offsetY_ * scale + offsetY;
    return scaled;
  }
  // This kind in another layout's scale and offset.
  constexpr Layout WithKind(Kind kind) const {
    Layout other = *this;
    other.kind_ = kind;
    return other;
  }
  constexpr std::int64_t Scale() const { return scale_; }
  // The first column and row of the block of the plain column x, row y.
  constexpr std::int64_t BlockX(std::int64_t x) const { return x * scale_; }
  constexpr std::int64_t BlockY(std::int64_t y) const { return y * scale_; }
  // The site that stands for the plain site (x, y): its block's site at the
  // offset.
  constexpr std::int64_t SiteX(std::int64_t x) const { return x * scale_ + offsetX_; }
  constexpr std::int64_t SiteY(std::int64_t y) const { return y * scale_ + offsetY_; }

  // The layout of the generator's flags; with quadOpt, rotate is not read.
  static Layout OfFlags(bool quadOpt, bool rotate);
  // The layout called `name` ("rotated", "norotate", "quadopt"), else kUnknown.
  static Layout Named(std::string_view name);
  // The layout whose seed file puts the seed at (x, y), else kUnknown.
  static Layout OfSeed(std::int64_t x, std::int64_t y);

  // "rotated", "norotate", "quadopt", or "unknown".
  const char* Name() const;
  // The generator option that builds it: "", "-norotate" or "-quadopt".
  const char* Option() const;
  bool QuadOpt() const { return kind_ == kQuadrant; }
  bool Rotate() const { return kind_ == kRotated; }

  // Where the seed file puts the seed tile SEED, and its seed line ("SEED -1
  // 0\n" rotated, "SEED 0 1\n" unrotated, "SEED 0 0\n" for the quadrant);
  // in a scaled layout, the site that stands for the plain seed's.
  std::int64_t SeedX() const;
  std::int64_t SeedY() const;
  std::string SeedLine() const;

  // Where the result of value n is read, in words: "the result for n at
  // (n, 0)"; empty for kUnknown. The words are the plain layout's.
  const char* ResultPlace() const;

 private:
  Kind kind_;
  std::int64_t scale_ = 1;
  std::int64_t offsetX_ = 0;
  std::int64_t offsetY_ = 0;
};

}  // namespace brickweave
