// SPDX-License-Identifier: GPL-3.0-or-later
// CRC-16/XMODEM of the chip image: polynomial 0x1021, initial value 0, no reflection, no final
// XOR. The check value of "123456789" is 0x31C3.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace chipbench {

// The checksum of `length` bytes, by the fastest method this processor offers.
[[nodiscard]] std::uint16_t Crc16(const std::uint8_t* bytes, std::size_t length);

// The checksum label text, "0x" and four upper-case hexadecimal digits.
[[nodiscard]] std::string ChecksumText(std::uint16_t crc);

}  // namespace chipbench
