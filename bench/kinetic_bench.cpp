// The kinetic engine's speed: events per second on one core for each xgrow
// .tiles file named on the command line (after Google Benchmark's flags),
// at the file's own Gse, Gmc and fission; and trials on every core against
// one, for the scaling. bench/kinetic_peers.sh runs it beside xgrow and rgrow.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <thread>

#include "kinetic/trials.h"
#include "kinetic/xgrow_system.h"

namespace {

using namespace brickweave;

constexpr std::uint64_t kEvents = 4'000'000;

void GrowOne(benchmark::State& state, KineticSystem system) {
  std::uint64_t events = 0;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    KineticOptions options;
    options.untilEvents = kEvents;
    options.rngSeed = seed++;
    KineticResult run = GrowKinetic(system, options);
    events += run.events;
    benchmark::DoNotOptimize(run.tiles);
  }
  state.counters["events/s"] =
      benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
  state.counters["bytes/cell"] = KineticBytesPerCell(system.size, false);
}

void Trials(benchmark::State& state, KineticSystem system) {
  unsigned threads = static_cast<unsigned>(state.range(0));
  std::size_t trials = 2 * std::max(1u, std::thread::hardware_concurrency());
  std::uint64_t events = 0;
  for (auto _ : state) {
    KineticOptions options;
    options.untilEvents = kEvents / 4;
    std::vector<KineticResult> runs = RunKineticTrials(system, options, trials, threads, false);
    for (const KineticResult& run : runs) events += run.events;
  }
  state.counters["events/s"] =
      benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i]);
    if (!in) {
      std::fprintf(stderr, "kinetic_bench: cannot read %s\n", argv[i]);
      return 1;
    }
    KineticSystem system = ReadXgrowSystem(argv[i], in).system;
    std::string name = argv[i];
    name = name.substr(name.find_last_of('/') + 1);
    benchmark::RegisterBenchmark(("grow/" + name).c_str(), GrowOne, system)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("trials/" + name).c_str(), Trials, system)
        ->Arg(1)
        ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
