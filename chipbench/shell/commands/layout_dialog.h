// SPDX-License-Identifier: GPL-3.0-or-later
// The buffer's flash layout: the Layout dialog, and the status bar's word on it after an Open
// or a Read.
#pragma once

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

// The buffer's descriptor as the dialog shows it, in the current language; its warnings are
// against the chip chosen.
[[nodiscard]] LayoutTexts BufferLayoutTexts(const AppState& state);

// File > Layout...
void LayoutCommand(AppState& state, UiPort& ui);

// The regions and the MAC in the status bar, when the buffer holds a descriptor; a warning of
// the descriptor against the chip comes first.
void ShowLayoutStatus(AppState& state, UiPort& ui);

}  // namespace chipbench
