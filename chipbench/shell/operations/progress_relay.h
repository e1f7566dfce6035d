// SPDX-License-Identifier: GPL-3.0-or-later
// The progress of a chip operation, reported on its worker thread and shown by the progress
// dialog on the user-interface thread. Each hand-over waits for the screen, so only changes
// the bar can show are handed over.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "chipbench/link/progress_sink.h"
#include "chipbench/shell/port/ui_port.h"

namespace chipbench {

// "42% · 3,4 MiB of 8 MiB · 1:05 left" in the current language; without the time while
// there is none to tell.
[[nodiscard]] std::string ProgressFiguresText(std::uint64_t done, std::uint64_t total,
                                              std::optional<std::chrono::seconds> left);

class ProgressRelay final : public ProgressSink {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // `bytes`: the operation's size, which its steps, however many the link counts, stand for.
  ProgressRelay(UiPort& ui, std::uint64_t bytes, Clock clock = std::chrono::steady_clock::now)
      : ui_(ui), bytes_(bytes), clock_(std::move(clock)) {}

  void progressBegin(std::uint32_t n) override;
  void progressStep() override;
  void progressSet(std::uint32_t position) override;

 private:
  // The bar has at most this many distinct positions worth drawing.
  static constexpr std::uint32_t kShownSteps = 512;

  void show();
  [[nodiscard]] std::string figures() const;

  UiPort& ui_;
  std::uint64_t bytes_;
  Clock clock_;
  std::chrono::steady_clock::time_point began_;
  std::uint32_t range_ = 0;
  std::uint32_t position_ = 0;
  std::uint32_t shownStep_ = 0;
};

}  // namespace chipbench
