// SPDX-License-Identifier: GPL-3.0-or-later
// Images of the largest chip for the buffer benchmarks: random bytes, the same in every run.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace chipbench {

inline constexpr std::uint32_t kLargestChip = 16777216;

// Bytes drawn from `lowest` to 0xFF.
inline std::vector<std::uint8_t> RandomLargestChipImage(std::uint8_t lowest) {
  std::vector<std::uint8_t> bytes(kLargestChip);
  std::mt19937 random(1);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(lowest + random() % (256U - lowest));
  return bytes;
}

inline const std::vector<std::uint8_t>& LargestChipImage() {
  static const std::vector<std::uint8_t> image = RandomLargestChipImage(0);
  return image;
}

// `image` with `count` bytes changed at random places (a place may be drawn twice).
inline std::vector<std::uint8_t> WithChanges(std::vector<std::uint8_t> image, std::uint32_t count) {
  std::mt19937 random(2);
  for (std::uint32_t i = 0; i < count; ++i) image[random() % image.size()] ^= 0x5A;
  return image;
}

// Without 0x00, so that memchr for 0x00 reads every byte.
inline const std::vector<std::uint8_t>& LargestChipImageWithoutZero() {
  static const std::vector<std::uint8_t> image = RandomLargestChipImage(1);
  return image;
}

}  // namespace chipbench
