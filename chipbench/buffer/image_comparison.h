// SPDX-License-Identifier: GPL-3.0-or-later
// Where two chip images differ, or where an image is not erased.
#pragma once

#include <cstdint>

namespace chipbench {

struct Comparison {
  std::uint32_t differing = 0;     // bytes that differ
  std::uint32_t firstAddress = 0;  // the first of them, when there is one
  [[nodiscard]] bool same() const { return differing == 0; }
};

[[nodiscard]] Comparison CompareImages(const std::uint8_t* expected, const std::uint8_t* actual,
                                       std::uint32_t length);

// Bytes other than 0xFF.
[[nodiscard]] Comparison CompareWithErased(const std::uint8_t* image, std::uint32_t length);

}  // namespace chipbench
