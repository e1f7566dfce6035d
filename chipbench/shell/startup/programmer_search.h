// SPDX-License-Identifier: GPL-3.0-or-later
// Looking for the programmer while the window paints and its menus open.
#pragma once

#include <string>

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

// Starts ConnectProgrammer's search with the update check on a worker and returns at once.
// Until it has ended no device command is available; its message and its outcome are shown on
// the user-interface thread. Shut-down waits for it, and closes what it found.
void StartProgrammerSearch(AppState& state, UiPort& ui, const std::string& updateUrl);

// Chip > Find programmer: a programmer plugged in after start-up, or unplugged and plugged in
// again, is looked for as at start-up (the same messages, title and enabling rules; the update
// check only if none ran yet). The handle in use is closed first.
void FindProgrammer(AppState& state, UiPort& ui);

}  // namespace chipbench
