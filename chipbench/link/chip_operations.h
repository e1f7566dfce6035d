// SPDX-License-Identifier: GPL-3.0-or-later
// The whole-chip operation for a chip's type code: the one choice the workers make.
#pragma once

#include <chrono>
#include <cstdint>

#include "chipbench/link/progress_sink.h"
#include "common/d2xx/d2xx.h"

namespace chipbench {

struct ChipTarget {
  std::uint8_t position = 'A';  // socketPosition
  std::uint8_t chipType = 0;
  std::uint32_t chipSize = 0;
  std::uint16_t chipParam = 0;              // the flash erase ticks
  std::chrono::milliseconds eraseLimit{0};  // the longest a flash chip's erase may take
};

// 0 or 1. Reads the whole chip into `destination` from offset 0.
[[nodiscard]] unsigned readChip(d2xx::Handle handle, const ChipTarget& chip,
                                std::uint8_t* destination, ProgressSink& progress);
// Upload codes. Writes the whole chip from `source` offset 0.
[[nodiscard]] unsigned programChip(d2xx::Handle handle, const ChipTarget& chip,
                                   const std::uint8_t* source, ProgressSink& progress);
// Flash erase codes for types 3 to 6, upload codes for the EEPROMs.
[[nodiscard]] unsigned eraseChip(d2xx::Handle handle, const ChipTarget& chip,
                                 ProgressSink& progress);

}  // namespace chipbench
