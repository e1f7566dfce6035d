// SPDX-License-Identifier: GPL-3.0-or-later
// Eight bytes at a time in one 64-bit word: which of them are nonzero, and their sum.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace chipbench {

inline std::uint64_t LoadWord(const std::uint8_t* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// One bit (the top one) per nonzero byte of x.
inline std::uint64_t NonzeroBytes(std::uint64_t x) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  return (((x & kLow7) + kLow7) | x) & ~kLow7;
}

inline std::uint32_t CountNonzeroBytes(std::uint64_t x) {
  return static_cast<std::uint32_t>(std::popcount(NonzeroBytes(x)));
}

// Bit i for each nonzero byte i of a little-endian word: the multiply gathers the top bits
// into the top byte without carries.
inline unsigned long NonzeroByteMask(std::uint64_t x) {
  return static_cast<unsigned long>(((NonzeroBytes(x) >> 7) * 0x0102040810204080ULL) >> 56);
}

// The sum of the eight bytes of x: neighbours are added into 16-bit lanes first, so that the
// multiply that adds the lanes into the top one cannot carry.
inline std::uint32_t SumOfBytes(std::uint64_t x) {
  constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FFULL;
  const std::uint64_t pairs = (x & kEvenBytes) + ((x >> 8) & kEvenBytes);
  return static_cast<std::uint32_t>((pairs * 0x0001000100010001ULL) >> 48);
}

}  // namespace chipbench
