#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace brickweave {

// How a generated tile set lays out its assembly, and all that follows from
// it: the generator options that build it, whether its tiles are rotated,
// the seed line and seed position of its seed file, and where the result of
// each value is read. The construction phases take the two flags QuadOpt()
// and Rotate(); everything else asks the layout.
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
  // 0\n" rotated, "SEED 0 1\n" unrotated, "SEED 0 0\n" for the quadrant).
  std::int64_t SeedX() const;
  std::int64_t SeedY() const;
  std::string SeedLine() const;

  // Where the result of value n is read, in words: "the result for n at
  // (n, 0)"; empty for kUnknown.
  const char* ResultPlace() const;

 private:
  Kind kind_;
};

}  // namespace brickweave
