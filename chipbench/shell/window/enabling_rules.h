// SPDX-License-Identifier: GPL-3.0-or-later
// Which commands and controls are available: by whether a chip is selected and whether the
// program runs offline.
#pragma once

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

// `chipSelected`: a family other than "Unknown" is selected.
void ApplyEnablingRules(AppState& state, UiPort& ui, bool chipSelected);

}  // namespace chipbench
