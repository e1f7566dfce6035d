// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/byte_search.h"

#include <bit>
#include <cstring>

#include "common/hex_digit.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CHIPBENCH_PAIR_SCAN 1
#endif

namespace chipbench {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

ParsedPattern Refused(PatternError error, std::size_t position) {
  return {std::nullopt, error, position};
}

bool IsLetter(std::uint8_t b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

// The position used to find candidates quickly: the first exact byte, else the first letter.
struct Anchor {
  std::size_t offset;
  std::uint8_t value;
  bool folded;
};

Anchor FindAnchor(const SearchPattern& pattern) {
  std::optional<Anchor> letter;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern.mask[i] == 0) continue;
    if (pattern.fold[i] == 0) return {i, pattern.value[i], false};
    if (!letter) letter = Anchor{i, pattern.value[i], true};
  }
  return *letter;  // a parsed pattern always has a byte that is not a wildcard
}

bool MatchesAt(const std::uint8_t* bytes, const SearchPattern& pattern) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (((bytes[i] | pattern.fold[i]) & pattern.mask[i]) != pattern.value[i]) return false;
  }
  return true;
}

// The first candidate anchor byte in [first, last), or nullptr.
const std::uint8_t* AnchorForward(const std::uint8_t* first, const std::uint8_t* last,
                                  const Anchor& anchor) {
  if (!anchor.folded)
    return static_cast<const std::uint8_t*>(std::memchr(first, anchor.value, last - first));
  for (; first < last; ++first)
    if ((*first | 0x20) == anchor.value) return first;
  return nullptr;
}

const std::uint8_t* AnchorBackward(const std::uint8_t* first, const std::uint8_t* last,
                                   const Anchor& anchor) {
  if (!anchor.folded)
    return static_cast<const std::uint8_t*>(memrchr(first, anchor.value, last - first));
  while (last > first)
    if ((*--last | 0x20) == anchor.value) return last;
  return nullptr;
}

#ifdef CHIPBENCH_PAIR_SCAN
// Candidates are the starts where both the first and the last byte that is not a wildcard fit,
// 32 starts at a time: on firmware-like data that leaves a handful to check in full, where
// memchr on one byte stops every few hundred bytes.
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

__attribute__((target("avx2"))) std::optional<std::uint32_t> PairScanForward(
    const std::uint8_t* image, const SearchPattern& pattern, std::uint32_t& begin,
    std::uint32_t end) {
  std::size_t first = 0;
  while (pattern.mask[first] == 0) ++first;
  std::size_t last = pattern.size() - 1;
  while (pattern.mask[last] == 0) --last;
  const __m256i firstValue = _mm256_set1_epi8(static_cast<char>(pattern.value[first]));
  const __m256i firstFold = _mm256_set1_epi8(static_cast<char>(pattern.fold[first]));
  const __m256i lastValue = _mm256_set1_epi8(static_cast<char>(pattern.value[last]));
  const __m256i lastFold = _mm256_set1_epi8(static_cast<char>(pattern.fold[last]));
  for (; end - begin >= 32; begin += 32) {
    const std::uint8_t* at = image + begin;
    const __m256i a = _mm256_cmpeq_epi8(
        _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + first)),
                        firstFold),
        firstValue);
    const __m256i b = _mm256_cmpeq_epi8(
        _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + last)), lastFold),
        lastValue);
    auto candidates = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(a, b)));
    while (candidates != 0) {
      const std::uint32_t start = begin + static_cast<std::uint32_t>(std::countr_zero(candidates));
      if (MatchesAt(image + start, pattern)) return start;
      candidates &= candidates - 1;
    }
  }
  return std::nullopt;
}
#endif

// The first match starting in [begin, end).
std::optional<std::uint32_t> ForwardIn(const std::uint8_t* image, const SearchPattern& pattern,
                                       const Anchor& anchor, std::uint32_t begin,
                                       std::uint32_t end) {
#ifdef CHIPBENCH_PAIR_SCAN
  if (HasAvx2()) {
    if (auto at = PairScanForward(image, pattern, begin, end)) return at;
  }
#endif
  const std::uint8_t* scan = image + begin + anchor.offset;
  const std::uint8_t* stop = image + end + anchor.offset;
  while (scan < stop) {
    const std::uint8_t* found = AnchorForward(scan, stop, anchor);
    if (found == nullptr) return std::nullopt;
    const std::uint8_t* start = found - anchor.offset;
    if (MatchesAt(start, pattern)) return static_cast<std::uint32_t>(start - image);
    scan = found + 1;
  }
  return std::nullopt;
}

