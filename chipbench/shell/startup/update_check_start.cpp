// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/startup/update_check_start.h"

#include <string>

#include "chipbench/link/identity.h"
#include "chipbench/shell/operations/operation_runner.h"
#include "chipbench/shell/startup/start_up.h"
#include "chipbench/update/update_check.h"

namespace chipbench {

void StartUpdateCheck(AppState& state, UiPort& ui, const std::string& updateUrl) {
  if (state.updateCheckStarted) return;
  // Set before the worker starts, so that a later search which finds a programmer again returns
  // above.
  state.updateCheckStarted = true;
  UpdateCheck check;
  check.url = updateUrl;
  // Decoded here and not on the worker, which then needs only its own copy of the result.
  check.installedFirmware = decodeIdentity(state.session.programmer.identReply).firmware;
  check.cancelled = &state.updateCancelled;
  check.showMessage = [&ui](std::string_view caption, std::string_view text, BoxKind box) {
    // The views are copied into strings, so the message does not depend on the check's buffers
    // while it waits.
    ShowFromWorker(ui, {std::string(caption), std::string(text), box, {}, {}});
  };
  state.updateCheck.start([check = std::move(check)] { RunUpdateCheck(check); });
}

void ConnectProgrammer(AppState& state, UiPort& ui, const std::string& updateUrl) {
  ConnectProgrammer(state, ui);
  if (!state.session.programmer.offline) StartUpdateCheck(state, ui, updateUrl);
}

}  // namespace chipbench
