// SPDX-License-Identifier: GPL-3.0-or-later
// Differences between the buffer and another image: marking them after a read-back or a
// comparison with a file, walking them, and taking the chip's image into the buffer.
#pragma once

#include <cstdint>

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

// After a Verify, a Blank check or the verify after Program that found differences: marks
// them against the chip's image in the verify buffer and selects the first.
void MarkReadBackDifferences(AppState& state, UiPort& ui, OperationKind kind);

// After a Read: the bytes its passes disagree on are marked, the first selected; otherwise what
// the image tells by itself (erased, all zero, repeating) is said in the status bar.
void ReportReadFindings(AppState& state, UiPort& ui);

void CompareWithFileCommand(AppState& state, UiPort& ui);

enum class DifferenceStep : std::uint8_t { Next, Previous };
void DifferenceCommand(AppState& state, UiPort& ui, DifferenceStep step);

// The chip's image of the last read-back into the buffer, as one undoable step.
void UseChipDataCommand(AppState& state, UiPort& ui);

}  // namespace chipbench
