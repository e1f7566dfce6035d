// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a byte string in the image: a pattern from hex text ("DE AD ?? EF", where ?? is any
// byte) or from text, searched forwards or backwards from an address, wrapping once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace chipbench {

// A byte b matches position i when ((b | fold[i]) & mask[i]) == value[i]: mask 0 is any byte,
// fold 0x20 with a lower-case value is an ASCII letter in either case.
struct SearchPattern {
  std::vector<std::uint8_t> value;
  std::vector<std::uint8_t> mask;
  std::vector<std::uint8_t> fold;
  [[nodiscard]] std::size_t size() const { return value.size(); }
};

enum class PatternError : std::uint8_t {
  None,
  Empty,          // nothing to search for
  NotHex,         // a character that is neither a hex digit, '?' nor a blank
  LoneDigit,      // a byte needs two digits
  HalfWildcard,   // '?' only as "??", a whole byte
  OnlyWildcards,  // would match everywhere
};

struct ParsedPattern {
  std::optional<SearchPattern> pattern;
  PatternError error = PatternError::None;
  std::size_t position = 0;  // the offending character in the text
};

// Pairs of hex digits or "??", blanks between bytes optional.
[[nodiscard]] ParsedPattern ParseHexPattern(std::string_view text);

enum class LetterCase : std::uint8_t { Sensitive, Ignored };
[[nodiscard]] ParsedPattern ParseTextPattern(std::string_view text, LetterCase letterCase);

struct SearchHit {
  std::uint32_t address = 0;
  bool wrapped = false;  // found only after going round the end (or the start)
};

// The first match that starts at or after `from`; failing that, the first one before it.
[[nodiscard]] std::optional<SearchHit> FindNext(const std::uint8_t* image, std::uint32_t length,
                                                const SearchPattern& pattern, std::uint32_t from);

// The last match that starts before `from`; failing that, the last one at or after it.
[[nodiscard]] std::optional<SearchHit> FindPrevious(const std::uint8_t* image, std::uint32_t length,
                                                    const SearchPattern& pattern,
                                                    std::uint32_t from);

}  // namespace chipbench
