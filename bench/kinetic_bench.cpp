// The kinetic engine's speed: events per second on one core for each xgrow
// .tiles file named on the command line (after Google Benchmark's flags),
// at the file's own Gse, Gmc and fission; and trials on every core against
// one, for the scaling. bench/kinetic_peers.sh runs it beside xgrow and rgrow.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fstream>
#include <string>
#include <thread>

#include "kinetic/trials.h"
#include "kinetic/xgrow_system.h"

namespace {

using namespace brickweave;

constexpr std::uint64_t kEvents = 4'000'000;

// The CPU seconds of every thread of the process so far.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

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

// Trials of a million events each, `perThread` trials a thread of the
// largest count: events/s is the wall-clock figure; events/cpu-s is the
// same per CPU second of all threads, which stays where it is on one
// thread when the threads do not slow each other down (then what holds
// back the wall clock is cores that other work holds).
void Trials(benchmark::State& state, KineticSystem system, std::size_t perThread) {
  unsigned threads = static_cast<unsigned>(state.range(0));
  std::size_t trials = perThread * std::max(1u, std::thread::hardware_concurrency());
  std::uint64_t events = 0;
  double cpu = 0;
  for (auto _ : state) {
    KineticOptions options;
    options.untilEvents = kEvents / 4;
    const double before = ProcessCpuSeconds();
    std::vector<KineticResult> runs = RunKineticTrials(system, options, trials, threads, false);
    cpu += ProcessCpuSeconds() - before;
    for (const KineticResult& run : runs) events += run.events;
  }
  state.counters["events/s"] =
      benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
  state.counters["events/cpu-s"] = static_cast<double>(events) / std::max(cpu, 1e-9);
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
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    benchmark::RegisterBenchmark(("trials/" + name).c_str(), Trials, system, 2)
        ->Arg(1)
        ->Arg(cores)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    // Eight trials a thread: the last trials' wait for the slowest, which
    // two a thread measure as much as the speed, weighs a quarter as much.
    benchmark::RegisterBenchmark(("trials8/" + name).c_str(), Trials, system, 8)
        ->Arg(1)
        ->Arg(cores)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
