#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "driver/sim_command_line.h"

namespace brickweave {

// What the progress line reads the time from: the steady clock, or a
// test's own clock.
using ProgressTime = std::chrono::steady_clock::time_point;
using ProgressClock = std::function<ProgressTime()>;

// A one-line display on a terminal that rewrites itself: "\r<name>: <placed>
// tiles placed, <found> of <values> values" and an erase to the line's end.
// It appears only once a growth has run for a second, is rewritten at most
// four times a second, and is erased when the line is destroyed, so that the
// next text starts on a clean line.
class ProgressLine {
 public:
  ProgressLine(std::ostream* out, std::string name, std::uint64_t values, ProgressClock now);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Update(std::uint64_t placed, std::uint64_t found);

 private:
  std::ostream* out_;
  std::string name_;
  std::uint64_t values_;
  ProgressClock now_;
  ProgressTime start_;
  ProgressTime last_{};
  bool shown_ = false;
};

// One brickweave-sim run: loads and lints the definition and runs its machine
// when -tm is given, reads the tile set and seed files or builds the tile set
// in each layout, grows every assembly, and prints the conflicts, the table
// of results and one summary line per tile set on `console`. The progress
// line goes to `progress` when it is not null, timed by `now`. Returns the
// exit status: 0 when every value agrees (without -tm: has a result) and no
// conflict was found, else 1. Throws Fatal on a file or definition error.
int RunSimulation(std::ostream& console, std::ostream* progress, const SimOptions& options,
                  const ProgressClock& now = std::chrono::steady_clock::now);

// The whole program on its arguments (the program name first): the report
// and error messages on `console`, usage errors on `errors`, the progress
// line on `errors` when `errorsIsTerminal`, timed by `now`. Returns the
// exit status.
int SimMain(const std::vector<std::string>& argv, std::ostream& console, std::ostream& errors,
            bool errorsIsTerminal, const ProgressClock& now = std::chrono::steady_clock::now);

}  // namespace brickweave
