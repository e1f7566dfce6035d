// SPDX-License-Identifier: GPL-3.0-or-later
// Running a chip operation: the modal progress dialog, its worker threads, how each worker
// judges its outcome and the messages it shows.
#pragma once

#include <atomic>
#include <cstdint>

#include "chipbench/session/link_error.h"
#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

// What a worker reports when it has finished (after its message, if any, was closed). The
// numbers below 9 start the read-back pass of that kind.
enum class Done : std::uint8_t {
  StartVerify = 3,
  StartVerifyAfterProgram = 4,
  StartBlankCheck = 5,
  DoneOk = 9,
  DoneFailed = 10,
};

// The progress dialog's behaviour; its widgets are the port's.
class ProgressDialog {
 public:
  ProgressDialog(AppState& state, UiPort& ui) : state_(state), ui_(ui) {}

  // The dialog has opened: its label, and the first worker or pass.
  void opened();
  // A worker's completion, handled on the user-interface thread.
  void done(Done code);
  // The dialog may close: the last pass has ended. Until then nothing closes it.
  [[nodiscard]] bool finished() const { return finished_.load(); }

 private:
  void startRead();
  void startWorker(void (*body)(AppState&, UiPort&, ProgressDialog&));

  AppState& state_;
  UiPort& ui_;
  std::atomic<bool> finished_{false};
};

// Runs Read, Program, Verify, Blank check or Erase in the progress dialog and returns when the
// dialog has closed and its workers have ended. Read fills a new image, erased after a failure,
// which then becomes the buffer as one undo step, and shows the view anew.
void RunOperation(AppState& state, UiPort& ui, OperationKind kind);

// After an exchange that ended early the programmer may still be streaming, erasing or waiting
// for upload bytes: finds its line again in the progress dialog, so that the wait never holds
// the user-interface thread. False, after saying to unplug the programmer, when it cannot.
[[nodiscard]] bool LineReady(AppState& state, UiPort& ui);

// A failed exchange's message ("Incorrect communication" and its code, or the programmer
// silent or lost), from a worker.
void ShowCommError(UiPort& ui, LinkError error);

// A message box shown from a worker thread; returns when the user has closed it.
void ShowFromWorker(UiPort& ui, const Message& message);

}  // namespace chipbench
