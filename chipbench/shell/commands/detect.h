// SPDX-License-Identifier: GPL-3.0-or-later
// Detect: the JEDEC identification, then the short one, looked up in the catalogue.
#pragma once

#include "chipbench/shell/operations/operation_runner.h"
#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

// The Detect command: refuses at 5 V, clears the selection and starts the first step, which
// runs on a worker while the window stays usable.
void DetectCommand(AppState& state, UiPort& ui);

// A Detect step's completion, on the user-interface thread.
void OnDetectDone(AppState& state, UiPort& ui, Done code);

}  // namespace chipbench
