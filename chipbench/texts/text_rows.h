// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the text tables, one per key; the tables are split by the part of the program
// that shows them.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "chipbench/texts/message_box.h"
#include "chipbench/texts/text_catalogue.h"

namespace chipbench {

struct TextRow {
  TextKey key;
  BoxKind box;
  std::array<std::string_view, 4> texts;  // indexed by LanguageColumn
};

[[nodiscard]] std::span<const TextRow> WindowTextRows();
[[nodiscard]] std::span<const TextRow> MessageTextRows();
[[nodiscard]] std::span<const TextRow> DialogTextRows();
[[nodiscard]] std::span<const TextRow> DetailTextRows();
[[nodiscard]] std::span<const TextRow> EditingTextRows();
[[nodiscard]] std::span<const TextRow> CheckTextRows();
[[nodiscard]] std::span<const TextRow> LayoutTextRows();
[[nodiscard]] std::span<const TextRow> UserChipTextRows();

}  // namespace chipbench
