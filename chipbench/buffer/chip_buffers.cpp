// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/chip_buffers.h"

#include <algorithm>
#include <new>
#include <utility>

namespace chipbench {

namespace {

constexpr std::uint8_t kErased = 0xFF;

std::unique_ptr<std::uint8_t[]> ErasedImage(std::uint32_t capacity) {
  const std::size_t size = std::size_t{capacity} + 1;
  std::unique_ptr<std::uint8_t[]> image(new (std::nothrow) std::uint8_t[size]);
  if (image) {
    std::fill_n(image.get(), capacity, kErased);
    image[capacity] = 0;
  }
  return image;
}

}  // namespace

std::optional<ChipBuffers> AllocateBuffers(std::uint32_t capacity) {
  ChipBuffers buffers{capacity, ErasedImage(capacity), ErasedImage(capacity)};
  if (!buffers.buffer || !buffers.verifyBuffer) return std::nullopt;
  return buffers;
}

void ResetBuffer(ChipBuffers& buffers) {
  if (buffers.buffer) std::fill_n(buffers.buffer.get(), buffers.bufferCapacity, kErased);
}

void FillRange(ChipBuffers& buffers, std::uint32_t start, std::uint32_t stop, std::uint8_t value) {
  if (!buffers.buffer || buffers.bufferCapacity == 0) return;
  stop = std::min(stop, buffers.bufferCapacity - 1);
  if (start > stop) return;
  std::fill(buffers.buffer.get() + start, buffers.buffer.get() + std::size_t{stop} + 1, value);
}

void SwapBytePairs(ChipBuffers& buffers, std::uint32_t chipSize) {
  if (!buffers.buffer) return;
  const std::uint32_t end = std::min(chipSize, buffers.bufferCapacity);
  std::uint8_t* bytes = buffers.buffer.get();
  for (std::uint32_t i = 0; i + 1 < end; i += 2) std::swap(bytes[i], bytes[i + 1]);
}

}  // namespace chipbench
