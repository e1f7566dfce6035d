// Which commands and controls are available: by whether a chip is selected and whether the
// program runs offline.
#pragma once

#include "chipbench/shell/app_state.h"
#include "chipbench/shell/ui_port.h"

namespace chipbench {

// `chipSelected`: a family other than "Unknown" is selected.
void ApplyEnablingRules(AppState& state, UiPort& ui, bool chipSelected);

}  // namespace chipbench
