// The construction phases against the writing of their output: building (and
// rotating) the tile set of a machine with 2,000 transitions must cost no
// more than writing its file, because the halting glues come from an index of
// the transitions, not from a walk over all of them per template.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "construct/templates/template_tiles.h"
#include "construct/tile_set.h"
#include "tiles/tile.h"
#include "tiles/tile_set_file.h"

namespace brickweave {
namespace {

// `states` states with `symbols` tape symbols each way: every state has one
// transition per symbol, to the next state, or to the accepting or rejecting
// state for the last symbols.
TuringMachine WideMachine(int states, int symbols) {
  TuringMachine machine;
  machine.tapeAlphabet = {"0", "1"};
  for (int a = 2; a < symbols; ++a) machine.tapeAlphabet.push_back("s" + std::to_string(a));
  machine.tapeAlphabet.push_back("_");
  machine.startState = "q0";
  machine.acceptingState = "qa";
  machine.rejectingState = "qr";
  for (int q = 0; q < states; ++q) {
    for (const std::string& read : machine.tapeAlphabet) {
      Transition t;
      t.from = "q" + std::to_string(q);
      t.read = read;
      t.to = read == "_" ? "qa" : read == "1" ? "qr" : "q" + std::to_string((q + 1) % states);
      t.write = read;
      t.dir = q % 2 == 0 ? kMoveRight : kMoveLeft;
      machine.transitions.push_back(t);
    }
  }
  return machine;
}

// `states` states with 10 symbols: 10 transitions and 120 template tiles per
// state; 200 states give 2,000 transitions.
const TuringMachine& Machine(int states) {
  static std::map<int, TuringMachine> machines;
  auto found = machines.find(states);
  if (found == machines.end()) found = machines.emplace(states, WideMachine(states, 10)).first;
  return found->second;
}

void BM_BuildTemplateTiles(benchmark::State& state) {
  const TuringMachine& machine = Machine(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TileList templateTiles;
    BuildTemplateTiles(machine, templateTiles);
    benchmark::DoNotOptimize(templateTiles.data());
  }
  state.SetComplexityN(static_cast<std::int64_t>(machine.transitions.size()));
}
BENCHMARK(BM_BuildTemplateTiles)
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The three phases and the rotation pass, as a run does them.
void BM_BuildTileSet(benchmark::State& state) {
  const TuringMachine& machine = Machine(static_cast<int>(state.range(0)));
  std::size_t tiles = 0;
  for (auto _ : state) {
    TileList tileSet = BuildTileSet(machine, Layout::kRotated);
    tiles = tileSet.size();
    benchmark::DoNotOptimize(tileSet.data());
  }
  state.counters["tiles"] = static_cast<double>(tiles);
  state.SetComplexityN(static_cast<std::int64_t>(machine.transitions.size()));
}
BENCHMARK(BM_BuildTileSet)
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_WriteTileSetFile(benchmark::State& state) {
  const TileList built = BuildTileSet(Machine(static_cast<int>(state.range(0))), Layout::kRotated);
  const std::string path = "/tmp/brickweave_benchmark_" + std::to_string(::getpid()) + ".txt";
  std::ostringstream console;
  for (auto _ : state) {
    state.PauseTiming();
    TileList tileSet = built;  // writing fills in the default names
    state.ResumeTiming();
    WriteTileSetFile(console, path, tileSet);
    state.PauseTiming();
    tileSet = TileList();
    console.str("");
    state.ResumeTiming();
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_WriteTileSetFile)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brickweave

BENCHMARK_MAIN();
