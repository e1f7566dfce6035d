// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/texts/language.h"

#include <gtest/gtest.h>

#include <string>

namespace chipbench {
namespace {

// Covers the two steps from a system locale to a text language: a locale name becomes a 16-bit
// Windows language identifier, and the identifier chooses one of four languages. Both steps fall
// back to English, the first by giving 0x0409. The last test chains them.
TEST(Language, IdentifierChoosesLanguage) {
  // The low ten bits alone do not decide: 0x0015 shares them with 0x0415 and still reads as
  // English, while a bare 0x001A is Croatian.
  const std::pair<std::uint16_t, Language> cases[] = {
      {0x0415, Language::Polish},   {0x0407, Language::German},   {0x0807, Language::German},
      {0x0C07, Language::German},   {0x1007, Language::German},   {0x1407, Language::German},
      {0x001A, Language::Croatian}, {0x041A, Language::Croatian}, {0x101A, Language::Croatian},
      {0x0409, Language::English},  {0x0416, Language::English},  {0x0015, Language::English},
      {0x0000, Language::English},  {0xFFFF, Language::English},
  };
  for (const auto& [identifier, language] : cases) {
    EXPECT_EQ(LanguageFromIdentifier(identifier), language) << std::hex << identifier;
  }
}

TEST(Language, LocaleNameGivesIdentifier) {
  // Encoding and modifier are ignored, a hyphen serves as an underscore, and case does not matter.
  // An unlisted country falls back to English (de_BE), and plx_PL shows that a matching prefix is
  // not enough.
  const std::pair<const char*, std::uint16_t> cases[] = {
      {"pl_PL", 0x0415},       {"pl", 0x0415},    {"de_DE", 0x0407},       {"de_CH", 0x0807},
      {"de_AT", 0x0C07},       {"de_LU", 0x1007}, {"de_LI", 0x1407},       {"de", 0x0407},
      {"de_BE", 0x0409},       {"hr_HR", 0x041A}, {"hr", 0x041A},          {"hr_BA", 0x101A},
      {"en_US", 0x0409},       {"pt_BR", 0x0409}, {"C", 0x0409},           {"", 0x0409},
      {"de_AT.UTF-8", 0x0C07}, {"de-AT", 0x0C07}, {"hr_BA@latin", 0x101A}, {"DE_at", 0x0C07},
      {"plx_PL", 0x0409},
  };
  for (const auto& [locale, identifier] : cases) {
    EXPECT_EQ(LanguageIdentifierFromLocale(locale), identifier) << '"' << locale << '"';
  }
}

TEST(Language, SystemLocaleEndToEnd) {
  EXPECT_EQ(LanguageFromIdentifier(LanguageIdentifierFromLocale("de_AT")), Language::German);
  EXPECT_EQ(LanguageFromIdentifier(LanguageIdentifierFromLocale("hr_BA")), Language::Croatian);
  EXPECT_EQ(LanguageFromIdentifier(LanguageIdentifierFromLocale("pt_BR")), Language::English);
}

}  // namespace
}  // namespace chipbench
