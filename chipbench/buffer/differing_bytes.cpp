// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/differing_bytes.h"

#include <algorithm>
#include <cstring>

#include "chipbench/buffer/byte_words.h"

namespace chipbench {

namespace {

// Sixteen bytes a step in the compiler's generic vectors (SSE2 or NEON registers where the
// machine has them): 64-bit words alone stay at twice the time of memcmp and more.
using Lanes = std::uint8_t __attribute__((vector_size(16)));
using LaneWords = std::uint64_t __attribute__((vector_size(16)));
constexpr std::uint32_t kStep = sizeof(Lanes);
// Each lane counts the equal bytes it saw; it holds 255 of them before the lanes are added up.
constexpr std::uint32_t kStepsPerSum = 255;

Lanes LoadLanes(const std::uint8_t* bytes) {
  Lanes lanes;
  std::memcpy(&lanes, bytes, sizeof lanes);
  return lanes;
}

}  // namespace

std::uint32_t CountDifferingBytes(const std::uint8_t* a, const std::uint8_t* b,
                                  std::uint32_t length) {
  const std::uint32_t whole = length / kStep * kStep;
  std::uint32_t equal = 0;
  for (std::uint32_t i = 0; i < whole;) {
    const std::uint32_t stop = i + std::min(whole - i, kStep * kStepsPerSum);
    Lanes counts{};
    // An equal lane compares as all ones, that is 255: subtracting it adds one.
    for (; i < stop; i += kStep)
      counts -= reinterpret_cast<Lanes>(LoadLanes(a + i) == LoadLanes(b + i));
    const auto words = reinterpret_cast<LaneWords>(counts);
    equal += SumOfBytes(words[0]) + SumOfBytes(words[1]);
  }
  std::uint32_t differing = whole - equal;
  for (std::uint32_t i = whole; i < length; ++i) differing += a[i] != b[i] ? 1 : 0;
  return differing;
}

std::uint32_t FirstDifferingByte(const std::uint8_t* a, const std::uint8_t* b,
                                 std::uint32_t length) {
  std::uint32_t i = 0;
  while (i + 8 <= length && LoadWord(a + i) == LoadWord(b + i)) i += 8;
  for (; i < length; ++i)
    if (a[i] != b[i]) return i;
  return length;
}

std::uint32_t LastDifferingByte(const std::uint8_t* a, const std::uint8_t* b,
                                std::uint32_t length) {
  std::uint32_t end = length;
  while (end >= 8 && LoadWord(a + end - 8) == LoadWord(b + end - 8)) end -= 8;
  for (; end > 0; --end)
    if (a[end - 1] != b[end - 1]) return end - 1;
  return length;
}

}  // namespace chipbench
