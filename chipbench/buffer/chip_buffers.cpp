// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/chip_buffers.h"

#include <algorithm>
#include <utility>

namespace chipbench {

void FillRange(ChipImage& image, std::uint32_t start, std::uint32_t stop, std::uint8_t value) {
  if (image.size() == 0) return;
  stop = std::min(stop, image.size() - 1);
  if (start > stop) return;
  std::fill(image.data() + start, image.data() + std::size_t{stop} + 1, value);
}

void SwapBytePairs(ChipImage& image, std::uint32_t chipSize) {
  const std::uint32_t end = std::min(chipSize, image.size());
  std::uint8_t* bytes = image.data();
  for (std::uint32_t i = 0; i + 1 < end; i += 2) std::swap(bytes[i], bytes[i + 1]);
}

}  // namespace chipbench
