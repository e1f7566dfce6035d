// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fwloader/scrambling.h"

namespace {

using fwloader::LineReader;
using fwloader::ScrambleKey;

// Sums keep their low byte: ':' is 0x3A, plus 0xFE plus 3 is 0x13B, stored as 0x3B. The line feed
// takes a key value like any other character: 0x0A plus 0x00 plus 3 is 0x0D.
TEST(FwloaderScrambling, StoresCharacterPlusKeyPlusOffset) {
  // Key 0xFE, 0xFF, 0x00, 0x01, then back to 0xFE; offset 3.
  const auto stored = fwloader::Scramble(":1\n0A", ScrambleKey{0xFE, 0x01, 3});
  EXPECT_EQ(stored, (std::vector<std::uint8_t>{0x3B, 0x33, 0x0D, 0x34, 0x42}));
}

struct KeyCase {
  const char* name;
  ScrambleKey key;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name;
}

class FwloaderScramblingRoundTrip : public testing::TestWithParam<KeyCase> {};

TEST_P(FwloaderScramblingRoundTrip, LinesComeBackWithTheKeyRunningAcrossLineEnds) {
  // Line lengths that share no factor with the key periods, so the key crosses every line end
  // at a different point, over many periods.
  std::vector<std::string> lines;
  std::string text;
  for (int i = 0; i < 40; ++i) {
    // Lengths run from 3 to 9 characters, the last of which becomes a carriage return.
    std::string line(static_cast<std::size_t>(i % 7 + 3), static_cast<char>('A' + i % 26));
    line.back() = '\r';
    // The reader removes the line feed but keeps the carriage return, so the expected lines
    // include the latter.
    text += line + '\n';
    lines.push_back(line);
  }
  const auto stored = fwloader::Scramble(text, GetParam().key);
  ASSERT_EQ(stored.size(), text.size());

  LineReader reader(stored, GetParam().key);
  std::string line;
  for (const std::string& expected : lines) {
    ASSERT_EQ(reader.next(line), LineReader::Result::Line);
    EXPECT_EQ(line, expected);
  }
  // After the final line feed comes End, not one more empty line.
  EXPECT_EQ(reader.next(line), LineReader::Result::End);
  EXPECT_EQ(reader.position(), stored.size());
}

// The key runs from the first value to the second, both included, giving periods of 5, 11, 1 and
// 256. 0xFA to 0x04 passes through 0xFF to 0x00.
INSTANTIATE_TEST_SUITE_P(Keys, FwloaderScramblingRoundTrip,
                         testing::Values(KeyCase{"ShortPeriod", {0x10, 0x14, 0x80}},
                                         KeyCase{"WrapsThroughFF", {0xFA, 0x04, 0x33}},
                                         KeyCase{"SingleValue", {0x42, 0x42, 0x07}},
                                         KeyCase{"FullByte", {0x00, 0xFF, 0xFF}}),
                         [](const testing::TestParamInfo<KeyCase>& p) { return p.param.name; });

TEST(FwloaderScrambling, ImageEndingInsideALineIsUnterminated) {
  const ScrambleKey key{0x20, 0x30, 0x01};
  const auto stored = fwloader::Scramble("AB\nCD", key);
  LineReader reader(stored, key);
  std::string line;
  ASSERT_EQ(reader.next(line), LineReader::Result::Line);
  EXPECT_EQ(line, "AB");
  // The rest without a line feed is still consumed, which leaves the position at the end of the
  // image.
  EXPECT_EQ(reader.next(line), LineReader::Result::Unterminated);
  EXPECT_EQ(reader.position(), stored.size());
}

}  // namespace
