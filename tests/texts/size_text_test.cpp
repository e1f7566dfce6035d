// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/texts/size_text.h"

#include <gtest/gtest.h>

namespace chipbench {
namespace {

// Fixes how a byte count reads: plain bytes below 1024, then the largest fitting unit with at most
// one decimal. 1536 / 1024 gives 1.5, with a comma outside English. Tenths are cut, not rounded,
// so one byte under 8 MiB reads 7.9.
TEST(SizeText, WholeUnitsAndOneDecimalInTheLanguagesWay) {
  const struct {
    std::uint64_t bytes;
    Language language;
    const char* text;
  } cases[] = {
      {0, Language::English, "0 B"},
      {256, Language::English, "256 B"},
      {1023, Language::Polish, "1023 B"},
      {1024, Language::English, "1 KiB"},
      {1536, Language::English, "1.5 KiB"},
      {1536, Language::Polish, "1,5 KiB"},
      {1536, Language::German, "1,5 KiB"},
      {1536, Language::Croatian, "1,5 KiB"},
      {8 * 1024 * 1024, Language::German, "8 MiB"},
      {8 * 1024 * 1024 - 1, Language::English, "7.9 MiB"},  // never more than it is
      {std::uint64_t{2} << 30, Language::English, "2 GiB"},
  };
  for (const auto& c : cases) EXPECT_EQ(SizeText(c.bytes, c.language), c.text) << c.bytes;
}

}  // namespace
}  // namespace chipbench
