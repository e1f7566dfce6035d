// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/window/window_texts.h"

#include "chipbench/shell/window/chip_selection.h"
#include "chipbench/shell/window/status_message.h"
#include "chipbench/texts/current_language.h"
#include "chipbench/texts/text_catalogue.h"

namespace chipbench {

CommandId LanguageCommand(Language language) {
  switch (language) {
    case Language::Polish:
      return CommandId::Polish;
    case Language::German:
      return CommandId::German;
    case Language::Croatian:
      return CommandId::Croatian;
    default:
      return CommandId::English;
  }
}

void ApplyMenuTexts(UiPort& ui, Language language) {
  for (CommandId item :
       {CommandId::Polish, CommandId::English, CommandId::German, CommandId::Croatian}) {
    ui.checkCommand(item, false);
  }
  ui.checkCommand(LanguageCommand(language), true);
  for (std::size_t position = 0; position < kMenu.size(); ++position) {
    const MenuPopup& popup = kMenu[position];
    ui.setMenuPopupText(position, CatalogText(popup.text, language));
    for (const MenuItem& item : popup.items) {
      ui.setCommandText(item.command, CatalogText(item.text, language));
    }
  }
}

void ApplyWindowTexts(UiPort& ui) {
  for (const auto& button : kToolbar) {
    if (button) ui.setToolbarText(button->command, CatalogText(button->text));
  }
  ui.setText(ControlId::FamilyLabel, CatalogText(TextKey::LABEL_FAMILY));
  ui.setText(ControlId::ChipLabel, CatalogText(TextKey::LABEL_CHIP));
  ui.setText(ControlId::CapacityLabel, CatalogText(TextKey::LABEL_CAPACITY));
  ui.setText(ControlId::FileLabel, CatalogText(TextKey::LABEL_FILE));
  ui.setTitle(CatalogText(TextKey::CAPTION_MAIN));
  // Replacing the entry's text keeps whatever family is selected.
  ui.setComboItemText(ControlId::FamilyCombo, 0, CatalogText(TextKey::FAMILY_UNKNOWN));
}

void SwitchLanguage(UiPort& ui, Language language) {
  SetCurrentLanguage(language);
  ui.setLanguage(language);
  ApplyMenuTexts(ui, language);
  ApplyWindowTexts(ui);
}

void SwitchLanguage(AppState& state, UiPort& ui, Language language) {
  SwitchLanguage(ui, language);
  RepeatStatusTexts(state, ui);
  ShowChipSources(ui, state.session.chip.family);
}

}  // namespace chipbench
