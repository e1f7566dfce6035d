// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/texts/text_catalogue.h"

#include <array>

#include "chipbench/texts/current_language.h"
#include "chipbench/texts/text_rows.h"

namespace chipbench {

namespace {

using RowIndex = std::array<const TextRow*, kTextKeyCount>;

const RowIndex& Rows() {
  static const RowIndex index = [] {
    RowIndex rows{};
    for (std::span<const TextRow> table :
         {WindowTextRows(), MessageTextRows(), DialogTextRows(), DetailTextRows(),
          EditingTextRows(), CheckTextRows(), LayoutTextRows(), UserChipTextRows()}) {
      for (const TextRow& row : table) rows[static_cast<std::size_t>(row.key)] = &row;
    }
    return rows;
  }();
  return index;
}

const TextRow* RowOf(TextKey key) {
  const auto index = static_cast<std::size_t>(key);
  return index < kTextKeyCount ? Rows()[index] : nullptr;
}

}  // namespace

std::string_view CatalogText(TextKey key) {
  return CatalogText(key, CurrentLanguage());
}

std::string_view CatalogText(TextKey key, Language language) {
  const TextRow* row = RowOf(key);
  return row != nullptr ? row->texts[LanguageColumn(language)] : std::string_view{};
}

BoxKind CatalogBox(TextKey key) {
  const TextRow* row = RowOf(key);
  return row != nullptr ? row->box : BoxKind::None;
}

}  // namespace chipbench
