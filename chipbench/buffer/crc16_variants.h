// SPDX-License-Identifier: GPL-3.0-or-later
// The CRC-16 methods behind Crc16, exposed so that tests and benchmarks can hold them side by
// side. All give the same value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace chipbench {

// One table lookup per byte: the reference.
[[nodiscard]] std::uint16_t Crc16Reference(const std::uint8_t* bytes, std::size_t length);

// Eight bytes per step through eight tables; any processor.
[[nodiscard]] std::uint16_t Crc16Slicing(const std::uint8_t* bytes, std::size_t length);

// Carry-less multiplication folding 64 bytes per step. Call only where it is supported.
[[nodiscard]] bool Crc16ClmulSupported();
[[nodiscard]] std::uint16_t Crc16Clmul(const std::uint8_t* bytes, std::size_t length);

}  // namespace chipbench
