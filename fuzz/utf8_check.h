// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a text every window or console shows is well-formed UTF-8.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "fuzz/require.h"

namespace fuzz {

// Strict: no overlong forms, no surrogates, nothing above U+10FFFF, no cut-off sequence.
[[nodiscard]] inline bool IsValidUtf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    std::size_t length = 0;
    std::uint32_t low = 0;  // the least code point a sequence of this length may carry
    std::uint32_t point = 0;
    if (lead < 0x80) {
      ++at;
      continue;
    }
    if ((lead & 0xE0) == 0xC0) {
      length = 2;
      low = 0x80;
      point = lead & 0x1FU;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      low = 0x800;
      point = lead & 0x0FU;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      low = 0x10000;
      point = lead & 0x07U;
    } else {
      return false;
    }
    if (text.size() - at < length) return false;
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<std::uint8_t>(text[at + i]);
      if ((next & 0xC0) != 0x80) return false;
      point = point << 6 | (next & 0x3FU);
    }
    if (point < low || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
    at += length;
  }
  return true;
}

// Ends the run, showing the text's bytes, when it is not valid UTF-8.
inline void RequireValidUtf8(std::string_view text, const char* what) {
  if (IsValidUtf8(text)) return;
  std::fprintf(stderr, "not UTF-8 (%s):", what);
  for (char c : text)
    std::fprintf(stderr, " %02X", static_cast<unsigned>(static_cast<std::uint8_t>(c)));
  std::fputc('\n', stderr);
  Require(false, what);
}

}  // namespace fuzz
