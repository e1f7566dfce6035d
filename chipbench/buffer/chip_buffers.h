// SPDX-License-Identifier: GPL-3.0-or-later
// The memory image of the chip and its read-back twin, and the edits on the whole image.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace chipbench {

// Both images hold bufferCapacity + 1 bytes, are allocated once and never resized. Byte n is
// chip address n; the byte after the capacity stays 0 and is never shown or written.
struct ChipBuffers {
  std::uint32_t bufferCapacity = 0;
  std::unique_ptr<std::uint8_t[]> buffer;
  std::unique_ptr<std::uint8_t[]> verifyBuffer;
};

// Both images for chips of up to `capacity` bytes, the first `capacity` bytes erased (0xFF).
// Empty when memory is short.
[[nodiscard]] std::optional<ChipBuffers> AllocateBuffers(std::uint32_t capacity);

// The first bufferCapacity bytes of `buffer` become 0xFF.
void ResetBuffer(ChipBuffers& buffers);

// buffer[start] to buffer[stop], both included, become `value`. The caller has checked the
// range against the chip; addresses beyond the capacity are left alone all the same.
void FillRange(ChipBuffers& buffers, std::uint32_t start, std::uint32_t stop, std::uint8_t value);

// Exchanges the bytes of every 16-bit word of the first chipSize bytes of `buffer`; nothing at
// or beyond chipSize is touched.
void SwapBytePairs(ChipBuffers& buffers, std::uint32_t chipSize);

}  // namespace chipbench
