// Where proofread blocks go wrong in the kinetic model: grows the trials of a
// -kinetic -proofread run as brickweave-sim does (same seeds, same stops),
// keeps each trial's final board and compares it block by block with the
// plain assembly that the blocks must reproduce at scale k. A block is wrong
// when a sub-tile in it that at least two bonds hold is not the plain tile's
// sub-tile at that place (a sub-tile that one bond holds is passing and is
// counted apart). An *origin* is a wrong block whose input blocks (the sides
// its design grows from) are all whole and right: the place where an error
// was locked in, rather than copied from upstream. Prints, over all trials:
// the origins by design, input sides, tile family and which sub-tiles of the
// block are wrong (by the input sides that sub-tile touches) and what stands
// there instead (another type's sub-tile, with the input glues it shares with
// the right one, or a generic one); and, walking upstream from every wrong
// reading, the origins that reached a result.
//   proofread_origins BRICKWEAVE-SIM-ARGUMENTS... [-origins-list N] [-origins-show T BX BY]
//                     [-origins-exposed]
// e.g. proofread_origins -tm examples/odd.tm -layout rotated -values 8 -kinetic -proofread 2
//        -gse 10 -gmc 19.5 -trials 20 -threads 4 -rng-seed 1
// -origins-list N also prints the first N origins one by one, and the
// origin of every wrong reading, with the types; -origins-show T BX BY the
// 3 x 3 blocks around block (BX, BY) of trial T, each sub-tile with the
// simulated time it attached (as the trial's last look saw it) and the bond
// strength that holds it on the final board. -origins-exposed grows no
// trial: it counts the sub-tiles of the transformed set that present a
// strength-2 glue on their block's edge from a place on an input side (with
// ORIGINS_EXPOSED_NAMES set in the environment, each with the glue's
// producers).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/sim_command_line.h"
#include "kinetic/kinetic_assembly.h"
#include "kinetic/readout.h"
#include "kinetic/trials.h"
#include "sim/kinetic_run.h"
#include "sim/machine_runs.h"
#include "sim/options.h"
#include "support/fatal.h"

namespace {

using namespace brickweave;

// Every event of the growths before the trials, left unsaid.
class QuietEvents final : public SimEvents {
 public:
  std::ostream& Warnings() override { return std::cerr; }
  std::ostream& Errors() override { return std::cerr; }
  void GrowthStarts(const TileSetJob&, const TileIndex&, Layout) override {}
  std::unique_ptr<ProgressLine> ProgressOf(const std::string&, std::uint64_t) override {
    return nullptr;
  }
  void GrowthEnds(const TileSetJob&, const TileIndex&, const Assembly&,
                  const GrowthReport&) override {}
  void KineticOwnFile(const std::string&, bool) override {}
  void KineticStarts(const std::string&, const KineticSystem&, std::uint64_t) override {}
  void KineticPointStarts(const std::string&, const KineticSystem&, bool) override {}
  void KineticPointEnds(const std::string&, const PointSummary&, bool, bool,
                        const std::vector<std::string>&) override {}
  void KineticSweepEnds(const std::vector<PointSummary>&) override {}
};

enum class BlockState { kEmpty, kRight, kPartial, kWrong, kPassing };

const char* kShapeNames[] = {"none", "seed", "corner", "strong", "opposite"};

std::string SidesOf(SideMask mask) {
  std::string text;
  for (const int side : {kNorth, kEast, kSouth, kWest}) {
    if ((mask >> side & 1) == 0) continue;
    if (!text.empty()) text += "+";
    text += kSideNames[side][0];
  }
  return text.empty() ? "-" : text;
}

// The first field of a plain tile's name, digits left out: its family.
std::string FamilyOf(const std::string& name) {
  std::string family;
  for (const char c : name.substr(0, name.find('|'))) {
    if (c < '0' || c > '9') family += c;
  }
  return family.empty() ? name : family;
}

// One trial's final board against the plain assembly.
class BlockReader {
 public:
  BlockReader(const Proofreading& proofread, const TileIndex& index, const Assembly& board)
      : p_(proofread), set_(proofread.set), index_(index), board_(board), k_(set_.variant.k) {}

