// SPDX-License-Identifier: GPL-3.0-or-later
// Which of the Edit menu's newer commands are available now, and the kept-reads switch's check
// mark.
#pragma once

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

void UpdateEditCommands(const AppState& state, UiPort& ui);

}  // namespace chipbench
