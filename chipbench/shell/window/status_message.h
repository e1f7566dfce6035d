// SPDX-License-Identifier: GPL-3.0-or-later
// The status bar's message part. Its words are made again whenever they are shown, so that a
// switch of the language says the message anew rather than leaving it in the old language.
#pragma once

#include <functional>
#include <string>

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

// Shows the message `words` make in the current language; `key` names it for ForgetStatusMessage.
void ShowStatusMessage(AppState& state, UiPort& ui, TextKey key,
                       std::function<std::string()> words);

// Clears the message when it is the one `key` names (a hint that no longer applies).
void ForgetStatusMessage(AppState& state, UiPort& ui, TextKey key);

// Both parts of the status bar again, in the language now current.
void RepeatStatusTexts(AppState& state, UiPort& ui);

}  // namespace chipbench
