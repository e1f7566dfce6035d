// SPDX-License-Identifier: GPL-3.0-or-later
// What one read tells without another pass over the wire: an erased or all-zero chip, or a
// smaller chip whose data repeats across the address range read.
#pragma once

#include <cstdint>
#include <span>

namespace chipbench {

// A repetition shorter than this is not taken for a smaller chip's mirror.
inline constexpr std::uint32_t kShortestMirrorPeriod = 256;

enum class ReadLook : std::uint8_t { Plain, AllErased, AllZero, Mirrored };

struct ReadLooks {
  ReadLook look = ReadLook::Plain;
  std::uint32_t period = 0;  // Mirrored: the data repeats every `period` bytes, size/2 or less
};

// At most about two memcmp passes over the image: its halves, then halves within the first
// half as long as they match, then whether the repeating part is one value.
[[nodiscard]] ReadLooks LookAtRead(std::span<const std::uint8_t> image);

}  // namespace chipbench
