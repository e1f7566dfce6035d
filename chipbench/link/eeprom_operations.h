// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-chip read, write and erase of 24Cxx, 25xxx/95xxx and 93Cxx EEPROMs.
// Each is one request and one reply phase. The block count is chip size / 128, passed as its
// low 16 bits (24Cxx, 25xxx) or low 8 bits (93Cxx), as the request carries it.
#pragma once

#include <cstdint>

#include "chipbench/link/progress_sink.h"
#include "common/d2xx/d2xx.h"

namespace chipbench {

inline constexpr std::uint32_t kEepromBlock = 128;

// 24Cxx, types 10 to 12. The 24C00 (block count 0) is read as one block and written as one.
[[nodiscard]] unsigned eeprom24Read(d2xx::Handle handle, std::uint8_t position,
                                    std::uint8_t chipType, std::uint16_t blockCount,
                                    std::uint8_t* destination, ProgressSink& progress);
// `fill` writes 0xFF blocks and reads nothing from `source` (the erase).
[[nodiscard]] unsigned eeprom24Write(d2xx::Handle handle, std::uint8_t position,
                                     std::uint8_t chipType, bool fill, std::uint16_t blockCount,
                                     const std::uint8_t* source, ProgressSink& progress);

// 25xxx/95xxx, types 20 to 23.
[[nodiscard]] unsigned eeprom25Read(d2xx::Handle handle, std::uint8_t position,
                                    std::uint8_t chipType, std::uint16_t blockCount,
                                    std::uint8_t* destination, ProgressSink& progress);
[[nodiscard]] unsigned eeprom25Write(d2xx::Handle handle, std::uint8_t position,
                                     std::uint8_t chipType, bool fill, std::uint16_t blockCount,
                                     const std::uint8_t* source, ProgressSink& progress);

// 93Cxx, types 30 to 32 (8-bit) and 35 to 37 (16-bit); the same byte image for both.
[[nodiscard]] unsigned eeprom93Read(d2xx::Handle handle, std::uint8_t position,
                                    std::uint8_t chipType, std::uint8_t blockCount,
                                    std::uint8_t* destination, ProgressSink& progress);
[[nodiscard]] unsigned eeprom93Write(d2xx::Handle handle, std::uint8_t position,
                                     std::uint8_t chipType, std::uint8_t blockCount,
                                     const std::uint8_t* source, ProgressSink& progress);
[[nodiscard]] unsigned eeprom93Erase(d2xx::Handle handle, std::uint8_t position,
                                     std::uint8_t chipType, std::uint8_t blockCount,
                                     ProgressSink& progress);

}  // namespace chipbench
