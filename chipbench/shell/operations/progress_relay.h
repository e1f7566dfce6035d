// The progress of a chip operation, reported on its worker thread and shown by the progress
// dialog on the user-interface thread. Each hand-over waits for the screen, so only changes
// the bar can show are handed over.
#pragma once

#include <cstdint>

#include "chipbench/link/progress_sink.h"
#include "chipbench/shell/port/ui_port.h"

namespace chipbench {

class ProgressRelay final : public ProgressSink {
 public:
  explicit ProgressRelay(UiPort& ui) : ui_(ui) {}

  void progressBegin(std::uint32_t n) override;
  void progressStep() override;
  void progressSet(std::uint32_t position) override;

 private:
  // The bar has at most this many distinct positions worth drawing.
  static constexpr std::uint32_t kShownSteps = 512;

  void show();

  UiPort& ui_;
  std::uint32_t range_ = 0;
  std::uint32_t position_ = 0;
  std::uint32_t shownStep_ = 0;
};

}  // namespace chipbench
