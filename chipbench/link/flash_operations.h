// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-chip read, program and erase of SPI NOR flash, types 3 to 6.
#pragma once

#include <chrono>
#include <cstdint>

#include "chipbench/link/progress_sink.h"
#include "common/d2xx/d2xx.h"

namespace chipbench {

inline constexpr std::uint32_t kFlashPage = 256;
inline constexpr std::uint32_t kFlashReadChunk = 256;
inline constexpr std::uint32_t kFlashUploadBlock = 512;

// pageCount = chip size / 256. 0 or 1.
[[nodiscard]] unsigned flashRead(d2xx::Handle handle, std::uint8_t position,
                                 std::uint32_t pageCount, std::uint8_t* destination,
                                 ProgressSink& progress);
// Types 3 and 4. Upload codes.
[[nodiscard]] unsigned flashProgram(d2xx::Handle handle, std::uint8_t position,
                                    std::uint32_t pageCount, const std::uint8_t* source,
                                    ProgressSink& progress);
// Types 5 and 6 (SST). Upload codes.
[[nodiscard]] unsigned flashProgramSst(d2xx::Handle handle, std::uint8_t position,
                                       std::uint8_t chipType, std::uint32_t pageCount,
                                       const std::uint8_t* source, ProgressSink& progress);
// Erase codes 0 to 5. `eraseLimit` is the longest the chip's erase may take.
[[nodiscard]] unsigned flashErase(d2xx::Handle handle, std::uint8_t position, std::uint8_t chipType,
                                  std::uint16_t eraseTicks, std::chrono::milliseconds eraseLimit,
                                  ProgressSink& progress);

}  // namespace chipbench
