// The construction phases, the tile writers and a whole run on synthetic
// machines of growing size. Every case reports tiles per second and bytes
// per second: for a build, the bytes its tiles take once written, so phases
// compare with the writers and with a plain copy of the output.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "construct/counter/counter_tiles.h"
#include "construct/simulation/instance_records.h"
#include "construct/simulation/marks.h"
#include "construct/simulation/simulation_tiles.h"
#include "construct/templates/template_tiles.h"
#include "construct/tile_set.h"
#include "driver/generation.h"
#include "machine/loader.h"
#include "synthetic_machine.h"
#include "tiles/tile.h"

namespace brickweave {
namespace {

// The tile set file writer drains its buffer in large pieces; a buffer
// cleared at the same size costs what the writer costs, without the disk.
constexpr std::size_t kDrainBytes = 1 << 20;

// The machine with `transitions` transitions over `symbols` symbols, loaded
// once per process.
const TuringMachine& Machine(std::int64_t transitions, std::int64_t symbols) {
  static std::map<std::pair<std::int64_t, std::int64_t>, TuringMachine> machines;
  auto [it, inserted] = machines.try_emplace({transitions, symbols});
  if (inserted) {
    std::istringstream in(SyntheticDefinition(static_cast<std::int32_t>(transitions / symbols),
                                              static_cast<std::int32_t>(symbols)));
    std::ostringstream console;
    it->second = ParseDefinition(console, in);
  }
  return it->second;
}

const TuringMachine& Machine(const benchmark::State& state) {
  return Machine(state.range(0), state.range(1));
}

// Writes every tile the way the tile set file does and returns the bytes.
std::uint64_t WriteAll(TileList& tiles, std::string& buffer) {
  std::uint64_t bytes = 0;
  for (Tile& tile : tiles) {
    tile.Write(buffer);
    buffer += '\n';
    if (buffer.size() >= kDrainBytes) {
      bytes += buffer.size();
      benchmark::DoNotOptimize(buffer.data());
      buffer.clear();
    }
  }
  bytes += buffer.size();
  buffer.clear();
  return bytes;
}

// The bytes that `tiles` take in the file, on a copy (writing fills in names).
std::uint64_t WrittenBytes(const TileList& tiles) {
  TileList copy = tiles;
  std::string buffer;
  return WriteAll(copy, buffer);
}

void Report(benchmark::State& state, std::size_t tiles, std::uint64_t bytes) {
  state.counters["tiles"] =
      benchmark::Counter(static_cast<double>(tiles), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["tileset"] = static_cast<double>(tiles);
}

void BM_TemplateTiles(benchmark::State& state) {
  const TuringMachine& machine = Machine(state);
  TileList templateTiles;
  for (auto _ : state) {
    templateTiles = TileList();
    BuildTemplateTiles(machine, templateTiles);
    benchmark::DoNotOptimize(templateTiles.data());
  }
  Report(state, templateTiles.size(), WrittenBytes(templateTiles));
}

void BM_SimulationTiles(benchmark::State& state) {
  const TuringMachine& machine = Machine(state);
  TileList templateTiles;
  BuildTemplateTiles(machine, templateTiles);
  TileList tileSet;
  for (auto _ : state) {
    tileSet = TileList();
    BuildSimulationTiles(machine, templateTiles, Layout::kRotated, tileSet);
    benchmark::DoNotOptimize(tileSet.data());
  }
  Report(state, tileSet.size(), WrittenBytes(tileSet));
}

// The same for every machine: the argument is quadOpt.
void BM_CounterAndOutputTiles(benchmark::State& state) {
  const bool quadOpt = state.range(0) != 0;
  TileList tileSet;
  TileList counterTiles;
  for (auto _ : state) {
    tileSet = TileList();
    counterTiles = TileList();
    BuildCounterAndOutputTiles(quadOpt ? Layout::kQuadrant : Layout::kRotated, tileSet,
                               counterTiles);
    benchmark::DoNotOptimize(tileSet.data());
  }
  Report(state, tileSet.size(), WrittenBytes(tileSet));
}

// Tile::Write over the finished tile set; each pass starts from tiles
// without their default names, as a run does.
void BM_WriteTileSet(benchmark::State& state) {
  const TileList finished = BuildTileSet(Machine(state), Layout::kRotated);
  TileList tileSet;
  std::string buffer;
  buffer.reserve(2 * kDrainBytes);
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    tileSet = finished;
    state.ResumeTiming();
    bytes = WriteAll(tileSet, buffer);
  }
  Report(state, tileSet.size(), bytes);
}

// The streaming writer's hot path: the eleven instance records of every
// template, written from the transitions into a piece of about a megabyte
// that is then dropped, as a run hands it to the file.
void BM_InstanceRecords(benchmark::State& state) {
  const TuringMachine& machine = Machine(state);
  const InstanceRecords records(machine, true);
  PieceText text;
  text.Reserve(2 * kDrainBytes);
  std::uint64_t bytes = 0;
  std::size_t templates = 0;
  for (auto _ : state) {
    bytes = 0;
    text.Clear();
    records.AppendSymbolRecords(text);
    templates = 2 * machine.tapeAlphabet.size();
    for (std::size_t i = 0; i < machine.transitions.size(); ++i) {
      records.AppendTransitionRecords(i, i + 1, text);
      templates += records.TemplatesOf(i);
      if (text.size() >= kDrainBytes) {
        bytes += text.size();
        benchmark::DoNotOptimize(text.View().data());
        text.Clear();
      }
    }
    bytes += text.size();
  }
  Report(state, counterMarks.size() * templates, bytes);
}

// A whole run in process: load, check, the phases and the tile set file,
// written into the temporary folder (the page cache, as a copy would).
void BM_RunGeneration(benchmark::State& state) {
  const char* folder = std::getenv("TMPDIR");
  const std::string base = std::string(folder != nullptr ? folder : "/tmp") +
                           "/construction_bench_" + std::to_string(::getpid());
  RunOptions options;
  options.definitionFile = base + ".tm";
  options.tileSetFile = base + ".txt";
  {
    std::ofstream definition(options.definitionFile);
    definition << SyntheticDefinition(static_cast<std::int32_t>(state.range(0) / state.range(1)),
                                      static_cast<std::int32_t>(state.range(1)));
  }
  std::ostringstream console;
  for (auto _ : state) {
    state.PauseTiming();
    std::remove(options.tileSetFile.c_str());
    console.str("");
    state.ResumeTiming();
    RunGeneration(console, options);
  }
  std::ifstream written(options.tileSetFile, std::ios::binary | std::ios::ate);
  const auto bytes = static_cast<std::uint64_t>(written.tellg());
  Report(state, BuildTileSet(Machine(state), Layout::kRotated).size(), bytes);
  std::remove(options.tileSetFile.c_str());
  std::remove(options.definitionFile.c_str());
}

// Transitions over symbols: 10 to 10,000 transitions over 2, 10 and 50
// symbols, and the 400 x 18 machine of the whole-process comparison. 10,000
// transitions over 50 symbols would hold 5.5 million tiles (some 3 GB) in
// memory and is left out.
void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"transitions", "symbols"});
  for (std::int64_t transitions : {10, 100, 1000, 10000}) b->Args({transitions, 2});
  for (std::int64_t transitions : {10, 100, 1000, 10000}) b->Args({transitions, 10});
  for (std::int64_t transitions : {100, 1000}) b->Args({transitions, 50});
  b->Args({7200, 18});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_TemplateTiles)->Apply(Sizes);
BENCHMARK(BM_SimulationTiles)->Apply(Sizes);
BENCHMARK(BM_CounterAndOutputTiles)
    ->ArgName("quadopt")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteTileSet)->Apply(Sizes);
BENCHMARK(BM_InstanceRecords)->Apply(Sizes);
BENCHMARK(BM_RunGeneration)->Apply(Sizes);

}  // namespace
}  // namespace brickweave

BENCHMARK_MAIN();
