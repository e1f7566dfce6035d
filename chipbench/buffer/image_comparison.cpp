// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/image_comparison.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "chipbench/buffer/differing_bytes.h"

namespace chipbench {

namespace {

// Equal stretches are skipped a block at a time by memcmp; only blocks that differ are counted.
constexpr std::uint32_t kBlock = 4096;

// `other(start)`: the block that the image's block at `start` is compared with.
template <typename OtherBlock>
Comparison Compare(const std::uint8_t* image, std::uint32_t length, OtherBlock other) {
  Comparison result;
  for (std::uint32_t start = 0; start < length; start += kBlock) {
    const std::uint32_t size = std::min(length - start, kBlock);
    const std::uint8_t* block = image + start;
    const std::uint8_t* expected = other(start);
    if (std::memcmp(block, expected, size) == 0) continue;
    if (result.differing == 0)
      result.firstAddress = start + FirstDifferingByte(block, expected, size);
    result.differing += CountDifferingBytes(block, expected, size);
  }
  return result;
}

}  // namespace

Comparison CompareImages(const std::uint8_t* expected, const std::uint8_t* actual,
                         std::uint32_t length) {
  return Compare(actual, length, [&](std::uint32_t start) { return expected + start; });
}

Comparison CompareWithErased(const std::uint8_t* image, std::uint32_t length) {
  static const std::vector<std::uint8_t> erased(kBlock, 0xFF);
  return Compare(image, length, [&](std::uint32_t) { return erased.data(); });
}

}  // namespace chipbench
