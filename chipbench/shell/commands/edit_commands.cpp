// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/commands/edit_commands.h"

#include <tuple>

#include "chipbench/buffer/byte_search.h"
#include "chipbench/buffer/selection_text.h"
#include "chipbench/shell/hexview/buffer_changes.h"
#include "chipbench/shell/hexview/hex_marks.h"
#include "chipbench/shell/window/status_message.h"
#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/message.h"

namespace chipbench {

void UndoCommand(AppState& state, UiPort& ui) {
  UndoBufferChange(state, ui);
}

void RedoCommand(AppState& state, UiPort& ui) {
  RedoBufferChange(state, ui);
}

// The whole selection is copied, even a whole 16 MiB chip (48 MiB of hex text): a clipped
// copy would pass for the real contents.
void CopyCommand(AppState& state, UiPort& ui, CopyForm form) {
  const auto& selection = state.edit.selection;
  if (!state.session.chip.shown() || !selection) return;
  const std::uint8_t* first = state.session.buffers.buffer.data() + selection->first();
  ui.copyToClipboard(form == CopyForm::HexText ? SelectionHexText(first, selection->length())
                                               : SelectionCharacters(first, selection->length()));
}

bool FindFromSelection(AppState& state, UiPort& ui, const SearchPattern& pattern,
                       SearchDirection direction) {
  const std::uint32_t size = state.session.chip.chipSize;
  const std::uint8_t* image = state.session.buffers.buffer.data();
  const auto& selection = state.edit.selection;
  std::optional<SearchHit> hit;
  if (direction == SearchDirection::Forward) {
    hit = FindNext(image, size, pattern, selection ? selection->first() + 1 : 0);
  } else {
    hit = FindPrevious(image, size, pattern, selection ? selection->first() : size);
  }
  if (!hit) {
    std::ignore = ui.showMessage(CatalogMessage(TextKey::MSG_NOT_FOUND));
    return false;
  }
  const auto last = static_cast<std::uint32_t>(hit->address + pattern.size() - 1);
  // The match's first row goes to the top; its caret, the last byte, is then in view.
  RevealAddress(state, ui, hit->address, Reveal::AtTop);
  SelectBytes(state, ui, {hit->address, last}, Reveal::Minimal);
  const TextKey words = hit->wrapped ? TextKey::STATUS_FOUND_WRAPPED : TextKey::STATUS_FOUND;
  const std::string address = StatusAddress(hit->address);
  ShowStatusMessage(state, ui, words,
                    [words, address] { return FillIn(CatalogText(words), {address}); });
  return true;
}

void FindAgainCommand(AppState& state, UiPort& ui, SearchDirection direction) {
  if (!state.session.chip.shown() || !state.edit.lastPattern) return;
  std::ignore = FindFromSelection(state, ui, *state.edit.lastPattern, direction);
}

}  // namespace chipbench
