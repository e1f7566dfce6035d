// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/hexview/buffer_changes.h"

#include <tuple>
#include <utility>

#include "chipbench/shell/hexview/edit_enabling.h"
#include "chipbench/shell/hexview/hex_marks.h"
#include "chipbench/shell/hexview/hex_view.h"
#include "chipbench/texts/message.h"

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
                     Crc16AfterChange(*state.view.shownCrc, state.session.buffers.buffer.data(),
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
  Follow(state, ui, state.edit.history.replaceRange(state.session.buffers.buffer, start, bytes),
         redraw);
}

void ChangeBufferRange(AppState& state, UiPort& ui, std::uint32_t start, std::uint32_t length,
                       const std::function<void()>& change) {
  Follow(state, ui,
         state.edit.history.changeRange(state.session.buffers.buffer, start, length, change));
}

bool ReplaceWholeBuffer(AppState& state, UiPort& ui, ChipImage fresh) {
  if (!fresh.cover(state.session.chip.chipSize)) {
    std::ignore = ui.showMessage(CatalogMessage(TextKey::MSG_NO_MEMORY));
    return false;
  }
  Follow(state, ui,
         state.edit.history.replaceImage(state.session.buffers.buffer, std::move(fresh)));
  return true;
}

std::optional<ChipImage> CopyOfBuffer(const AppState& state, UiPort& ui) {
  auto copy = ChipImage::CopyOf(state.session.buffers.buffer.bytes());
  if (!copy) std::ignore = ui.showMessage(CatalogMessage(TextKey::MSG_NO_MEMORY));
  return copy;
}

void UndoBufferChange(AppState& state, UiPort& ui) {
  Follow(state, ui, state.edit.history.undo(state.session.buffers.buffer));
}

void RedoBufferChange(AppState& state, UiPort& ui) {
  Follow(state, ui, state.edit.history.redo(state.session.buffers.buffer));
}

}  // namespace chipbench
