// SPDX-License-Identifier: GPL-3.0-or-later
// Every change of the buffer goes through here: it becomes one undo step (nothing is recorded
// when no byte changed), the marks of the last comparison go, and the CRC label, the rows and
// the Undo and Redo items follow.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

// Whether the shown rows are built again after a change; a cell edit keeps its row as typed.
enum class RowRedraw : std::uint8_t { Rebuild, Keep };

// Writes `bytes` at `start` (a cell edit, a pasted range).
void ReplaceBufferBytes(AppState& state, UiPort& ui, std::uint32_t start,
                        std::span<const std::uint8_t> bytes, RowRedraw redraw = RowRedraw::Rebuild);

// Runs `change`, which alters only buffer[start, start + length) (Fill).
void ChangeBufferRange(AppState& state, UiPort& ui, std::uint32_t start, std::uint32_t length,
                       const std::function<void()>& change);

// `fresh` becomes the buffer (Open, Read, Swap, Use chip's data), first grown to the chip. The
// buffer it replaces is kept for Undo as it is. False, with the buffer unchanged and the
// memory message shown, when memory is short.
bool ReplaceWholeBuffer(AppState& state, UiPort& ui, ChipImage fresh);

// A copy of the buffer, to change and then give to ReplaceWholeBuffer; none, with the memory
// message shown, when memory is short.
[[nodiscard]] std::optional<ChipImage> CopyOfBuffer(const AppState& state, UiPort& ui);

void UndoBufferChange(AppState& state, UiPort& ui);
void RedoBufferChange(AppState& state, UiPort& ui);

}  // namespace chipbench
