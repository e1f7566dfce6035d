// The Edit menu's commands on the buffer: undo and redo, copying the selection, finding again.
#pragma once

#include <cstdint>

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

void UndoCommand(AppState& state, UiPort& ui);
void RedoCommand(AppState& state, UiPort& ui);

enum class CopyForm : std::uint8_t { HexText, Characters };
void CopyCommand(AppState& state, UiPort& ui, CopyForm form);

enum class SearchDirection : std::uint8_t { Forward, Backward };
// The last pattern again, from the selection; the match is selected and shown.
void FindAgainCommand(AppState& state, UiPort& ui, SearchDirection direction);

}  // namespace chipbench
