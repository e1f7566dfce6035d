// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/commands/layout_dialog.h"

#include <span>

#include "chipbench/layout/flash_descriptor.h"
#include "chipbench/session/image_warnings.h"
#include "chipbench/shell/window/status_message.h"
#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/current_language.h"
#include "chipbench/texts/hex_text.h"
#include "chipbench/texts/size_text.h"

namespace chipbench {

namespace {

std::span<const std::uint8_t> Shown(const AppState& state) {
  return {state.session.buffers.buffer.data(), state.session.chip.chipSize};
}

std::string Text(TextKey key) {
  return std::string(CatalogText(key));
}

// A warning made to stand as a sentence of its own; every language's warnings start with an
// ASCII letter.
std::string Sentence(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text;
}

}  // namespace

LayoutTexts BufferLayoutTexts(const AppState& state) {
  LayoutTexts texts;
  texts.caption = Text(TextKey::LAYOUT_CAPTION);
  texts.header = {Text(TextKey::LAYOUT_REGION), Text(TextKey::LAYOUT_FROM),
                  Text(TextKey::LAYOUT_TO), Text(TextKey::LAYOUT_SIZE)};
  texts.close = Text(TextKey::BUTTON_CLOSE);
  const FlashLayout layout = ReadFlashLayout(Shown(state));
  if (!layout.found) {
    texts.notes.push_back(Text(TextKey::LAYOUT_NONE));
    return texts;
  }
  const Language language = CurrentLanguage();
  for (const FlashRegion& region : layout.regions) {
    texts.rows.push_back({region.title, "0x" + HexText(region.from, 6),
                          "0x" + HexText(region.to, 6), SizeText(region.size(), language)});
  }
  if (layout.flashSize) {
    texts.notes.push_back(
        FillIn(CatalogText(TextKey::LAYOUT_FLASH_SIZE), {SizeText(*layout.flashSize, language)}));
  }
  if (layout.mac) {
    texts.notes.push_back(FillIn(CatalogText(TextKey::LAYOUT_MAC), {MacText(*layout.mac)}));
  }
  for (std::string& warning : LayoutWarnings(layout, state.session.chip.chipSize)) {
    texts.notes.push_back(Sentence(std::move(warning)));
  }
  return texts;
}

void LayoutCommand(AppState& state, UiPort& ui) {
  ui.runLayoutDialog(BufferLayoutTexts(state));
}

void ShowLayoutStatus(AppState& state, UiPort& ui) {
  if (!state.session.chip.shown()) return;
  const FlashLayout layout = ReadFlashLayout(Shown(state));
  if (!layout.found) return;
  const std::uint32_t chipSize = state.session.chip.chipSize;
  ShowStatusMessage(state, ui, TextKey::STATUS_LAYOUT, [layout, chipSize] {
    const std::vector<std::string> warnings = LayoutWarnings(layout, chipSize);
    return warnings.empty() ? LayoutSummary(layout) : Sentence(warnings.front());
  });
}

}  // namespace chipbench
