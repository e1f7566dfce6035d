// SPDX-License-Identifier: GPL-3.0-or-later
// Modelled time on the emulated link.
#pragma once

#include <chrono>
#include <cstdint>

namespace emu {

// Counted from when the emulated backend was made.
using Time = std::chrono::nanoseconds;

inline constexpr std::uint64_t kNanosecondsPerSecond = 1'000'000'000;

// How long `count` bytes take to cross at `rate` bytes per second (0: no limit). Rounded up, so
// that a byte is never there early.
[[nodiscard]] constexpr Time transferTime(std::uint64_t count, std::uint32_t rate) {
  if (rate == 0) return Time{};
  return Time{static_cast<Time::rep>((count * kNanosecondsPerSecond + rate - 1) / rate)};
}

}  // namespace emu
