// Growth of the bundled examples' tile sets from their seeds, on one core:
// tile attachments per second and the bytes the assembly's grid holds per
// placed tile. The tile set is built and indexed once,
// outside the timing; each iteration grows a fresh assembly until every
// value has its result.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "assembly/growth.h"
#include "driver/generation.h"

namespace brickweave {
namespace {

struct LayoutChoice {
  bool quadOpt;
  bool rotate;
  std::int64_t seedX;  // where the seed file puts the seed tile
  std::int64_t seedY;
};
constexpr LayoutChoice kRotated{false, true, -1, 0};
constexpr LayoutChoice kNoRotate{false, false, 0, 1};
constexpr LayoutChoice kQuadOpt{true, false, 0, 0};

void BM_Grow(benchmark::State& state, const char* example, LayoutChoice layout) {
  std::ostringstream console;
  const TuringMachine machine =
      LoadCheckedDefinition(console, std::string(BRICKWEAVE_EXAMPLES_DIR "/") + example);
  const TileIndex index(BuildTileSet(machine, layout.quadOpt, layout.rotate));
  std::uint32_t seed = 0;
  if (!index.Find("SEED", seed)) {
    state.SkipWithError("no SEED tile");
    return;
  }
  const auto values = static_cast<std::uint64_t>(state.range(0));
  GrowthOptions options;
  options.maxTiles = 1'000'000'000;
  std::uint64_t placed = 0;
  std::uint64_t storedBytes = 0;
  for (auto _ : state) {
    Assembly assembly;
    ResultWatch watch(LayoutOfSeed(layout.seedX, layout.seedY), layout.seedX, layout.seedY, values,
                      index);
    const GrowthReport report =
        Grow(index, seed, layout.seedX, layout.seedY, options, assembly, watch);
    if (report.stop != GrowthStop::kResultsComplete) {
      state.SkipWithError("the growth stopped before every value had its result");
      return;
    }
    placed = assembly.Placed();
    storedBytes = assembly.StoredBytes();
  }
  state.counters["attachments"] = benchmark::Counter(static_cast<double>(placed),
                                                     benchmark::Counter::kIsIterationInvariantRate);
  state.counters["placed"] = static_cast<double>(placed);
  state.counters["bytes_per_tile"] = static_cast<double>(storedBytes) / static_cast<double>(placed);
}

// The assembly of n values is about n^3 / 3 tiles (each value widens the tape
// by a column and the head crosses it), so 2^10 values are 300 million tiles
// and some 4 GB: every example at 2^8 values, odd.tm also at 2^10.
void Small(benchmark::internal::Benchmark* b) {
  b->ArgName("values")->Arg(1 << 8)->Unit(benchmark::kMillisecond);
}
void Large(benchmark::internal::Benchmark* b) {
  b->ArgName("values")->Arg(1 << 10)->Iterations(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_Grow, odd, "odd.tm", kRotated)->Apply(Small);
BENCHMARK_CAPTURE(BM_Grow, odd_norotate, "odd.tm", kNoRotate)->Apply(Small);
BENCHMARK_CAPTURE(BM_Grow, odd_quadopt, "odd.tm", kQuadOpt)->Apply(Small);
BENCHMARK_CAPTURE(BM_Grow, even_ones, "even_ones.tm", kRotated)->Apply(Small);
BENCHMARK_CAPTURE(BM_Grow, multiples_of_three, "multiples_of_three.tm", kRotated)->Apply(Small);
BENCHMARK_CAPTURE(BM_Grow, powers_of_two, "powers_of_two.tm", kRotated)->Apply(Small);
BENCHMARK_CAPTURE(BM_Grow, palindromes, "palindromes.tm", kRotated)->Apply(Small);
BENCHMARK_CAPTURE(BM_Grow, odd, "odd.tm", kRotated)->Apply(Large);

}  // namespace
}  // namespace brickweave

BENCHMARK_MAIN();