// The last match starting in [begin, end).
std::optional<std::uint32_t> BackwardIn(const std::uint8_t* image, const SearchPattern& pattern,
                                        const Anchor& anchor, std::uint32_t begin,
                                        std::uint32_t end) {
  const std::uint8_t* first = image + begin + anchor.offset;
  const std::uint8_t* scan = image + end + anchor.offset;
  while (scan > first) {
    const std::uint8_t* found = AnchorBackward(first, scan, anchor);
    if (found == nullptr) return std::nullopt;
    const std::uint8_t* start = found - anchor.offset;
    if (MatchesAt(start, pattern)) return static_cast<std::uint32_t>(start - image);
    scan = found;
  }
  return std::nullopt;
}

}  // namespace

ParsedPattern ParseHexPattern(std::string_view text) {
  SearchPattern pattern;
  bool exact = false;
  std::size_t i = 0;
  while (i < text.size()) {
    if (IsBlank(text[i])) {
      ++i;
      continue;
    }
    const char high = text[i];
    const char low = i + 1 < text.size() ? text[i + 1] : ' ';
    if (high == '?' || low == '?') {
      if (high != '?')
        return Refused(HexDigitValue(high) < 0 ? PatternError::NotHex : PatternError::HalfWildcard,
                       i);
      if (low != '?') {
        const bool digitOrEnd = IsBlank(low) || HexDigitValue(low) >= 0;
        return Refused(digitOrEnd ? PatternError::HalfWildcard : PatternError::NotHex,
                       digitOrEnd ? i : i + 1);
      }
      pattern.value.push_back(0);
      pattern.mask.push_back(0);
    } else {
      if (HexDigitValue(high) < 0) return Refused(PatternError::NotHex, i);
      if (IsBlank(low)) return Refused(PatternError::LoneDigit, i);
      if (HexDigitValue(low) < 0) return Refused(PatternError::NotHex, i + 1);
      pattern.value.push_back(
          static_cast<std::uint8_t>(HexDigitValue(high) << 4 | HexDigitValue(low)));
      pattern.mask.push_back(0xFF);
      exact = true;
    }
    pattern.fold.push_back(0);
    i += 2;
  }
  if (pattern.size() == 0) return Refused(PatternError::Empty, 0);
  if (!exact) return Refused(PatternError::OnlyWildcards, 0);
  return {std::move(pattern), PatternError::None, 0};
}

ParsedPattern ParseTextPattern(std::string_view text, LetterCase letterCase) {
  if (text.empty()) return Refused(PatternError::Empty, 0);
  SearchPattern pattern;
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    const bool folded = letterCase == LetterCase::Ignored && IsLetter(byte);
    pattern.value.push_back(folded ? byte | 0x20 : byte);
    pattern.mask.push_back(0xFF);
    pattern.fold.push_back(folded ? 0x20 : 0);
  }
  return {std::move(pattern), PatternError::None, 0};
}

std::optional<SearchHit> FindNext(const std::uint8_t* image, std::uint32_t length,
                                  const SearchPattern& pattern, std::uint32_t from) {
  if (pattern.size() == 0 || pattern.size() > length) return std::nullopt;
  const auto starts = static_cast<std::uint32_t>(length - pattern.size() + 1);
  const Anchor anchor = FindAnchor(pattern);
  const std::uint32_t split = from < starts ? from : starts;
  if (auto at = ForwardIn(image, pattern, anchor, split, starts)) return SearchHit{*at, false};
  if (auto at = ForwardIn(image, pattern, anchor, 0, split)) return SearchHit{*at, true};
  return std::nullopt;
}

std::optional<SearchHit> FindPrevious(const std::uint8_t* image, std::uint32_t length,
                                      const SearchPattern& pattern, std::uint32_t from) {
  if (pattern.size() == 0 || pattern.size() > length) return std::nullopt;
  const auto starts = static_cast<std::uint32_t>(length - pattern.size() + 1);
  const Anchor anchor = FindAnchor(pattern);
  const std::uint32_t split = from < starts ? from : starts;
  if (auto at = BackwardIn(image, pattern, anchor, 0, split)) return SearchHit{*at, false};
  if (auto at = BackwardIn(image, pattern, anchor, split, starts)) return SearchHit{*at, true};
  return std::nullopt;
}

}  // namespace chipbench
