// SPDX-License-Identifier: GPL-3.0-or-later
// What the hex view marks besides the bytes: the selection and the differences of the last
// comparison, and the status bar's words for the selection.
#pragma once

#include <cstdint>

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

// The marks of the shown rows, built for those rows only.
void ShowHexMarks(AppState& state, UiPort& ui);

enum class Reveal : std::uint8_t {
  AtTop,    // the address's row becomes the top row where the scroll range allows
  Minimal,  // the view moves only as far as the row needs, as a caret moved by keys
};

// Scrolls so that the address's row is shown.
void RevealAddress(AppState& state, UiPort& ui, std::uint32_t address, Reveal reveal);

// Selects the bytes (clamped to the chip), shows the caret's row, the marks and the status.
void SelectBytes(AppState& state, UiPort& ui, Selection selection, Reveal reveal);

// No selection; the marks and the status follow.
void ClearSelection(AppState& state, UiPort& ui);

// The selected byte's address and value, or the range and its length; empty for none.
[[nodiscard]] std::string SelectionStatusText(const AppState& state);

// The marks of the last comparison go, as when the buffer changes.
void DropDifferenceMarks(AppState& state, UiPort& ui);

// "0x00001F40": how the status bar writes an address.
[[nodiscard]] std::string StatusAddress(std::uint32_t address);

}  // namespace chipbench
