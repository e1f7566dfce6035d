// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/texts/text_catalogue.h"

#include <gtest/gtest.h>

#include <string>

#include "chipbench/build_settings.h"
#include "chipbench/texts/current_language.h"

namespace chipbench {
namespace {

// Checks the text catalogue in two ways: a sweep over each key in the four languages for
// properties that every text must have, and samples compared word for word. Further tests cover
// the lookup that takes no language and follows the current one, and the kind of message box tied
// to a key. The current language is shared state, so the test that changes it puts it back. A
// language added to the catalogue is swept only once it is listed here.
constexpr Language kLanguages[] = {Language::Polish, Language::German, Language::English,
                                   Language::Croatian};

// Walks the text one character at a time: the lead byte gives the length, and the bytes after it
// must be continuation bytes. For example, C4 99 (ę) has a lead of two and one continuation byte.
// Characters of four bytes count as invalid here, so a text with one fails the sweep.
bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    // Where char is signed, a byte from 0x80 up would be negative without the cast and pass for
    // ASCII below.
    const auto lead = static_cast<unsigned char>(text[i]);
    // Leading bits 110 mean two bytes and 1110 three; anything else from 0x80 up, such as a stray
    // continuation byte, gives 0.
    const std::size_t length = lead < 0x80          ? 1
                               : (lead >> 5) == 0x6 ? 2
                               : (lead >> 4) == 0xE ? 3
                                                    : 0;
    // Has to come before the loop, which would otherwise read past the end of a text cut off
    // inside a character. Refusing 0 also keeps the outer loop moving.
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      // Continuation bytes have the top bits 10.
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

TEST(TextCatalogue, EveryKeyHasFourTextsInUtf8WithoutWindowsLineEnds) {
  for (std::size_t index = 0; index < kTextKeyCount; ++index) {
    // The cast relies on the keys being numbered from 0 without gaps.
    const auto key = static_cast<TextKey>(index);
    for (Language language : kLanguages) {
      const std::string_view text = CatalogText(key, language);
      // Names the key and language in a failure, which the plain checks below would not.
      SCOPED_TRACE("key " + std::to_string(index) + ", language " +
                   std::to_string(static_cast<int>(language)));
      EXPECT_FALSE(text.empty());
      EXPECT_TRUE(IsUtf8(text));
      EXPECT_EQ(text.find('\r'), std::string_view::npos);
    }
  }
}

// The expected text is an owned string because some rows join it from an address in the build
// settings.
struct TextCase {
  TextKey key;
  Language language;
  std::string expected;
};

// Rows with letters of every language, the address settings and the implementer's own text.
const TextCase kTexts[] = {
    {TextKey::CAPTION_MAIN, Language::Polish, "Morva-7259 Programator pamięci"},
    {TextKey::CAPTION_MAIN, Language::English, "Morva-7259 Flash Programmer"},
    {TextKey::LABEL_CAPACITY, Language::German, "Kapazität:"},
    {TextKey::MENU_OPEN, Language::German, "Öffnen..."},
    {TextKey::MENU_ABOUT, Language::German, "Über uns"},
    {TextKey::MENU_GERMAN, Language::Croatian, "Njemački"},
    {TextKey::TOOL_PROGRAM, Language::Polish, "Załaduj"},
    {TextKey::MSG_VOLTAGE_CHIP_3V3, Language::English,
     "Memory selected operates at 3.3V\nthe preset voltage is 5V.\nDo you continue ?"},
    {TextKey::MSG_NO_MEMORY, Language::Croatian,
     "Nedovoljno RAM memorije za izvršenje tražene radnje."},
    {TextKey::MSG_FILE_SAVE_FAILED, Language::Polish, "Wskazany plik nie może być zapisany."},
    {TextKey::MSG_PROGRAM_VERIFY_FAILED, Language::English,
     "Verification failed.\nErase the memory before writing again."},
    {TextKey::FW_OFFLINE_NOTICE, Language::English,
     "Get current software from:\n" + std::string(kVendorWebAddress) +
         "\n\nDEMO version is activated"},
    {TextKey::FW_OFFLINE_NOTICE, Language::German,
     "Es gibt ein neues Update unter:\n" + std::string(kDistributorWebAddress) +
         "\n\nDEMO Version wird aktiviert"},
    {TextKey::UPDATE_VISIT_LINE, Language::Polish,
     "Wejdź na stronę:   " + std::string(kVendorWebAddress)},
    {TextKey::UPDATE_VISIT_LINE, Language::German,
     "Besuche uns unter:   " + std::string(kDistributorWebAddress)},
    {TextKey::UPDATE_VISIT_LINE, Language::Croatian,
     "Posjetite nas na:   " + std::string(kVendorWebAddress)},
    // Values other than the four languages read as English.
    {TextKey::FAMILY_UNKNOWN, static_cast<Language>(4), "Unknown"},
    {TextKey::MENU_EXIT, static_cast<Language>(255), "Exit"},
};

TEST(TextCatalogue, TextsAreExact) {
  for (const TextCase& c : kTexts) {
    EXPECT_EQ(CatalogText(c.key, c.language), c.expected);
  }
}

TEST(TextCatalogue, CurrentLanguageChoosesTheText) {
  // Kept so that later tests in the same process see the language they would have had. The checks
  // below are EXPECT, not ASSERT, so a failure still reaches the line that restores it.
  const Language before = CurrentLanguage();
  SetCurrentLanguage(Language::Croatian);
  EXPECT_EQ(CatalogText(TextKey::BUTTON_OK), "U redu");
  SetCurrentLanguage(Language::German);
  EXPECT_EQ(CatalogText(TextKey::BUTTON_OK), "OK");
  // OK alone would hardly tell German from another language; this word does.
  EXPECT_EQ(CatalogText(TextKey::MENU_LANGUAGE), "Sprache");
  SetCurrentLanguage(before);
}

TEST(TextCatalogue, MessagesCarryTheirBox) {
  // Keys that are no messages of their own, such as a menu entry or a headline, carry no box.
  const std::pair<TextKey, BoxKind> boxes[] = {
      {TextKey::MSG_NO_PROGRAMMER, BoxKind::Error},
      {TextKey::MSG_ERASE_CONFIRM, BoxKind::WarningYesNo},
      {TextKey::MSG_DETECT_NEEDS_3V3, BoxKind::Warning},
      {TextKey::MSG_READ_DONE, BoxKind::Information},
      {TextKey::MSG_FILE_READ_FAILED, BoxKind::Warning},
      {TextKey::MSG_NO_MEMORY, BoxKind::Warning},
      {TextKey::MSG_FILE_INVALID, BoxKind::Error},
      {TextKey::MSG_FILE_SAVE_FAILED, BoxKind::Error},
      {TextKey::MENU_OPEN, BoxKind::None},
      {TextKey::UPDATE_PROGRAM_HEADLINE, BoxKind::None},
  };
  for (const auto& [key, box] : boxes) EXPECT_EQ(CatalogBox(key), box);
}

}  // namespace
}  // namespace chipbench
