#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "grow/assembly.h"
#include "grow/growth.h"
#include "grow/tile_index.h"
#include "kinetic/ktam.h"
#include "kinetic/trial_summary.h"
#include "sim/options.h"
#include "sim/progress_line.h"
#include "tiles/layout.h"

namespace brickweave {

struct TileSetJob;

// What a run tells while it goes, before its data is whole: a long growth
// or a sweep of trials shows each step as it ends. The run itself prints
// nothing; the report (ConsoleReport, sim/run_report) turns each event into
// its lines. Warnings and the checks' messages are text already and go to
// the streams that Warnings() and Errors() name.
class SimEvents {
 public:
  virtual ~SimEvents() = default;

  virtual std::ostream& Warnings() = 0;
  virtual std::ostream& Errors() = 0;

  // A tile set indexed, about to grow from its seed; its results are read
  // where `layout` puts them (kUnknown: none are).
  virtual void GrowthStarts(const TileSetJob& job, const TileIndex& index, Layout layout) = 0;
  // The progress line of a growth of `values` results, or null when none
  // is shown. Destroyed as the growth ends, which erases it.
  virtual std::unique_ptr<ProgressLine> ProgressOf(const std::string& name,
                                                   std::uint64_t values) = 0;
  // The growth ended: its size, why it stopped and its conflicts.
  virtual void GrowthEnds(const TileSetJob& job, const TileIndex& index, const Assembly& assembly,
                          const GrowthReport& report) = 0;

  // The kinetic run of an xgrow or rgrow file on its own seed and
  // parameters (`rgrow`: an rgrow file as rgrow's kTAM reads it).
  virtual void KineticOwnFile(const std::string& name, bool rgrow) = 0;
  // A tile set's trials about to start: the board, k, fission and the
  // values whose result site is not known.
  virtual void KineticStarts(const std::string& name, const KineticSystem& system,
                             std::uint64_t unreadable) = 0;
  // One point of the sweep about to run; `readsResults` when a result site
  // is known.
  virtual void KineticPointStarts(const std::string& name, const KineticSystem& system,
                                  bool readsResults) = 0;
  // One point's trials done: their tables (not in a sweep) and the summary
  // line; `machine` holds the machine's run of each value as the table says
  // it.
  virtual void KineticPointEnds(const std::string& name, const PointSummary& point, bool sweep,
                                bool readsResults, const std::vector<std::string>& machine) = 0;
  // A sweep's points all done.
  virtual void KineticSweepEnds(const std::vector<PointSummary>& points) = 0;
};

}  // namespace brickweave
