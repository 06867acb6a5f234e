/*
 * Maps a parsed rgrow file onto the engine's KineticSystem, or refuses it with the line of the
 * setting at fault. ToRgrowSystem first settles the model, since an abstract one needs no mapping,
 * then has the board, seed and fission checked, and only then fills in rates, positions, glues and
 * tiles. The later steps rely on those checks: the position code reads the first seed without
 * testing for it. What is merely ignored becomes a warning instead of a refusal.
 */
#include "kinetic/rgrow_system.h"

#include <cmath>
#include <set>
#include <stdexcept>

#include "support/fatal.h"

namespace brickweave {
namespace {

// A setting's value as a refusal quotes it.
constexpr std::size_t kMostQuoted = 40;

// Never returns, so code after a call may take the refused case as ruled out.
[[noreturn]] void Refuse(const std::string& name, std::size_t line, const std::string& what) {
  throw std::invalid_argument(name + ":" + std::to_string(line) + ": " + what + "\n");
}

// Whether the file's model is rgrow's aTAM; its old kTAM and unknown
// models refused.
bool AbstractModel(const std::string& name, const RgrowKineticFile& file) {
  // rgrow's names of its models, as its reader takes them.
  static const std::set<std::string> kKinetic = {"KTAM", "kTAM", "ktam"};
  static const std::set<std::string> kAbstract = {"ATAM", "aTAM", "atam"};
  static const std::set<std::string> kOld = {"OldKTAM", "OldkTAM", "oldktam"};
  // A file without a model key is taken as kinetic, the same result as for a name in kKinetic.
  if (file.model.given) {
    if (kAbstract.count(file.model.text) != 0) {
      return true;
    }
    if (kOld.count(file.model.text) != 0) {
      Refuse(name, file.model.line,
             "model " + QuotedInput(file.model.text, kMostQuoted) +
                 " is rgrow's old kinetic model, with its own rates and dimer chunks; only "
                 "its kTAM is grown here");
    }
    if (kKinetic.count(file.model.text) == 0) {
      Refuse(name, file.model.line,
             "model " + QuotedInput(file.model.text, kMostQuoted) +
                 " is none of rgrow's: kTAM, aTAM or oldkTAM");
    }
  }
  return false;
}

// A board, seed and tiles that the engine cannot grow refused: a canvas
// whose edges wrap, a board not square, double tiles, not one seed.
void RefuseBoard(const std::string& name, const RgrowKineticFile& file) {
  // A file that gives no canvas_type passes as square; the names are matched exactly, in these two
  // spellings only.
  if (file.canvasType.given) {
    static const std::set<std::string> kSquare = {"Square", "square"};
    if (kSquare.count(file.canvasType.text) == 0) {
      Refuse(name, file.canvasType.line,
             "canvas_type " + QuotedInput(file.canvasType.text, kMostQuoted) +
                 " is not grown in the kinetic model: its board's edges wrap around, and the "
                 "engine's board is a square with edges");
    }
  }
  if (file.rows != file.columns) {
    Refuse(name, file.size.line,
           "the board of " + std::to_string(file.rows) + " x " + std::to_string(file.columns) +
               " cells is not square, and the kinetic model's board is");
  }
  if (file.doubleTiles > 0) {
    Refuse(name, file.doubleLine,
           "double tiles are not grown in the kinetic model (" + std::to_string(file.doubleTiles) +
               (file.doubleTiles == 1 ? " pair)" : " pairs)"));
  }
  // Together with the next check this leaves exactly one seed, which ToRgrowSystem needs when it
  // reads seeds[0].
  if (file.seeds.empty()) {
    Refuse(name, file.seedLine,
           "no seed: rgrow's kinetic model grows from the file's seed, and it has none");
  }
  if (file.seeds.size() > 1) {
    Refuse(name, file.seedLine,
           "the seed has " + std::to_string(file.seeds.size()) +
               " tiles, and the kinetic model grows from one");
  }
}

// The file's fission setting, when given, as the engine's: the part with
// the seed kept (on) or a split refused (off); any other refused.
void ReadFission(const std::string& name, const RgrowKineticFile& file, bool& fission) {
  // Without the key `fission` is left untouched, so the default in KineticSystem stands.
  if (file.fission.given) {
    static const std::set<std::string> kOff = {"off", "no-fission", "NoFission"};
    static const std::set<std::string> kOn = {"on", "keep-seeded", "KeepSeeded"};
    static const std::set<std::string> kOther = {"just-detach",  "surface",     "JustDetach",
                                                 "keep-largest", "KeepLargest", "keep-weighted",
                                                 "KeepWeighted"};
    // Tested before the check for unknown names, so that a mode rgrow does have is refused as not
    // grown here, not as a misspelling.
    if (kOther.count(file.fission.text) != 0) {
      Refuse(name, file.fission.line,
             "fission " + QuotedInput(file.fission.text, kMostQuoted) +
                 " is not grown in the kinetic model, which keeps the part with the seed (on, "
                 "keep-seeded) or refuses a split (off, no-fission)");
    }
    if (kOff.count(file.fission.text) == 0 && kOn.count(file.fission.text) == 0) {
      Refuse(name, file.fission.line,
             "fission " + QuotedInput(file.fission.text, kMostQuoted) +
                 " is none of rgrow's: no-fission, just-detach, keep-seeded, keep-largest or "
                 "keep-weighted");
    }
    // Only names in kOff or kOn come this far, so one lookup tells them apart.
    fission = kOn.count(file.fission.text) != 0;
  }
}

}  // namespace

RgrowSystem ToRgrowSystem(const std::string& name, const RgrowKineticFile& file) {
  RgrowSystem out;
  // Copied before the abstract model returns, so that the reader's warnings reach the caller in
  // that case too.
  out.warnings = file.warnings;
  // Comes before the other checks: an aTAM file with a fission mode the engine lacks is still
  // accepted, with `system` left at its defaults.
  if (AbstractModel(name, file)) {
    out.abstract = true;
    return out;
  }
  RefuseBoard(name, file);
  ReadFission(name, file, out.system.fission);
  if (file.chunkHandling.given && file.chunkHandling.text != "none" &&
      file.chunkHandling.text != "None") {
    Refuse(name, file.chunkHandling.line,
           "chunk_handling " + QuotedInput(file.chunkHandling.text, kMostQuoted) +
               " (dimers that leave together) is not grown in the kinetic model");
  }
  // The value itself is not used: with kf 1e5 and no alpha, k is still 1e6.
  if (file.kf.given) {
    out.warnings.push_back("Warning:  " + name + ":" + std::to_string(file.kf.line) +
                           ": kf is not read by rgrow's kinetic model, whose rate constant is "
                           "10^6 /M/s; give -k for another\n");
  }
  KineticSystem& system = out.system;
  system.gse = file.gse.given ? file.gse.number : kRgrowDefaultGse;
  system.gmc = file.gmc.given ? file.gmc.number : kRgrowDefaultGmc;
  // A missing alpha counts as 0 and leaves k at 10^6; an alpha of -1.5 gives about 223,130.
  system.k = kRgrowKf * std::exp(file.alpha.given ? file.alpha.number : 0.0);
  // An alpha of 1000 overflows to infinity and one of -1000 underflows to 0; both end here.
  // Without alpha k is 10^6 and passes, so the line quoted belongs to a setting the file gave.
  if (!std::isfinite(system.k) || system.k <= 0) {
    Refuse(name, file.alpha.line,
           "alpha " + std::to_string(file.alpha.number) +
               " puts the rate constant 10^6 * e^alpha out of range");
  }
  // The border lies on both sides, so it is taken twice from the size but once from each seed
  // position: 40 rows with the seed at (5, 7) become a board of 36 with the seed at (3, 5).
  constexpr std::int64_t kBorder = 2;
  system.size = file.rows - 2 * kBorder;
  system.seedRow = file.seeds[0].row - kBorder;
  system.seedColumn = file.seeds[0].column - kBorder;
  // The file's tiles count from 0, while 0 on the board means an empty cell, so the first tile
  // becomes number 1.
  system.seedTile = static_cast<std::uint32_t>(file.seeds[0].tile + 1);
  system.strengths = file.strengths;
  // joinStrengths runs parallel to the joins, and stoichiometries below to the tiles; each must
  // have an entry for every index used here.
  for (std::size_t j = 0; j < file.set.joins.size(); ++j) {
    const GlueJoin& join = file.set.joins[j];
    system.joins.push_back({join.a, join.b, file.joinStrengths[j]});
  }
  // The order of the tiles must be kept, because seedTile is a position in this list plus one.
  for (std::size_t i = 0; i < file.set.tiles.size(); ++i) {
    system.tiles.push_back({file.set.tiles[i].edges, file.stoichiometries[i]});
  }
  return out;
}

}  // namespace brickweave
