// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the lasting window elements and the language switch of the Language menu.
#pragma once

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"
#include "chipbench/texts/language.h"

namespace chipbench {

// The check mark on the active language's item and the texts of the 22 menu entries.
void ApplyMenuTexts(UiPort& ui, Language language);

// The first family entry, the toolbar texts, the four labels and the plain window title, in
// the current language.
void ApplyWindowTexts(UiPort& ui);

// Makes `language` current and applies both sets of texts. Nothing else changes: selections,
// value labels and the availability of commands stay; the title loses any DEMO suffix.
void SwitchLanguage(UiPort& ui, Language language);

// The switch with the status bar's texts, whose words depend on the state, and the chip list's
// tooltips said anew too.
void SwitchLanguage(AppState& state, UiPort& ui, Language language);

// The language item of the menu for a language (English for values other than the four).
[[nodiscard]] CommandId LanguageCommand(Language language);

}  // namespace chipbench
