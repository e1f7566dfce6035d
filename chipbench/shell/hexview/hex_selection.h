// SPDX-License-Identifier: GPL-3.0-or-later
// Selecting bytes in the hex view with the mouse and the keyboard. Rows are relative to the
// top row, columns 0 to 17 as the cells (1 to 16 are bytes, 17 the characters).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

// Where the edit of the selected byte (the caret, as the status bar names it) opens.
struct CaretCell {
  int row = 0;  // relative to the top row
  int column = 0;
  std::string text;
};

// Enter and F2: brings the caret's row into view and begins the edit of the caret's byte, however
// it was selected (press, keys, Go to, Find, F8). Nothing without a selection.
[[nodiscard]] std::optional<CaretCell> BeginCaretEdit(AppState& state, UiPort& ui);

}  // namespace chipbench
