// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window does with its commands and the socket-position buttons.
#pragma once

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

// A menu command, or the toolbar button that stands for it.
void OnCommand(AppState& state, UiPort& ui, CommandId command);

// Radio button A (1014) or B (1015).
void OnSocketPosition(AppState& state, ControlId radio);

// The About box's texts in the current language.
[[nodiscard]] AboutTexts AboutDialogTexts();

}  // namespace chipbench
