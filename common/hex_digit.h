// SPDX-License-Identifier: GPL-3.0-or-later
// A hexadecimal digit's value, for every room that reads hexadecimal text: a room of its own,
// standing on nothing, so that each of them may stand on it.
#pragma once

namespace chipbench {

// 0 to 15 for '0'-'9', 'A'-'F' and 'a'-'f'; -1 for any other character.
[[nodiscard]] constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace chipbench
