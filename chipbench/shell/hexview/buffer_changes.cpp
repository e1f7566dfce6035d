// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/hexview/buffer_changes.h"

#include "chipbench/shell/hexview/edit_enabling.h"
#include "chipbench/shell/hexview/hex_marks.h"
#include "chipbench/shell/hexview/hex_view.h"

namespace chipbench {

namespace {

void Follow(AppState& state, UiPort& ui, const StepChange& change,
            RowRedraw redraw = RowRedraw::Rebuild) {
  if (change.changed()) {
    state.edit.unsavedChanges = true;
    state.edit.marks.reset();
    const std::uint32_t size = state.session.chip.chipSize;
    const bool withinChip = change.start < size && change.length <= size - change.start;
    if (state.session.chip.shown()) {
      if (state.view.shownCrc && withinChip) {
        ShowCrcValue(state, ui,
                     Crc16AfterChange(*state.view.shownCrc, state.session.buffers.buffer.get(),
                                      size, change));
      } else {
        ShowChecksum(state, ui);
      }
      if (redraw == RowRedraw::Rebuild) {
        ScrollHexView(state, ui, ScrollRequest::Redraw);
      } else {
        ShowHexMarks(state, ui);  // the marks went with the change
      }
    }
    if (state.edit.selection) ui.setStatus(StatusPart::Selection, SelectionStatusText(state));
  }
  UpdateEditCommands(state, ui);
}

}  // namespace

void ReplaceBufferBytes(AppState& state, UiPort& ui, std::uint32_t start,
                        std::span<const std::uint8_t> bytes, RowRedraw redraw) {
  Follow(state, ui,
         state.edit.history.replaceRange(state.session.buffers.buffer.get(), start, bytes), redraw);
}

void ChangeBufferRange(AppState& state, UiPort& ui, std::uint32_t start, std::uint32_t length,
                       const std::function<void()>& change) {
  Follow(state, ui,
         state.edit.history.changeRange(state.session.buffers.buffer.get(), start, length, change));
}

void ChangeWholeBuffer(AppState& state, UiPort& ui, const std::function<void()>& change) {
  Follow(state, ui,
         state.edit.history.changeImage(state.session.buffers.buffer.get(),
                                        state.session.buffers.bufferCapacity, change));
}

void UndoBufferChange(AppState& state, UiPort& ui) {
  Follow(state, ui, state.edit.history.undo(state.session.buffers.buffer.get()));
}

void RedoBufferChange(AppState& state, UiPort& ui) {
  Follow(state, ui, state.edit.history.redo(state.session.buffers.buffer.get()));
}

}  // namespace chipbench
