// SPDX-License-Identifier: GPL-3.0-or-later
// CRC-8/MAXIM (Dallas 1-Wire): reflected polynomial 0x8C, initial value 0, no final inversion.
#pragma once

#include <array>
#include <cstdint>

namespace chipbench {

// Computes a CRC-8 one byte at a time from a table built at compile time, where each entry is a
// byte value after eight shift steps.
inline constexpr std::array<std::uint8_t, 256> kCrc8Table = [] {
  std::array<std::uint8_t, 256> table{};
  for (int value = 0; value < 256; ++value) {
    auto crc = static_cast<std::uint8_t>(value);
    for (int bit = 0; bit < 8; ++bit) {
      // Bits leave from the low end, as the reflected polynomial requires.
      crc = (crc & 1U) != 0 ? static_cast<std::uint8_t>((crc >> 1) ^ 0x8C)
                            : static_cast<std::uint8_t>(crc >> 1);
    }
    table[static_cast<std::size_t>(value)] = crc;
  }
  return table;
}();

// Start with crc 0 and pass each result into the next call. From 0, byte 0x01 gives 0x5E.
[[nodiscard]] constexpr std::uint8_t crc8Update(std::uint8_t byte, std::uint8_t crc) {
  return kCrc8Table[static_cast<std::uint8_t>(crc ^ byte)];
}

}  // namespace chipbench
