// SPDX-License-Identifier: GPL-3.0-or-later
// What follows a chip command's request: data up in blocks, data down as a stream, the
// erase ticks of a flash chip, or the counted replies of a 93Cxx erase.
#pragma once

#include <chrono>
#include <cstdint>

#include "chipbench/link/progress_sink.h"
#include "common/d2xx/d2xx.h"

namespace chipbench {

enum class AcceptanceRule {
  Eeprom,  // "ER" fails; otherwise first byte "N" or second byte "X" passes
  Flash,   // only "ER" fails
};

enum class DownloadStepping {
  BeforeEveryRead,  // EEPROM reads
  AfterEighthRead,  // flash reads: after every eighth read that brought data
};

// Sends `total` bytes (a whole number of blocks) from `source`, or 0xFF blocks when `source`
// is null, with a block reply after each and a final "OK". Codes 0, 2, 3, 4, 5, 6, 7. When it
// ends early the link keeps how many bytes the programmer may still wait for.
[[nodiscard]] unsigned uploadBlocks(d2xx::Handle handle, ProgressSink& progress,
                                    std::uint32_t range, std::uint32_t blockSize,
                                    std::uint32_t total, const std::uint8_t* source,
                                    AcceptanceRule rule);

// Collects `total` bytes into `destination` in reads of up to `chunkSize`. 0 or 1.
[[nodiscard]] unsigned downloadStream(d2xx::Handle handle, ProgressSink& progress,
                                      std::uint32_t range, std::uint32_t chunkSize,
                                      std::uint32_t total, std::uint8_t* destination,
                                      DownloadStepping stepping);

// Waits for "CL" ticks until "OK", as long as ticks come and, silent or not, until `limit`
// (the chip's longest erase) has passed since it began. Codes 0, 2, 3, 4, 5.
[[nodiscard]] unsigned awaitEraseTicks(d2xx::Handle handle, ProgressSink& progress,
                                       std::uint32_t ticks, std::chrono::milliseconds limit);

// Reads `count` block replies judged by the EEPROM rule, then the final "OK".
// Codes 0, 3, 4, 5, 6, 7.
[[nodiscard]] unsigned awaitBlockReplies(d2xx::Handle handle, ProgressSink& progress,
                                         std::uint32_t count);

}  // namespace chipbench
