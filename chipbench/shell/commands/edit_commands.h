// SPDX-License-Identifier: GPL-3.0-or-later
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

// Searches for `pattern` from the selection (forward from the byte after its first, backward
// from its first; the whole chip when none is selected). A match is selected, its first row
// brought to the top, and the status bar says where and whether the search wrapped; otherwise
// "Not found" is shown and false returned.
bool FindFromSelection(AppState& state, UiPort& ui, const SearchPattern& pattern,
                       SearchDirection direction);

}  // namespace chipbench
