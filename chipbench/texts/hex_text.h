// SPDX-License-Identifier: GPL-3.0-or-later
// Upper-case hexadecimal as every text of the program shows it.
#pragma once

#include <cstdint>
#include <string>

namespace chipbench {

// `value` in upper-case hexadecimal, padded with zeros to at least `minDigits` digits.
[[nodiscard]] inline std::string HexText(std::uint32_t value, std::size_t minDigits) {
  std::string digits;
  do {
    digits.insert(digits.begin(), "0123456789ABCDEF"[value & 0xFU]);
    value >>= 4;
  } while (value != 0);
  if (digits.size() < minDigits) digits.insert(0, minDigits - digits.size(), '0');
  return digits;
}

}  // namespace chipbench
