// SPDX-License-Identifier: GPL-3.0-or-later
// Starting the update check once a programmer was accepted.
#pragma once

#include <string>

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

// Runs once a run, on a thread of its own, however often a programmer is found; its message
// waits for the user-interface thread.
void StartUpdateCheck(AppState& state, UiPort& ui, const std::string& updateUrl);

}  // namespace chipbench
