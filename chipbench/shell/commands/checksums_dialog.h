// SPDX-License-Identifier: GPL-3.0-or-later
// The Checksums dialog's behaviour: CRC-16, CRC-32, MD5, SHA-1 and SHA-256 of the buffer,
// computed on a worker while the dialog shows a placeholder, each copied on request.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

inline constexpr std::size_t kChecksumRows = 5;

struct ChecksumsDialogTexts {
  std::string caption;
  std::string subject;  // what was summed: the buffer, its chip and size
  std::array<std::string, kChecksumRows> labels;
  std::string copy;
  std::string close;
};

class ChecksumsDialog {
 public:
  // The buffer as the hex view shows it: the chip's size, erased past what the image holds.
  ChecksumsDialog(AppState& state, UiPort& ui);
  // Stops the worker at its next piece and returns once it no longer reads the buffer.
  ~ChecksumsDialog();
  ChecksumsDialog(const ChecksumsDialog&) = delete;
  ChecksumsDialog& operator=(const ChecksumsDialog&) = delete;

  // In the language current when the dialog opens.
  [[nodiscard]] ChecksumsDialogTexts texts() const;

  // Starts the worker; `ended` runs on the user-interface thread once it has ended, with the
  // values in or stopped by close(), and must stay callable while the dialog lives.
  void start(std::function<void()> ended);
  // Until the worker has ended, a placeholder in every row; then the values as lower-case hex,
  // or words saying that they cannot be computed.
  [[nodiscard]] std::array<std::string, kChecksumRows> values() const;
  [[nodiscard]] bool computed() const;

  // The dialog is to close: the worker stops at its next piece. True when it may close now;
  // otherwise it closes when `ended` runs, a piece later, so that the worker has handed over
  // before the window goes on.
  [[nodiscard]] bool close();

  // Copy on a row: its value to the clipboard, once computed.
  void copy(std::size_t row);

 private:
  struct Work;
  // A piece at a time, so that a close waits for one piece at most; hands the end over to the
  // user-interface thread.
  static void Compute(const std::shared_ptr<Work>& work, UiPort& ui,
                      std::span<const std::uint8_t> bytes, std::size_t erased);

  AppState& state_;
  UiPort& ui_;
  std::shared_ptr<Work> work_;
};

// File > Checksums...
void ChecksumsCommand(AppState& state, UiPort& ui);

}  // namespace chipbench
