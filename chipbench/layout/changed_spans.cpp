// SPDX-License-Identifier: GPL-3.0-or-later
// The changed spans of two images: equal stretches skipped a block at a time, changed ones
// followed a word at a time, single bytes looked at only where a word is partly changed.
#include "chipbench/layout/changed_spans.h"

#include <cstring>

namespace chipbench {

namespace {

constexpr std::uint32_t kBlock = 4096;
constexpr std::uint32_t kWord = 8;

std::uint64_t LoadWord(const std::uint8_t* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// True when every byte of x is nonzero.
bool NoZeroByte(std::uint64_t x) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  return ((((x & kLow7) + kLow7) | x) & ~kLow7) == ~kLow7;
}

std::uint32_t FirstDiffering(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t at,
                             std::uint32_t end) {
  while (end - at >= kBlock && std::memcmp(a + at, b + at, kBlock) == 0) at += kBlock;
  while (end - at >= kWord && LoadWord(a + at) == LoadWord(b + at)) at += kWord;
  while (at < end && a[at] == b[at]) ++at;
  return at;
}

std::uint32_t FirstEqual(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t at,
                         std::uint32_t end) {
  while (end - at >= kWord && NoZeroByte(LoadWord(a + at) ^ LoadWord(b + at))) at += kWord;
  while (at < end && a[at] != b[at]) ++at;
  return at;
}

}  // namespace

std::vector<ChangedSpan> FindChangedSpans(const std::uint8_t* a, const std::uint8_t* b,
                                          std::uint32_t begin, std::uint32_t end,
                                          std::uint32_t joinGap) {
  std::vector<ChangedSpan> spans;
  for (std::uint32_t at = begin; at < end;) {
    const std::uint32_t from = FirstDiffering(a, b, at, end);
    if (from == end) break;
    at = FirstEqual(a, b, from, end);
    if (!spans.empty() && from - spans.back().to - 1 < joinGap) {
      spans.back().to = at - 1;
      spans.back().bytes += at - from;
    } else {
      spans.push_back({from, at - 1, at - from});
    }
  }
  return spans;
}

}  // namespace chipbench
