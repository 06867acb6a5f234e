#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace brickweave {

// splitmix64: a stream of well mixed numbers from any start; what seeds the
// generator below, and what derives one stream per trial.
inline std::uint64_t SplitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// The layers of Marsaglia and Tsang's ziggurat for the exponential
// distribution: 256 strips of equal area under e^-x, x[0] the base strip's
// width as a rectangle (its tail beyond x[1] included), x[256] = 0, and f[i]
// = e^-x[i]. Built once; Random::Exponential reads it.
struct ExponentialLayers {
  std::array<double, 257> x{};
  std::array<double, 257> f{};
  static const ExponentialLayers& Get() {
    static const ExponentialLayers layers;
    return layers;
  }

 private:
  ExponentialLayers() {
    constexpr double kTailStart = 7.69711747013104972;
    constexpr double kArea = 0.0039496598225815571993;
    x[0] = kArea / std::exp(-kTailStart);
    x[1] = kTailStart;
    for (int i = 2; i < 256; ++i) x[i] = -std::log(kArea / x[i - 1] + std::exp(-x[i - 1]));
    x[256] = 0;
    for (int i = 0; i < 257; ++i) f[i] = std::exp(-x[i]);
  }
};

// xoshiro256** (Blackman and Vigna): fast, 2^256 - 1 long, good in every
// bit; its four words are seeded from splitmix64, as its authors advise.
class Random {
 public:
  explicit Random(std::uint64_t seed) {
    for (std::uint64_t& word : s_) word = SplitMix64(seed);
  }
  std::uint64_t Next() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
  }
  // Uniform in [0, 1), in steps of 2^-53.
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  // Exponential with mean 1, by the ziggurat: one number, a product and a
  // comparison in 98.9 % of the draws; the strip from the low 8 bits, the
  // place in it from the top 53, so that the two are independent.
  double Exponential(const ExponentialLayers& layers) {
    while (true) {
      const std::uint64_t bits = Next();
      const unsigned i = static_cast<unsigned>(bits & 0xFF);
      const double x = static_cast<double>(bits >> 11) * 0x1.0p-53 * layers.x[i];
      if (x < layers.x[i + 1]) [[likely]]
        return x;
      if (i == 0) return layers.x[1] - std::log(1.0 - Uniform());  // the tail, memoryless
      // The wedge between the strip's rectangle and the curve.
      const double y = layers.f[i] + (layers.f[i + 1] - layers.f[i]) * Uniform();
      if (y < std::exp(-x)) return x;
    }
  }

 private:
  static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t s_[4];
};

}  // namespace brickweave