  // The plain type at block (bx, by) of the reference, or -1 for none.
  std::int64_t PlainAt(std::int64_t bx, std::int64_t by) const {
    const std::uint32_t cell = p_.reference.At(bx, by);
    return cell == Assembly::kEmpty ? -1 : static_cast<std::int64_t>(cell) - 1;
  }

  // The bond strength that holds the sub-tile at (x, y) on the board now.
  std::int32_t Held(std::int64_t x, std::int64_t y) const {
    const GlueSides& sides = index_.Sides(board_.At(x, y) - 1);
    std::int32_t held = 0;
    for (int side = 0; side < 4; ++side) {
      const std::uint32_t next = board_.At(x + kStepX[side], y + kStepY[side]);
      if (next == Assembly::kEmpty || sides.glue[side] == kNoGlueId) continue;
      const GlueSides& theirs = index_.Sides(next - 1);
      if (theirs.glue[kOpposite[side]] != sides.glue[side]) continue;
      held += std::min(sides.strength[side], theirs.strength[kOpposite[side]]);
    }
    return held;
  }

  // Whether the sub-tile `cell` (board id + 1) at place (x, y) of block
  // (bx, by) is the reference type's.
  bool RightAt(std::int64_t bx, std::int64_t by, int x, int y, std::uint32_t cell) const {
    const std::int64_t plain = PlainAt(bx, by);
    if (plain < 0) return false;
    for (const auto* blocks : {&set_.blocks, &set_.seedBlocks}) {
      const std::vector<std::uint32_t>& ids = (*blocks)[static_cast<std::size_t>(plain)];
      if (!ids.empty() && ids[y * k_ + x] + 1 == cell) return true;
    }
    return false;
  }

  BlockState StateOf(std::int64_t bx, std::int64_t by, std::uint32_t* wrongMask = nullptr) const {
    int present = 0;
    bool settledWrong = false;
    bool passingWrong = false;
    std::uint32_t mask = 0;
    for (int y = 0; y < k_; ++y) {
      for (int x = 0; x < k_; ++x) {
        const std::int64_t sx = bx * k_ + x;
        const std::int64_t sy = by * k_ + y;
        const std::uint32_t cell = board_.At(sx, sy);
        if (cell == Assembly::kEmpty) continue;
        ++present;
        if (RightAt(bx, by, x, y, cell)) continue;
        if (Held(sx, sy) >= 2) {
          settledWrong = true;
          mask |= 1u << (y * k_ + x);
        } else {
          passingWrong = true;
        }
      }
    }
    if (wrongMask != nullptr) *wrongMask = mask;
    if (settledWrong) return BlockState::kWrong;
    if (passingWrong) return BlockState::kPassing;
    if (present == 0) return BlockState::kEmpty;
    return present == k_ * k_ ? BlockState::kRight : BlockState::kPartial;
  }

  // The input sides of the block at (bx, by): those of its type's design.
  SideMask InputsOf(std::int64_t bx, std::int64_t by) const {
    const std::int64_t plain = PlainAt(bx, by);
    return plain < 0 ? 0 : set_.inputs[static_cast<std::size_t>(plain)];
  }

  int K() const { return k_; }
  const Assembly& Board() const { return board_; }

