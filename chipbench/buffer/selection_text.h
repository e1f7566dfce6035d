// SPDX-License-Identifier: GPL-3.0-or-later
// The selected bytes as the clipboard gets them: hex text, or characters as the hex view's
// character column shows them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace chipbench {

// "DE AD BE EF": upper-case pairs, one blank between bytes, one line whatever the rows.
[[nodiscard]] std::string SelectionHexText(const std::uint8_t* bytes, std::size_t count);

// One character per byte, '.' for those the character column shows as '.'.
[[nodiscard]] std::string SelectionCharacters(const std::uint8_t* bytes, std::size_t count);

}  // namespace chipbench
