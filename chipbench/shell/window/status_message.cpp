// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/window/status_message.h"

#include <utility>

#include "chipbench/shell/hexview/hex_marks.h"

namespace chipbench {

void ShowStatusMessage(AppState& state, UiPort& ui, TextKey key,
                       std::function<std::string()> words) {
  state.statusMessage = StatusMessage{key, std::move(words)};
  ui.setStatus(StatusPart::Message, state.statusMessage->words());
}

void ForgetStatusMessage(AppState& state, UiPort& ui, TextKey key) {
  if (!state.statusMessage || state.statusMessage->key != key) return;
  state.statusMessage.reset();
  ui.setStatus(StatusPart::Message, {});
}

void RepeatStatusTexts(AppState& state, UiPort& ui) {
  if (state.edit.selection) ui.setStatus(StatusPart::Selection, SelectionStatusText(state));
  if (state.statusMessage) ui.setStatus(StatusPart::Message, state.statusMessage->words());
}

}  // namespace chipbench
