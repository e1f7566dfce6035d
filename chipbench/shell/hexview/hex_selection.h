// Selecting bytes in the hex view with the mouse and the keyboard. Rows are relative to the
// top row, columns 0 to 17 as the cells (1 to 16 are bytes, 17 the characters).
#pragma once

#include <cstdint>

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

// A press on a cell selects its byte; with `extend` (Shift) the selection runs from its
// anchor to that byte.
void PressHexCell(AppState& state, UiPort& ui, int row, int column, bool extend);

// The pointer dragged, button down, over a cell: the selection runs from the anchor to it.
void DragToHexCell(AppState& state, UiPort& ui, int row, int column);

enum class CaretMove : std::uint8_t { Left, Right, Up, Down, PageUp, PageDown, Home, End };

// Moves the caret and shows its row; with `extend` (Shift) the anchor stays. Returns false when
// there is nothing to move (no chip, no selection), so the key can scroll as before.
bool MoveCaret(AppState& state, UiPort& ui, CaretMove move, bool extend);

}  // namespace chipbench
