// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/texts/composite_messages.h"

#include "chipbench/texts/hex_text.h"
#include "chipbench/texts/program_version.h"
#include "chipbench/texts/text_catalogue.h"

namespace chipbench {

namespace {

char Shown(char c) {
  return c >= 0x20 && c <= 0x7E ? c : '?';
}

// "%c.%c" or "%c.%c%c" of version characters.
std::string Version(char major, char minor) {
  return {Shown(major), '.', Shown(minor)};
}

std::string Version(const FirmwareCharacters& version) {
  return {Shown(version[0]), '.', Shown(version[1]), Shown(version[2])};
}

std::string Text(TextKey key, Language language) {
  return std::string(CatalogText(key, language));
}

// "%s\n\n%s <installed>  (%s <new>)\n\n%s", the shape of both update messages.
std::string UpdateMessage(Language language, TextKey headline, std::string_view installed,
                          std::string_view newest) {
  std::string text = Text(headline, language);
  text += "\n\n";
  text += CatalogText(TextKey::UPDATE_INSTALLED_LABEL, language);
  text += ' ';
  text += installed;
  text += "  (";
  text += CatalogText(TextKey::UPDATE_NEW_LABEL, language);
  text += ' ';
  text += newest;
  text += ")\n\n";
  text += CatalogText(TextKey::UPDATE_VISIT_LINE, language);
  return text;
}

}  // namespace

std::string FirmwareMessage(Language language, const FirmwareCharacters& installed) {
  std::string text = Text(TextKey::FW_REQUIRED_LABEL, language);
  text += ' ';
  text += kRequiredFirmwareText;
  text += '\n';
  text += CatalogText(TextKey::FW_INSTALLED_LABEL, language);
  text += ' ';
  text += Version(installed);
  text += "\n\n";
  text += CatalogText(TextKey::FW_OFFLINE_NOTICE, language);
  return text;
}

std::string ChipNotDetectedMessage(Language language, const std::array<std::uint8_t, 3>& jedec,
                                   std::uint16_t shortId) {
  std::string text = Text(TextKey::MSG_CHIP_NOT_DETECTED, language);
  text += "\nJID: ";
  for (std::uint8_t byte : jedec) text += HexText(byte, 1);
  text += "\nID: ";
  text += HexText(static_cast<std::uint32_t>(shortId >> 8), 1);
  text += HexText(static_cast<std::uint32_t>(shortId & 0xFFU), 1);
  return text;
}

std::string CommErrorMessage(Language language, std::string_view codeText) {
  std::string text = Text(TextKey::MSG_COMM_ERROR, language);
  text += ' ';
  text += codeText;
  return text;
}

std::string FillIn(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string filled;
  filled.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    const auto index = static_cast<std::size_t>(next - '1');
    if (text[i] == '%' && next >= '1' && next <= '9' && index < values.size()) {
      filled += values.begin()[index];
      ++i;
    } else {
      filled += text[i];
    }
  }
  return filled;
}

std::string FillLimitMessage(Language language, std::uint32_t lastAddress) {
  // "%.4X%.4X" of the high and low halves is the whole address in eight digits.
  return Text(TextKey::MSG_FILL_STOP_TOO_HIGH, language) + ' ' + HexText(lastAddress, 8);
}

std::string GoToLimitMessage(Language language, std::uint32_t lastAddress) {
  return Text(TextKey::MSG_GOTO_TOO_HIGH, language) + ' ' + HexText(lastAddress, 8);
}

std::string AboutText(Language language) {
  return Text(TextKey::ABOUT_TEXT, language) + ' ' + std::string(kProgramVersion);
}

std::string ProgrammerVersionText(Language language, const FirmwareCharacters& installed) {
  return Text(TextKey::VERSION_TEXT, language) + ' ' + Version(installed);
}

std::string UpdateProgramMessage(Language language, char newMajor, char newMinor) {
  return UpdateMessage(language, TextKey::UPDATE_PROGRAM_HEADLINE,
                       Version(kProgramVersionMajor, kProgramVersionMinor),
                       Version(newMajor, newMinor));
}

std::string UpdateFirmwareMessage(Language language, const FirmwareCharacters& installed,
                                  const FirmwareCharacters& newest) {
  return UpdateMessage(language, TextKey::UPDATE_FIRMWARE_HEADLINE, Version(installed),
                       Version(newest));
}

}  // namespace chipbench
