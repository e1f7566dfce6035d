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

}  // namespace chipbench
