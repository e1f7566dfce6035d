// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping the CRC-16 up to date after a one-byte edit without reading the whole image again.
#pragma once

#include <cstdint>

namespace chipbench {

// The CRC-16 of `length` bytes after the byte at `address` changed from oldValue to newValue,
// given their CRC-16 before the edit. Takes O(log length) steps. An address at or beyond
// `length` is outside the checksummed bytes and leaves the CRC as it was.
[[nodiscard]] std::uint16_t Crc16AfterEdit(std::uint16_t crc, std::uint32_t length,
                                           std::uint32_t address, std::uint8_t oldValue,
                                           std::uint8_t newValue);

}  // namespace chipbench
