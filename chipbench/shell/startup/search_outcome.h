// SPDX-License-Identifier: GPL-3.0-or-later
// What the window shows once the programmer search has ended.
#pragma once

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

// Offline: the DEMO title and the offline restrictions; online: the plain title, as a
// programmer found after DEMO mode leaves it. The enabling rules follow the family
// selected now, as the user may have chosen one while the search ran.
void EndProgrammerSearch(AppState& state, UiPort& ui);

}  // namespace chipbench
