// SPDX-License-Identifier: GPL-3.0-or-later
// What the window shows of the programmer being there or not, and letting go of one that was
// pulled out.
#pragma once

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

// Offline: the DEMO title and the offline restrictions; online: the plain title. The enabling
// rules follow the family selected now.
void ShowProgrammerPresence(AppState& state, UiPort& ui);

// After a device call failed: when the programmer's device is no longer on the bus, its handle
// is closed and the window goes offline (DEMO) until Find programmer finds one again. True
// when it was gone.
bool ForgetVanishedProgrammer(AppState& state, UiPort& ui);

}  // namespace chipbench
