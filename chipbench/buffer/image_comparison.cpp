// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/image_comparison.h"

#include <algorithm>
#include <cstring>

namespace chipbench {

namespace {

// Equal stretches are skipped a block at a time; only blocks that differ are counted bytewise.
constexpr std::uint32_t kBlock = 4096;

template <typename Differs>
Comparison Compare(std::uint32_t length, Differs differs, auto blockEqual) {
  Comparison result;
  for (std::uint32_t start = 0; start < length; start += kBlock) {
    const std::uint32_t end = std::min(length, start + kBlock);
    if (blockEqual(start, end - start)) continue;
    for (std::uint32_t a = start; a < end; ++a) {
      if (!differs(a)) continue;
      if (result.differing++ == 0) result.firstAddress = a;
    }
  }
  return result;
}

}  // namespace

Comparison CompareImages(const std::uint8_t* expected, const std::uint8_t* actual,
                         std::uint32_t length) {
  return Compare(
      length, [&](std::uint32_t a) { return expected[a] != actual[a]; },
      [&](std::uint32_t start, std::uint32_t size) {
        return std::memcmp(expected + start, actual + start, size) == 0;
      });
}

Comparison CompareWithErased(const std::uint8_t* image, std::uint32_t length) {
  return Compare(
      length, [&](std::uint32_t a) { return image[a] != 0xFF; },
      [&](std::uint32_t start, std::uint32_t size) {
        return std::all_of(image + start, image + start + size,
                           [](std::uint8_t b) { return b == 0xFF; });
      });
}

}  // namespace chipbench
