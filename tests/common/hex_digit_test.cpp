// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/hex_digit.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using chipbench::HexDigitValue;

// Usable where a constant is needed, as the link's reply checks use it.
static_assert(HexDigitValue('f') == 15 && HexDigitValue('g') == -1);

// Every one of the 256 characters, against the C library's reading of it as a number in base 16.
TEST(HexDigitValue, AgreesWithTheCLibraryOnEveryCharacter) {
  for (int i = 0; i < 256; ++i) {
    const char text[2] = {static_cast<char>(i), '\0'};
    char* end = nullptr;
    const long value = std::strtol(text, &end, 16);
    const int expected = end == text + 1 ? static_cast<int>(value) : -1;
    EXPECT_EQ(HexDigitValue(text[0]), expected) << "character " << i;
  }
}

}  // namespace
