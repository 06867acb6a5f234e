/*
 * Draws a progress line at a limited rate: the constructor takes the start time, Update redraws
 * once both waits are over, and the destructor erases what was drawn.
 */
#include "sim/progress_line.h"

#include "support/text_table.h"

namespace brickweave {
namespace {

// The progress line appears once a growth has run this long.
constexpr std::chrono::milliseconds kProgressDelay{1000};
constexpr std::chrono::milliseconds kProgressInterval{250};

}  // namespace

ProgressLine::ProgressLine(std::ostream* out, std::string name, std::uint64_t values,
                           ProgressClock now)
    : out_(out), name_(std::move(name)), values_(values), now_(std::move(now)), start_(now_()) {}

ProgressLine::~ProgressLine() {
  // A growth too short to show a line gets no escape codes in its output.
  if (shown_) *out_ << "\r\x1b[K" << std::flush;
}

void ProgressLine::Update(std::uint64_t placed, std::uint64_t found) {
  const ProgressTime now = now_();
  // last_ moves only when a line is drawn, so skipped calls do not put off the next one.
  if (now - start_ < kProgressDelay || now - last_ < kProgressInterval) return;
  last_ = now;
  shown_ = true;
  // At least 1000 here, since the delay has passed, so the rate below never divides by zero.
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count();
  *out_ << "\r" << name_ << ": " << WithThousands(placed) << " tiles placed";
  if (values_ > 0) {
    *out_ << ", " << WithThousands(found) << " of " << WithThousands(values_) << " values";
  }
  *out_ << ", " << WithThousands(placed * 1000 / static_cast<std::uint64_t>(elapsed))
        << " tiles/s, " << elapsed / 1000 << " s\x1b[K" << std::flush;
}

}  // namespace brickweave
