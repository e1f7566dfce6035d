// The kept copy of every chip read, as the window makes it, and its switch.
#pragma once

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

// After a successful Read: a copy of the chip's image to the kept reads, when the switch is on;
// the status bar says where, or once why not.
void KeepReadCopy(AppState& state, UiPort& ui);

// File > Keep a copy of every read: flips the switch and stores it in the configuration file.
void ToggleKeepReadsCommand(AppState& state, UiPort& ui);

// File > Recent reads...
void RecentReadsCommand(AppState& state, UiPort& ui);

}  // namespace chipbench
