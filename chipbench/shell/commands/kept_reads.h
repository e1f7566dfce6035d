// SPDX-License-Identifier: GPL-3.0-or-later
// The kept copy of every chip read, as the window makes it, and its switch.
#pragma once

#include <string>
#include <string_view>

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

// The catalogue's name of the chip a copy's file name stands for ("24C02__5V_" gives
// "24C02 (5V)"); the file's own part when no catalogue chip gives it.
[[nodiscard]] std::string KeptChipName(std::string_view fileChip);

// After a successful Read, whose worker kept a copy of the chip's image when the switch is on:
// the status bar says where, or once why not.
void ReportKeptRead(AppState& state, UiPort& ui);

// File > Keep a copy of every read: flips the switch and stores it in the configuration file.
void ToggleKeepReadsCommand(AppState& state, UiPort& ui);

// File > Recent reads...
void RecentReadsCommand(AppState& state, UiPort& ui);

}  // namespace chipbench
