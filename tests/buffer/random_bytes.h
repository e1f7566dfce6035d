// SPDX-License-Identifier: GPL-3.0-or-later
// Seeded random test data: reproducible, and unlike 0x00 or 0xFF it shows a missed write.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace chipbench::testing {

inline std::vector<std::uint8_t> RandomBytes(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(count);
  std::uint32_t word = 0;
  for (std::size_t i = 0; i < count; ++i, word >>= 8) {
    if (i % 4 == 0) word = static_cast<std::uint32_t>(random());
    bytes[i] = static_cast<std::uint8_t>(word);
  }
  return bytes;
}

}  // namespace chipbench::testing
