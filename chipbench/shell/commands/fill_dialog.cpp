// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/commands/fill_dialog.h"

#include <tuple>

#include "chipbench/buffer/chip_buffers.h"
#include "chipbench/link/transport.h"
#include "chipbench/shell/hexview/buffer_changes.h"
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

std::uint32_t ParseHexField(std::string_view text, std::size_t width) {
  std::string digits(text.substr(0, width));
  digits.insert(0, width - digits.size(), '0');
  std::uint32_t value = 0;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
    value = value << 8 | hexPairToByte(digits[i], digits[i + 1]);
  }
  return value;
}

FillDialogTexts FillDialog::texts() const {
  return {Text(TextKey::FILL_CAPTION),
          Text(TextKey::FILL_START_LABEL),
          Text(TextKey::FILL_STOP_LABEL),
          Text(TextKey::FILL_VALUE_LABEL),
          "hex",
          Text(TextKey::BUTTON_OK),
          Text(TextKey::BUTTON_CANCEL)};
}

FillFields FillDialog::initialFields() const {
  const auto& selection = state_.edit.selection;
  const std::uint32_t first = selection ? selection->first() : 0;
  const std::uint32_t last = selection ? selection->last() : state_.session.chip.chipSize - 1;
  return {HexText(first, kAddressFieldLength), HexText(last, kAddressFieldLength), "FF"};
}

bool FillDialog::accept(const FillFields& fields) {
  const std::uint32_t start = ParseHexField(fields.start, kAddressFieldLength);
  const std::uint32_t end = ParseHexField(fields.end, kAddressFieldLength);
  const auto value = static_cast<std::uint8_t>(ParseHexField(fields.value, kValueFieldLength));
  const std::uint32_t lastAddress = state_.session.chip.chipSize - 1;
  if (end < start) {
    std::ignore = ui_.showMessage(CatalogMessage(TextKey::MSG_FILL_RANGE_REVERSED));
    return false;
  }
  if (end > lastAddress) {
    std::ignore = ui_.showMessage(MainMessage(FillLimitMessage(CurrentLanguage(), lastAddress),
                                              TextKey::MSG_FILL_STOP_TOO_HIGH));
    return false;
  }
  ChangeBufferRange(state_, ui_, start, end - start + 1,
                    [&] { FillRange(state_.session.buffers.buffer, start, end, value); });
  return true;
}

}  // namespace chipbench
