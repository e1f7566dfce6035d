#include "chipbench/shell/operations/progress_relay.h"

#include <tuple>

namespace chipbench {

void ProgressRelay::progressBegin(std::uint32_t n) {
  range_ = n;
  position_ = 0;
  shownStep_ = 0;
  std::ignore = ui_.runOnUiThread([this, n] {
    ui_.setProgressRange(n);
    ui_.setProgressPosition(0);
  });
}

void ProgressRelay::progressStep() {
  progressSet(position_ + 1);
}

void ProgressRelay::progressSet(std::uint32_t position) {
  position_ = position;
  show();
}

void ProgressRelay::show() {
  const std::uint64_t step =
      range_ == 0 ? kShownSteps : std::uint64_t{position_} * kShownSteps / range_;
  if (step == shownStep_ && position_ < range_) return;
  shownStep_ = static_cast<std::uint32_t>(step);
  const std::uint32_t position = position_;
  std::ignore = ui_.runOnUiThread([this, position] { ui_.setProgressPosition(position); });
}

}  // namespace chipbench
