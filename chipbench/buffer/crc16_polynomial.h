// SPDX-License-Identifier: GPL-3.0-or-later
// Arithmetic modulo the CRC-16/XMODEM polynomial P = x^16 + x^12 + x^5 + 1, and the tables
// derived from it. A 16-bit value is a polynomial of degree below 16, bit 15 the highest term.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace chipbench::crc16 {

inline constexpr std::uint32_t kPolynomial = 0x11021;

// a * b mod P.
[[nodiscard]] constexpr std::uint16_t MulMod(std::uint16_t a, std::uint16_t b) {
  std::uint32_t product = 0;
  for (int bit = 15; bit >= 0; --bit) {
    product <<= 1;
    if ((product & 0x10000U) != 0) product ^= kPolynomial;
    if (((b >> bit) & 1U) != 0) product ^= a;
  }
  return static_cast<std::uint16_t>(product);
}

// x^n mod P.
[[nodiscard]] constexpr std::uint16_t XPowMod(std::uint64_t n) {
  std::uint16_t result = 1;
  std::uint16_t square = 2;  // x
  for (; n != 0; n >>= 1) {
    if ((n & 1U) != 0) result = MulMod(result, square);
    square = MulMod(square, square);
  }
  return result;
}

// kSlices[k][b]: the CRC of byte b followed by k zero bytes. kSlices[0] is the byte table.
inline constexpr auto kSlices = [] {
  std::array<std::array<std::uint16_t, 256>, 8> slices{};
  for (std::uint32_t b = 0; b < 256; ++b) {
    std::uint32_t crc = b << 8;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x8000U) != 0 ? (crc << 1) ^ kPolynomial : crc << 1;
    slices[0][b] = static_cast<std::uint16_t>(crc);
  }
  for (std::size_t k = 1; k < slices.size(); ++k) {
    for (std::size_t b = 0; b < 256; ++b) {
      const std::uint16_t previous = slices[k - 1][b];
      slices[k][b] = static_cast<std::uint16_t>((previous << 8) ^ slices[0][previous >> 8]);
    }
  }
  return slices;
}();

// One step of the byte-at-a-time method.
[[nodiscard]] constexpr std::uint16_t Step(std::uint16_t crc, std::uint8_t byte) {
  return static_cast<std::uint16_t>((crc << 8) ^ kSlices[0][(crc >> 8) ^ byte]);
}

// Continues a CRC over more bytes, eight at a time where it can.
[[nodiscard]] std::uint16_t ContinueSlicing(std::uint16_t crc, const std::uint8_t* bytes,
                                            std::size_t length);

}  // namespace chipbench::crc16
