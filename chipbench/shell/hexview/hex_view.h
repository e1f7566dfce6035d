// SPDX-License-Identifier: GPL-3.0-or-later
// The hex view of the selected chip's part of the image: rows, scrolling, the CRC label and
// the in-place editing of one byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "chipbench/buffer/hex_rows.h"
#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

// The CRC-16 of the chip's part of the image into the CRC label.
void ShowChecksum(AppState& state, UiPort& ui);

// A CRC worked out elsewhere into the CRC label.
void ShowCrcValue(AppState& state, UiPort& ui, std::uint16_t crc);

// The view for the current chip size from its first row, and the CRC.
void ResetHexView(AppState& state, UiPort& ui);

// Moves the top row by a request; ignored while a cell is being edited.
void ScrollHexView(AppState& state, UiPort& ui, ScrollRequest request,
                   std::uint32_t trackPosition = 0);

// No rows at all, as while no chip is selected.
void ClearHexView(AppState& state, UiPort& ui);

// One wheel message moves one row, whatever its delta; nothing while no chip is selected.
void WheelHexView(AppState& state, UiPort& ui, int delta);

// A double click on a cell (row relative to the top row, column 0 to 17). For a byte cell of
// a shown row the edit begins and the cell's text is returned; anything else starts nothing.
[[nodiscard]] std::optional<std::string> BeginCellEdit(AppState& state, int row, int column);

// Stores the edited cell's text (at most two characters, hexadecimal; anything else counts as
// 0) into the image and shows it, the row's characters and the new CRC.
void CommitCellEdit(AppState& state, UiPort& ui, std::string_view text);

// Ends the edit without a change.
void CancelCellEdit(AppState& state);

}  // namespace chipbench
