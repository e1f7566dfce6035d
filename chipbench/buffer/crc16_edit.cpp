// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/crc16_edit.h"

#include <array>

#include "chipbench/buffer/crc16_polynomial.h"

namespace chipbench {

namespace {

// kZeroBytePowers[j] = x^(8 * 2^j) mod P: appending 2^j zero bytes multiplies a CRC by it.
constexpr auto kZeroBytePowers = [] {
  std::array<std::uint16_t, 32> powers{};
  powers[0] = crc16::XPowMod(8);
  for (std::size_t j = 1; j < powers.size(); ++j) {
    powers[j] = crc16::MulMod(powers[j - 1], powers[j - 1]);
  }
  return powers;
}();

}  // namespace

std::uint16_t Crc16AfterEdit(std::uint16_t crc, std::uint32_t length, std::uint32_t address,
                             std::uint8_t oldValue, std::uint8_t newValue) {
  if (address >= length) return crc;
  // The CRC is linear: the edit adds the CRC of the difference byte followed by the bytes
  // behind it as zeros. Zeros in front of it add nothing, as the register starts at 0.
  std::uint16_t change = crc16::kSlices[0][oldValue ^ newValue];
  std::uint32_t zerosBehind = length - address - 1;
  for (std::size_t j = 0; zerosBehind != 0; ++j, zerosBehind >>= 1) {
    if ((zerosBehind & 1U) != 0) change = crc16::MulMod(change, kZeroBytePowers[j]);
  }
  return static_cast<std::uint16_t>(crc ^ change);
}

}  // namespace chipbench
