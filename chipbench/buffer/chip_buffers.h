// SPDX-License-Identifier: GPL-3.0-or-later
// The memory image of the chip and its read-back twin, and the edits on the whole image.
#pragma once

#include <cstdint>

#include "chipbench/buffer/chip_image.h"

namespace chipbench {

struct ChipBuffers {
  ChipImage buffer;        // the user's image
  ChipImage verifyBuffer;  // the chip's, as the last read-back found it
};

// buffer[start] to buffer[stop], both included, become `value`. The caller has checked the
// range against the chip; addresses past the image's size are left alone all the same.
void FillRange(ChipImage& image, std::uint32_t start, std::uint32_t stop, std::uint8_t value);

// Exchanges the bytes of every 16-bit word of the first chipSize bytes; nothing at or beyond
// chipSize is touched.
void SwapBytePairs(ChipImage& image, std::uint32_t chipSize);

}  // namespace chipbench
