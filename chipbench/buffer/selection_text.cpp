// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/selection_text.h"

#include "chipbench/buffer/hex_rows.h"

namespace chipbench {

std::string SelectionHexText(const std::uint8_t* bytes, std::size_t count) {
  std::string text;
  if (count == 0) return text;
  text.reserve(count * 3 - 1);
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0) text.push_back(' ');
    const auto pair = ByteText(bytes[i]);
    text.append(pair.data(), pair.size());
  }
  return text;
}

std::string SelectionCharacters(const std::uint8_t* bytes, std::size_t count) {
  std::string text(count, '.');
  for (std::size_t i = 0; i < count; ++i) text[i] = ByteCharacter(bytes[i]);
  return text;
}

}  // namespace chipbench
