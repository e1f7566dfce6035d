// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/commands/goto_dialog.h"

#include <tuple>

#include "chipbench/shell/commands/fill_dialog.h"
#include "chipbench/shell/hexview/hex_marks.h"
#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/current_language.h"
#include "chipbench/texts/hex_text.h"
#include "chipbench/texts/message.h"

namespace chipbench {

namespace {

std::string Text(TextKey key) {
  return std::string(CatalogText(key));
}

}  // namespace

GoToDialogTexts GoToDialog::texts() const {
  return {Text(TextKey::GOTO_CAPTION), Text(TextKey::GOTO_ADDRESS_LABEL), "hex",
          Text(TextKey::BUTTON_OK), Text(TextKey::BUTTON_CANCEL)};
}

std::string GoToDialog::initialAddress() const {
  const auto& selection = state_.edit.selection;
  return HexText(selection ? selection->caret : 0, kAddressFieldLength);
}

bool GoToDialog::accept(std::string_view address) {
  const std::uint32_t size = state_.session.chip.chipSize;
  if (size == 0) return true;
  const std::uint32_t at = ParseHexField(address, kAddressFieldLength);
  if (at >= size) {
    std::ignore = ui_.showMessage(
        MainMessage(GoToLimitMessage(CurrentLanguage(), size - 1), TextKey::MSG_GOTO_TOO_HIGH));
    return false;
  }
  SelectBytes(state_, ui_, {at, at}, Reveal::AtTop);
  return true;
}

}  // namespace chipbench
