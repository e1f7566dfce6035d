// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/byte_search.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace chipbench {
namespace {

// 48 bytes: DE AD BE EF across the end of the first row, "Hello", "hello", a '`', and 0x99 as
// the last byte.
std::vector<std::uint8_t> Image() {
  std::vector<std::uint8_t> image(48, 0x00);
  const std::uint8_t dead[] = {0xDE, 0xAD, 0xBE, 0xEF};
  std::memcpy(image.data() + 14, dead, 4);
  std::memcpy(image.data() + 30, "Hello", 5);
  std::memcpy(image.data() + 40, "hello", 5);
  image[20] = '`';
  image[47] = 0x99;
  return image;
}

const std::string kLongerThanTheImage(49 * 2, '0');

enum class Kind { Hex, Text, TextIgnoringCase };
enum class Direction { Next, Previous };

struct FindCase {
  const char* name;
  Kind kind;
  const char* pattern;
  Direction direction;
  std::uint32_t from;
  std::optional<std::uint32_t> found;
  bool wrapped = false;
};

SearchPattern Parsed(Kind kind, const char* text) {
  const ParsedPattern parsed =
      kind == Kind::Hex ? ParseHexPattern(text)
                        : ParseTextPattern(text, kind == Kind::Text ? LetterCase::Sensitive
                                                                    : LetterCase::Ignored);
  if (!parsed.pattern) throw std::invalid_argument(text);
  return *parsed.pattern;
}

class Find : public ::testing::TestWithParam<FindCase> {};

TEST_P(Find, FindsTheExpectedMatch) {
  const FindCase& c = GetParam();
  const std::vector<std::uint8_t> image = Image();
  const SearchPattern pattern = Parsed(c.kind, c.pattern);
  const auto size = static_cast<std::uint32_t>(image.size());
  const std::optional<SearchHit> hit = c.direction == Direction::Next
                                           ? FindNext(image.data(), size, pattern, c.from)
                                           : FindPrevious(image.data(), size, pattern, c.from);
  ASSERT_EQ(hit.has_value(), c.found.has_value());
  if (!hit) return;
  EXPECT_EQ(hit->address, *c.found);
  EXPECT_EQ(hit->wrapped, c.wrapped);
}

std::string FindCaseName(const ::testing::TestParamInfo<FindCase>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, Find,
    ::testing::Values(
        FindCase{"HexAcrossRowEnd", Kind::Hex, "DE AD BE EF", Direction::Next, 0, 14},
        FindCase{"HexWithoutBlanks", Kind::Hex, "deadbeef", Direction::Next, 0, 14},
        FindCase{"Wildcard", Kind::Hex, "DE ?? BE", Direction::Next, 0, 14},
        FindCase{"LeadingWildcard", Kind::Hex, "?? AD", Direction::Next, 0, 14},
        FindCase{"NextWrapsPastTheEnd", Kind::Hex, "DE AD", Direction::Next, 15, 14, true},
        FindCase{"NextFromTheMatchItself", Kind::Hex, "DE AD", Direction::Next, 14, 14},
        FindCase{"PreviousBefore", Kind::Hex, "DE AD", Direction::Previous, 15, 14},
        FindCase{"PreviousWrapsPastTheStart", Kind::Hex, "DE AD", Direction::Previous, 14, 14,
                 true},
        FindCase{"LastByte", Kind::Hex, "99", Direction::Next, 0, 47},
        FindCase{"LastByteBackwardsFromTheStart", Kind::Hex, "99", Direction::Previous, 0, 47,
                 true},
        FindCase{"EndingAtTheLastByte", Kind::Hex, "00 00 99", Direction::Next, 46, 45, true},
        FindCase{"NotFound", Kind::Hex, "01 02", Direction::Next, 0, std::nullopt},
        FindCase{"LongerThanTheImage", Kind::Hex, kLongerThanTheImage.c_str(), Direction::Next, 0,
                 std::nullopt},
        FindCase{"TextSensitive", Kind::Text, "hello", Direction::Next, 0, 40},
        FindCase{"TextSensitiveWrong", Kind::Text, "HELLO", Direction::Next, 0, std::nullopt},
        FindCase{"TextIgnoringCase", Kind::TextIgnoringCase, "HELLO", Direction::Next, 0, 30},
        FindCase{"TextIgnoringCaseOnward", Kind::TextIgnoringCase, "hELLo", Direction::Next, 31,
                 40},
        FindCase{"TextIgnoringCaseBackwards", Kind::TextIgnoringCase, "hello", Direction::Previous,
                 40, 30},
        FindCase{"OnlyLettersFold", Kind::TextIgnoringCase, "@", Direction::Next, 0, std::nullopt},
        FindCase{"TextWraps", Kind::Text, "Hello", Direction::Next, 31, 30, true}),
    FindCaseName);

struct RefusedCase {
  const char* text;
  PatternError error;
  std::size_t position;
};

TEST(ParseHexPattern, RefusesMalformedTextWithAReason) {
  const RefusedCase cases[] = {
      {"", PatternError::Empty, 0},
      {"   ", PatternError::Empty, 0},
      {"DE A", PatternError::LoneDigit, 3},
      {"DE A BE", PatternError::LoneDigit, 3},
      {"DE AG", PatternError::NotHex, 4},
      {"XY", PatternError::NotHex, 0},
      {"DE,AD", PatternError::NotHex, 2},
      {"D?", PatternError::HalfWildcard, 0},
      {"?D", PatternError::HalfWildcard, 0},
      {"DE ?", PatternError::HalfWildcard, 3},
      {"?? ??", PatternError::OnlyWildcards, 0},
  };
  for (const RefusedCase& c : cases) {
    const ParsedPattern parsed = ParseHexPattern(c.text);
    EXPECT_FALSE(parsed.pattern) << c.text;
    EXPECT_EQ(parsed.error, c.error) << c.text;
    EXPECT_EQ(parsed.position, c.position) << c.text;
  }
  EXPECT_EQ(ParseTextPattern("", LetterCase::Ignored).error, PatternError::Empty);
}

// Against a plain search on images of few distinct bytes, where near misses are common.
TEST(FindNext, AgreesWithAPlainSearch) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 3000; ++trial) {
    std::vector<std::uint8_t> image(1 + random() % 200);
    for (auto& b : image) b = static_cast<std::uint8_t>("aAb?"[random() % 4]);
    std::string text;
    for (std::size_t n = 1 + random() % 4; n > 0; --n) text += "aAbB?"[random() % 5];
    const bool ignore = random() % 2 == 0;
    const SearchPattern pattern =
        *ParseTextPattern(text, ignore ? LetterCase::Ignored : LetterCase::Sensitive).pattern;
    const auto size = static_cast<std::uint32_t>(image.size());
    const auto from = static_cast<std::uint32_t>(random() % (size + 1));

    std::vector<std::uint32_t> matches;
    for (std::size_t at = 0; at + text.size() <= image.size(); ++at) {
      bool same = true;
      for (std::size_t i = 0; i < text.size(); ++i) {
        char a = static_cast<char>(image[at + i]);
        char b = text[i];
        if (ignore) a = static_cast<char>(std::tolower(a)), b = static_cast<char>(std::tolower(b));
        same = same && a == b;
      }
      if (same) matches.push_back(static_cast<std::uint32_t>(at));
    }
    std::optional<std::uint32_t> next, previous;
    for (std::uint32_t m : matches)
      if (m >= from && !next) next = m;
    if (!next && !matches.empty()) next = matches.front();
    for (std::uint32_t m : matches)
      if (m < from) previous = m;
    if (!previous && !matches.empty()) previous = matches.back();

    const auto hitNext = FindNext(image.data(), size, pattern, from);
    const auto hitPrevious = FindPrevious(image.data(), size, pattern, from);
    ASSERT_EQ(hitNext ? std::optional(hitNext->address) : std::nullopt, next) << trial;
    ASSERT_EQ(hitPrevious ? std::optional(hitPrevious->address) : std::nullopt, previous) << trial;
    if (hitNext) {
      ASSERT_EQ(hitNext->wrapped, hitNext->address < from) << trial;
    }
    if (hitPrevious) {
      ASSERT_EQ(hitPrevious->wrapped, hitPrevious->address >= from) << trial;
    }
  }
}

}  // namespace
}  // namespace chipbench
