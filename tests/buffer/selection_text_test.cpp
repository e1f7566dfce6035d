// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/selection_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "chipbench/buffer/hex_rows.h"

namespace chipbench {
namespace {

TEST(SelectionText, HexAndCharacters) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* hex;
    const char* characters;
  };
  const Case cases[] = {
      {{}, "", ""},
      {{0xDE, 0xAD, 0xBE, 0xEF}, "DE AD BE EF", "...."},
      {{'A', 'z', ' ', '~', 0x1F, 0x7F, 0x80, 0x00}, "41 7A 20 7E 1F 7F 80 00", "Az ~.\x7F.."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SelectionHexText(c.bytes.data(), c.bytes.size()), c.hex);
    EXPECT_EQ(SelectionCharacters(c.bytes.data(), c.bytes.size()), c.characters);
  }
}

// A selection across rows is one line, and its characters are those of the rows' cells.
TEST(SelectionText, AcrossRowsMatchesTheView) {
  std::vector<std::uint8_t> image(64);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
  HexRows rows;
  BuildHexRows(image, 64, 0, rows);
  const std::string characters = SelectionCharacters(image.data() + 10, 30);
  const std::string hex = SelectionHexText(image.data() + 10, 30);
  ASSERT_EQ(hex.size(), 30u * 3 - 1);
  EXPECT_EQ(hex.find('\n'), std::string::npos);
  for (std::size_t i = 0; i < 30; ++i) {
    const std::size_t address = 10 + i;
    const HexRow& row = rows[address / kBytesPerRow];
    EXPECT_EQ(characters[i], row.characters[address % kBytesPerRow]) << address;
    EXPECT_EQ(hex.substr(i * 3, 2), row.cell(static_cast<int>(address % kBytesPerRow) + 1))
        << address;
  }
}

}  // namespace
}  // namespace chipbench
