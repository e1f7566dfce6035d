// SPDX-License-Identifier: GPL-3.0-or-later
// The 5-byte request frame: start byte, command, argument, CRC-8 of the two, end byte.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace chipbench {

inline constexpr std::uint8_t kFrameStart = 0x4D;
inline constexpr std::uint8_t kFrameEnd = 0x16;
inline constexpr std::uint8_t kFrameEscape = 0x6E;

// A frame after escaping: 5 to 8 bytes.
struct EscapedFrame {
  std::array<std::uint8_t, 8> bytes{};
  std::size_t length = 0;

  [[nodiscard]] std::span<const std::uint8_t> view() const { return {bytes.data(), length}; }
};

[[nodiscard]] std::array<std::uint8_t, 5> buildFrame(std::uint8_t command, std::uint8_t argument);

// Replaces 0x16, 0x4D and 0x6E inside the frame (never the start and end bytes) by 0x6E and
// the byte's complement, so that the programmer can find frame boundaries.
[[nodiscard]] EscapedFrame escapeFrame(const std::array<std::uint8_t, 5>& frame);

}  // namespace chipbench
