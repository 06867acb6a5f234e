// Growth of the bundled examples' tile sets from their seeds, on one core:
// tile attachments per second and the bytes the assembly's grid holds per
// placed tile. The tile set is built and indexed once,
// outside the timing; each iteration grows a fresh assembly until every
// value has its result.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "construct/tile_set.h"
#include "grow/growth.h"
#include "machine/checks.h"

namespace brickweave {
namespace {

// Threads (the second argument, when given) grow every level from the
// first on, without weighing themselves against one thread: the figures
// show what growth by levels costs and gains on this machine.
void BM_Grow(benchmark::State& state, const char* example, Layout layout) {
  std::ostringstream console;
  const TuringMachine machine =
      LoadCheckedDefinition(console, std::string(BRICKWEAVE_EXAMPLES_DIR "/") + example);
  const TileIndex index(BuildTileSet(machine, layout));
  std::uint32_t seed = 0;
  if (!index.Find("SEED", seed)) {
    state.SkipWithError("no SEED tile");
    return;
  }
  const auto values = static_cast<std::uint64_t>(state.range(0));
  GrowthOptions options;
  options.maxTiles = 1'000'000'000;
  if (state.range(1) > 0) {
    options.threads = static_cast<unsigned>(state.range(1));
    options.threadsFrom = 0;
  }
  std::uint64_t placed = 0;
  std::uint64_t storedBytes = 0;
  for (auto _ : state) {
    Assembly assembly;
    ResultWatch watch(layout, layout.SeedX(), layout.SeedY(), values, index);
    const GrowthReport report =
        Grow(index, seed, layout.SeedX(), layout.SeedY(), options, assembly, watch);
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

// The assembly of n values holds about n^3 / 3 tiles (each value widens the
// tape by a column and the head crosses it); 2^7 values keep every case
// within seconds. bench/growth.sh grows 2^10 values with brickweave-sim.
void Values(benchmark::internal::Benchmark* b) {
  b->ArgNames({"values", "threads"})->Args({1 << 7, 0})->Unit(benchmark::kMillisecond);
}
// odd.tm at 2^8 values (14 million tiles) by levels on 1, 2, 4, 8 and 15
// threads.
void Threads(benchmark::internal::Benchmark* b) {
  b->ArgNames({"values", "threads"})->Unit(benchmark::kMillisecond)->UseRealTime();
  for (const int threads : {1, 2, 4, 8, 15}) b->Args({1 << 8, threads});
}

BENCHMARK_CAPTURE(BM_Grow, odd, "odd.tm", Layout::kRotated)->Apply(Values);
BENCHMARK_CAPTURE(BM_Grow, odd_norotate, "odd.tm", Layout::kUnrotated)->Apply(Values);
BENCHMARK_CAPTURE(BM_Grow, odd_quadopt, "odd.tm", Layout::kQuadrant)->Apply(Values);
BENCHMARK_CAPTURE(BM_Grow, even_ones, "even_ones.tm", Layout::kRotated)->Apply(Values);
BENCHMARK_CAPTURE(BM_Grow, multiples_of_three, "multiples_of_three.tm", Layout::kRotated)
    ->Apply(Values);
BENCHMARK_CAPTURE(BM_Grow, powers_of_two, "powers_of_two.tm", Layout::kRotated)->Apply(Values);
BENCHMARK_CAPTURE(BM_Grow, palindromes, "palindromes.tm", Layout::kRotated)->Apply(Values);
BENCHMARK_CAPTURE(BM_Grow, odd_levels, "odd.tm", Layout::kRotated)->Apply(Threads);

}  // namespace
}  // namespace brickweave

BENCHMARK_MAIN();