 private:
  const Proofreading& p_;
  const ProofreadSet& set_;
  const TileIndex& index_;
  const Assembly& board_;
  int k_;
};

// What a wrong block is to its upstream: an origin (inputs whole and
// right), downstream of a wrong input, or entered with an input not whole.
enum class Cause { kOrigin, kDownstream, kEntered };

Cause CauseOf(const BlockReader& reader, std::int64_t bx, std::int64_t by) {
  const SideMask inputs = reader.InputsOf(bx, by);
  bool whole = true;
  for (int side = 0; side < 4; ++side) {
    if ((inputs >> side & 1) == 0) continue;
    const BlockState state = reader.StateOf(bx + kStepX[side], by + kStepY[side]);
    if (state == BlockState::kWrong) return Cause::kDownstream;
    whole = whole && state == BlockState::kRight;
  }
  return whole ? Cause::kOrigin : Cause::kEntered;
}

struct Tally {
  std::map<std::string, std::uint64_t> counts;
  void Add(const std::string& key) { ++counts[key]; }
  void Print(const char* title, std::uint64_t total) const {
    std::printf("\n%s\n", title);
    std::vector<std::pair<std::uint64_t, std::string>> rows;
    for (const auto& [key, count] : counts) rows.push_back({count, key});
    std::sort(rows.rbegin(), rows.rend());
    for (const auto& [count, key] : rows) {
      std::printf("  %6llu  %5.1f%%  %s\n", static_cast<unsigned long long>(count),
                  total > 0 ? 100.0 * static_cast<double>(count) / static_cast<double>(total) : 0.0,
                  key.c_str());
    }
  }
};

// The description of one origin block: its design, its type, and each
// wrong sub-tile by the input sides it touches and what stands there.
struct OriginText {
  std::string design;   // "corner S+W"
  std::string family;   // design and family
  std::string subTile;  // design and the wrong places
  std::string what;     // design, the wrong places and what stands there
  std::string line;     // all of it, with the block's place
};

OriginText Describe(const BlockReader& reader, const Proofreading& p, const TileIndex& index,
                    std::int64_t bx, std::int64_t by, std::uint32_t wrongMask, bool brief = true) {
  const ProofreadSet& set = p.set;
  const TileIndex& plainIndex = *p.plainIndex;
  const int k = reader.K();
  const auto plain = static_cast<std::uint32_t>(reader.PlainAt(bx, by));
  const bool seed = !set.seedBlocks[plain].empty() && set.blocks[plain].empty();
  const SideMask inputs = set.inputs[plain];
  OriginText text;
  text.design = std::string(seed ? "seed" : kShapeNames[static_cast<int>(set.shapes[plain])]) +
                " " + SidesOf(inputs);
  text.family = text.design + "  " + FamilyOf(plainIndex.TileAt(plain).name);
  std::string places;
  std::string what;
  for (int y = 0; y < k; ++y) {
    for (int x = 0; x < k; ++x) {
      if ((wrongMask >> (y * k + x) & 1) == 0) continue;
      SideMask touches = 0;
      if (x == 0) touches |= 1u << kWest;
      if (x == k - 1) touches |= 1u << kEast;
      if (y == 0) touches |= 1u << kSouth;
      if (y == k - 1) touches |= 1u << kNorth;
      const std::string place = "(" + std::to_string(x) + "," + std::to_string(y) + ") on input " +
                                SidesOf(touches & inputs);
      places += (places.empty() ? "" : "; ") + place;
      const std::uint32_t cell = reader.Board().At(bx * k + x, by * k + y) - 1;
      const SubTile& sub = set.subTiles[cell];
      std::string there;
      if (sub.plain == SubTile::kGeneric) {
        there = "generic";
        if (!brief) there += " '" + index.TileAt(cell).name + "'";
      } else {
        SideMask shares = 0;
        for (int side = 0; side < 4; ++side) {
          if ((inputs >> side & 1) != 0 &&
              plainIndex.Sides(sub.plain).glue[side] == plainIndex.Sides(plain).glue[side]) {
            shares |= 1u << side;
          }
        }
        there = "type sharing " + SidesOf(shares) +
                (sub.x == x && sub.y == y ? "" : ", its sub-tile of another place");
        if (!brief) there += " '" + plainIndex.TileAt(sub.plain).name + "'";
      }
      what += (what.empty() ? "" : "; ") + place + ": " + there;
    }
  }
  text.subTile = text.design + "  " + places;
  text.what = text.design + "  " + what;
  text.line = text.family + " '" + plainIndex.TileAt(plain).name + "' at block (" +
              std::to_string(bx) + ", " + std::to_string(by) + "): " + what;
  return text;
}

// The sub-tiles that present a strength-2 glue on their block's edge while
// touching one of its input sides: one of another type that shares that
// input glue, standing there by that one bond, would hold the sub-tile
// across at once. By design and the input sides touched.
void PrintExposed(const Proofreading& p, const TileIndex& index) {
  const ProofreadSet& set = p.set;
  const int k = set.variant.k;
  Tally exposedBy;
  std::uint64_t total = 0;
  for (std::uint32_t plain = 0; plain < set.blocks.size(); ++plain) {
    const std::vector<std::uint32_t>& ids = set.blocks[plain];
    if (ids.empty()) continue;
    const SideMask inputs = set.inputs[plain];
    for (int y = 0; y < k; ++y) {
      for (int x = 0; x < k; ++x) {
        SideMask touches = 0;
        if (x == 0) touches |= 1u << kWest;
        if (x == k - 1) touches |= 1u << kEast;
        if (y == 0) touches |= 1u << kSouth;
        if (y == k - 1) touches |= 1u << kNorth;
        const GlueSides& sides = index.Sides(ids[y * k + x]);
        for (int side = 0; side < 4; ++side) {
          if ((touches >> side & 1) == 0 || (inputs >> side & 1) != 0) continue;
          if (sides.glue[side] == kNoGlueId || sides.strength[side] < 2) continue;
          if ((touches & inputs) == 0) continue;
          ++total;
          exposedBy.Add(std::string(kShapeNames[static_cast<int>(set.shapes[plain])]) + " " +
                        SidesOf(inputs) + ", output " + SidesOf(1u << side) +
                        " from a sub-tile on input " + SidesOf(touches & inputs) + "  " +
                        FamilyOf(p.plainIndex->TileAt(plain).name));
          if (std::getenv("ORIGINS_EXPOSED_NAMES") != nullptr) {
            const GlueSides& plainSides = p.plainIndex->Sides(plain);
            std::printf("  %s (%d,%d) presents %s on %s; the glue's producers there:",
                        p.plainIndex->TileAt(plain).name.c_str(), x, y,
                        index.GlueLabel(sides.glue[side]).c_str(), kSideNames[side]);
            for (const std::uint32_t other : p.plainIndex->WithGlue(side, plainSides.glue[side])) {
              std::printf(" '%s' %s %s,", p.plainIndex->TileAt(other).name.c_str(),
                          kShapeNames[static_cast<int>(set.shapes[other])],
                          SidesOf(set.inputs[other]).c_str());
            }
            std::printf("\n");
          }
        }
      }
    }
  }
  std::printf("%llu strength-2 output sub-glues presented by a sub-tile on an input side\n",
              static_cast<unsigned long long>(total));
  exposedBy.Print("by design, output side, input touched and family", total);
}

int Main(int argc, char** argv) {
  std::vector<std::string> arguments;
  std::size_t listed = 0;
  long showTrial = -1;
  bool exposed = false;
  std::int64_t showX = 0;
  std::int64_t showY = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "-origins-exposed") {
      exposed = true;
      continue;
    }
    if (std::string(argv[i]) == "-origins-show" && i + 3 < argc) {
      showTrial = std::strtol(argv[i + 1], nullptr, 10);
      showX = std::strtoll(argv[i + 2], nullptr, 10);
      showY = std::strtoll(argv[i + 3], nullptr, 10);
      i += 3;
      continue;
    }
    if (std::string(argv[i]) == "-origins-list" && i + 1 < argc) {
      listed = std::strtoull(argv[++i], nullptr, 10);
      continue;
    }
    arguments.push_back(argv[i]);
  }
  const SimCommand command = ParseSimCommandLine(arguments);
  if (command.kind != SimCommand::Kind::kRun) {
    std::fprintf(stderr, "proofread_origins: %s\n", command.error.c_str());
    return 2;
  }
  const SimOptions& options = command.options;
  if (options.proofread.empty() || !options.kinetic) {
    std::fprintf(stderr, "proofread_origins: give -kinetic and -proofread\n");
    return 2;
  }
  KineticSettings settings;
  const std::string bad = ReadKineticSettings(options, settings);
  if (!bad.empty()) {
    std::fprintf(stderr, "proofread_origins: %s\n", bad.c_str());
    return 2;
  }
  QuietEvents events;
  std::ostringstream quiet;
  const MachineRuns machine = RunTheMachine(quiet, std::cerr, options);
  KineticRun run;
  KineticJobsOf(events, options, machine, run);
  for (KineticJob& job : run.jobs) {
    const Proofreading& p = *job.abstract->job->proofread;
    const TileIndex& index = *job.abstract->index;
    if (exposed) {
      PrintExposed(p, index);
      continue;
    }
    KineticSystem system = job.system;
    system.k = settings.k > 0 ? settings.k : 1e6;
    system.fission = settings.fission == 1;
    GmcSetting gmc = settings.gmc;
    if (gmc.values.empty()) gmc = {true, {1}};
    std::vector<double> gse = settings.gse;
    if (gse.empty()) gse.push_back(10);
    const KineticPoint point = SweepPoints(gse, gmc).front();
    system.gse = point.gse;
    system.gmc = point.gmc;
    // The trials' options as RunKineticPoint makes them, so that each trial
    // grows as it does in brickweave-sim -kinetic.
    KineticOptions common;
    common.untilEvents = options.untilEvents;
    common.untilTime = settings.untilTime;
    const double cells = static_cast<double>(system.size) * static_cast<double>(system.size);
    common.untilTiles = options.maxTilesGiven
                            ? options.maxTiles
                            : static_cast<std::uint64_t>(std::min(
                                  2.0 * static_cast<double>(job.abstractTiles), 0.75 * cells));
    common.rngSeed = options.rngSeed;
    common.trackPlacement = true;
    common.callbackEvery = kLookEvery;
    const double hold = ReadHoldTime(system);
    std::vector<std::vector<ValueReading>> readings(options.trials);
    // Each trial's attachment time of every cell's tile at its last look,
    // when that look stopped it: the order in which an error was locked in.
    std::vector<std::vector<double>> placedAt(options.trials);
    const std::vector<KineticResult> results = RunKineticTrials(
        system,
        [&](std::size_t trial) {
          KineticOptions own = common;
          std::vector<ValueReading>* mine = &readings[trial];
          std::vector<double>* when = &placedAt[trial];
          const std::int64_t size = system.size;
          own.stopWhen = [&job, hold, mine, when, size](const KineticView& view) {
            const bool done = LookAtResults(view, job.watch.sites, hold, *mine);
            if (done) {
              when->resize(static_cast<std::size_t>(size * size));
              for (std::int64_t r = 0; r < size; ++r) {
                for (std::int64_t c = 0; c < size; ++c) {
                  (*when)[static_cast<std::size_t>(r * size + c)] = view.PlacedAt(r, c);
                }
              }
            }
            return done;
          };
          return own;
        },
        options.trials, options.threads != 0 ? static_cast<unsigned>(options.threads) : 0, true);

    std::uint64_t origins = 0;
    std::uint64_t downstream = 0;
    std::uint64_t entered = 0;
    std::uint64_t passing = 0;
    std::uint64_t beyond = 0;
    std::uint64_t wrongReadings = 0;
    std::uint64_t readingOrigins = 0;
    std::uint64_t readingsEntered = 0;
    Tally byDesign;
    Tally byFate;
    Tally byFamily;
    Tally bySubTile;
    Tally byWhat;
    Tally readingByWhat;
    Tally readingByFamily;
    std::vector<std::string> lines;
    std::vector<std::string> readingLines;
    for (std::size_t t = 0; t < results.size(); ++t) {
      const KineticAssembly grown = KineticBoardAssembly(system, results[t], job.board);
      const BlockReader reader(p, index, grown.assembly);
      const int k = reader.K();
      if (static_cast<long>(t) == showTrial) {
        for (std::int64_t by = showY + 1; by >= showY - 1; --by) {
          for (std::int64_t bx = showX - 1; bx <= showX + 1; ++bx) {
            const std::int64_t plain = reader.PlainAt(bx, by);
            std::printf("block (%lld, %lld): %s, inputs %s\n", static_cast<long long>(bx),
                        static_cast<long long>(by),
                        plain < 0 ? "beyond" : p.plainIndex->TileAt(plain).name.c_str(),
                        SidesOf(reader.InputsOf(bx, by)).c_str());
            for (int y = k - 1; y >= 0; --y) {
              for (int x = 0; x < k; ++x) {
                const std::uint32_t cell = grown.assembly.At(bx * k + x, by * k + y);
                const std::int64_t row = job.board.originRow - (by * k + y);
                const std::int64_t column = bx * k + x + job.board.originColumn;
                const double at =
                    placedAt[t].empty()
                        ? -1
                        : placedAt[t][static_cast<std::size_t>(row * system.size + column)];
                std::printf(
                    "    (%d,%d) at %.0f %s%s held %d\n", x, y, at,
                    cell == Assembly::kEmpty ? "-" : index.TileAt(cell - 1).name.c_str(),
                    cell != Assembly::kEmpty && reader.RightAt(bx, by, x, y, cell) ? "" : " X",
                    cell == Assembly::kEmpty ? 0 : reader.Held(bx * k + x, by * k + y));
              }
            }
          }
        }
      }
      std::set<std::pair<std::int64_t, std::int64_t>> seen;
      grown.assembly.ForEachPlaced([&](std::int64_t x, std::int64_t y, std::uint32_t) {
        const std::int64_t bx = BlockOf(x, k);
        const std::int64_t by = BlockOf(y, k);
        if (!seen.insert({bx, by}).second) return;
        if (reader.PlainAt(bx, by) < 0) {
          ++beyond;
          return;
        }
        std::uint32_t mask = 0;
        const BlockState state = reader.StateOf(bx, by, &mask);
        if (state == BlockState::kPassing) ++passing;
        if (state != BlockState::kWrong) return;
        const Cause cause = CauseOf(reader, bx, by);
        if (cause == Cause::kDownstream) {
          ++downstream;
          return;
        }
        if (cause == Cause::kEntered) {
          ++entered;
          return;
        }
        ++origins;
        // Whether the error went on: a block of the plain assembly on an
        // output side that is wrong too; and whether the origin is whole, or still growing (at the
        // flake's edge) when the trial stopped.
        bool whole = true;
        for (int j = 0; j < k; ++j) {
          for (int i = 0; i < k; ++i) {
            whole = whole && grown.assembly.At(bx * k + i, by * k + j) != Assembly::kEmpty;
          }
        }
        bool spread = false;
        const SideMask inputs = reader.InputsOf(bx, by);
        for (int side = 0; side < 4; ++side) {
          if ((inputs >> side & 1) != 0) continue;
          const std::int64_t nx = bx + kStepX[side];
          const std::int64_t ny = by + kStepY[side];
          spread = spread ||
                   (reader.PlainAt(nx, ny) >= 0 && reader.StateOf(nx, ny) == BlockState::kWrong);
        }
        byFate.Add(std::string(whole ? "whole" : "unfinished") +
                   (spread ? ", a wrong block beside it on an output side"
                           : ", nothing wrong beside it on an output side"));
        const OriginText text = Describe(reader, p, index, bx, by, mask);
        byDesign.Add(text.design);
        byFamily.Add(text.family);
        bySubTile.Add(text.subTile);
        byWhat.Add(text.what);
        if (lines.size() < listed) {
          lines.push_back("trial " + std::to_string(t) + ": " +
                          Describe(reader, p, index, bx, by, mask, false).line);
        }
      });
      // Every wrong reading, walked upstream through wrong blocks to where
      // the error was locked in.
      readings[t].resize(job.watch.sites.size());
      for (std::size_t n = 0; n < job.watch.sites.size(); ++n) {
        const TileAnswer expected = job.watch.expected[n];
        if (OutcomeOf(readings[t][n], expected, job.watch.answerOfTile) != ValueOutcome::kWrong) {
          continue;
        }
        ++wrongReadings;
        const ResultSite& site = job.watch.sites[n];
        const std::int64_t x = site.column - job.board.originColumn;
        const std::int64_t y = job.board.originRow - site.row;
        std::int64_t bx = BlockOf(x, k);
        std::int64_t by = BlockOf(y, k);
        std::set<std::pair<std::int64_t, std::int64_t>> walked;
        bool found = false;
        while (walked.insert({bx, by}).second && reader.PlainAt(bx, by) >= 0) {
          std::uint32_t mask = 0;
          if (reader.StateOf(bx, by, &mask) != BlockState::kWrong) break;
          const Cause cause = CauseOf(reader, bx, by);
          if (cause == Cause::kOrigin) {
            const OriginText text = Describe(reader, p, index, bx, by, mask);
            readingByWhat.Add(text.what);
            readingByFamily.Add(text.family);
            if (listed > 0) {
              readingLines.push_back("reading " + std::to_string(n) + " of trial " +
                                     std::to_string(t) + ": " +
                                     Describe(reader, p, index, bx, by, mask, false).line);
            }
            found = true;
            break;
          }
          if (cause == Cause::kEntered) break;
          const SideMask inputs = reader.InputsOf(bx, by);
          for (int side = 0; side < 4; ++side) {
            if ((inputs >> side & 1) == 0) continue;
            if (reader.StateOf(bx + kStepX[side], by + kStepY[side]) == BlockState::kWrong) {
              bx += kStepX[side];
              by += kStepY[side];
              break;
            }
          }
        }
        readingOrigins += found ? 1 : 0;
        readingsEntered += found ? 0 : 1;
      }
    }
    std::printf(
        "%s: %zu trials at Gse %g, Gmc %g: %llu origins, %llu wrong blocks downstream of "
        "a wrong input, %llu wrong with an input not whole, %llu with a passing wrong "
        "sub-tile only, %llu blocks beyond the plain assembly\n",
        job.name.c_str(), results.size(), system.gse, system.gmc,
        static_cast<unsigned long long>(origins), static_cast<unsigned long long>(downstream),
        static_cast<unsigned long long>(entered), static_cast<unsigned long long>(passing),
        static_cast<unsigned long long>(beyond));
    std::printf(
        "%llu wrong readings: %llu traced to an origin, %llu to none (a wrong block with "
        "an input not whole, or not wrong where read)\n",
        static_cast<unsigned long long>(wrongReadings),
        static_cast<unsigned long long>(readingOrigins),
        static_cast<unsigned long long>(readingsEntered));
    byFate.Print("origins by whether they are whole and went on", origins);
    byDesign.Print("origins by design and input sides", origins);
    byFamily.Print("origins by design and tile family", origins);
    bySubTile.Print("origins by the wrong sub-tiles' places (x, y from the south-west)", origins);
    byWhat.Print("origins by what stands at the wrong places", origins);
    readingByFamily.Print("origins of wrong readings by design and tile family", readingOrigins);
    readingByWhat.Print("origins of wrong readings by what stands at the wrong places",
                        readingOrigins);
    if (!lines.empty()) std::printf("\n");
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    for (const std::string& line : readingLines) std::printf("%s\n", line.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const brickweave::Fatal& fault) {
    std::fwrite(fault.Message().data(), 1, fault.Message().size(), stderr);
    return 1;
  } catch (const std::exception& fault) {
    std::fprintf(stderr, "proofread_origins: %s\n", fault.what());
    return 1;
  }
}
