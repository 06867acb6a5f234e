#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace brickweave {

// What the progress line reads the time from: the steady clock, or a
// test's own clock.
using ProgressTime = std::chrono::steady_clock::time_point;
using ProgressClock = std::function<ProgressTime()>;

// A one-line display on a terminal that rewrites itself: "\r<name>: <placed>
// tiles placed, <found> of <values> values, <rate> tiles/s, <seconds> s" and
// an erase to the line's end. It appears only once a growth has run for a
// second, is rewritten at most four times a second, and is erased when the
// line is destroyed, so that the next text starts on a clean line.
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

}  // namespace brickweave
