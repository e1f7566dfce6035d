// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "chipbench/texts/language.h"
#include "chipbench/texts/text_catalogue.h"
#include "tests/shell/shell_fixture.h"

namespace chipbench {
namespace {

using testsupport::Shell;

// Checks what start-up and shutdown leave on the recording port, in the state and on the emulated
// device: language, title, messages, image buffers, first control values and the closed handle.
// Constructing a Shell already runs the whole start-up, so tests that use one just read the
// results. The status bar test calls StartUp, ConnectProgrammer and ShutDown itself, because it
// must set a state field before start-up. Expected texts are mostly looked up in the text
// catalogue for the language under test. The locale test needs no window and passes its own
// variable lookup.
std::string Caption(Language language) {
  return std::string(CatalogText(TextKey::CAPTION_MAIN, language));
}

// Returns how many language items are checked, so a caller can demand exactly one. The last
// checked item goes to `which`, which is left untouched when none is checked.
int CheckedLanguageItems(const testsupport::RecordingPort& ui, CommandId* which) {
  int count = 0;
  for (const MenuItem& item : kLanguageItems) {
    const auto found = ui.commandChecked.find(item.command);
    // An item the shell never checked or unchecked has no entry and counts as unchecked.
    if (found == ui.commandChecked.end() || !found->second) continue;
    ++count;
    *which = item.command;
  }
  return count;
}

// Variants of a language share the low ten bits of the identifier: 0x0C07 and 0x0407 both end in
// 0x007 and give German, 0x101A and 0x041A both end in 0x01A and give Croatian. 0x0416 belongs to
// none of the shell's languages and falls back to English.
TEST(StartUp, LanguageComesFromTheSystemIdentifier) {
  const struct {
    std::uint16_t identifier;
    Language language;
    CommandId checkedItem;
  } cases[] = {
      {0x0C07, Language::German, CommandId::German},
      {0x0407, Language::German, CommandId::German},
      {0x101A, Language::Croatian, CommandId::Croatian},
      {0x041A, Language::Croatian, CommandId::Croatian},
      {0x0409, Language::English, CommandId::English},
      {0x0416, Language::English, CommandId::English},
      {0x0415, Language::Polish, CommandId::Polish},
  };
  for (const auto& c : cases) {
    // A programmer is present so that the title is the bare caption, without the DEMO suffix.
    Shell shell("devices=programmer", c.identifier);
    EXPECT_EQ(CurrentLanguage(), c.language) << std::hex << c.identifier;
    EXPECT_EQ(shell.ui.language, c.language);
    EXPECT_EQ(shell.ui.title, Caption(c.language));
    // Initialised because the helper writes nothing when no item is checked.
    CommandId checked{};
    EXPECT_EQ(CheckedLanguageItems(shell.ui, &checked), 1);
    EXPECT_EQ(checked, c.checkedItem);
    EXPECT_EQ(shell.ui.comboItems[ControlId::FamilyCombo].front(),
              CatalogText(TextKey::FAMILY_UNKNOWN, c.language));
  }
}

TEST(StartUp, WithoutAProgrammerTheTitleSaysDemoInEveryLanguage) {
  // One identifier for each of the four languages: Polish, German, English and Croatian.
  const std::uint16_t identifiers[] = {0x0415, 0x0407, 0x0409, 0x041A};
  for (std::uint16_t identifier : identifiers) {
    Shell shell("devices=none", identifier);
    const Language language = LanguageFromIdentifier(identifier);
    EXPECT_EQ(shell.ui.title, Caption(language) + "   -   DEMO");
    // Start-up messages are read from the fixture's list, since it moves them out of the port's
    // own. The check stops the test before an empty list is indexed.
    ASSERT_EQ(shell.startUpMessages.size(), 1U);
    EXPECT_EQ(shell.startUpMessages[0].text, CatalogText(TextKey::MSG_NO_PROGRAMMER, language));
    EXPECT_EQ(shell.startUpMessages[0].caption, Caption(language));
    EXPECT_TRUE(shell.state.session.programmer.offline);
  }
}

// A programmer the system does not let this user open: DEMO mode, and the message says how to
// get access. A device that merely does not answer gets the advice to replug a busy one.
TEST(StartUp, ARefusedOpenSaysHowToGetAccess) {
  const struct {
    const char* emulator;
    // Chooses the second paragraph of the message: how to get access, or the advice to replug. The
    // second case shows that another device beside the refused programmer does not hide the access
    // hint.
    bool hint;
  } cases[] = {{"devices=programmer,fault=denied", true},
               {"devices=other+programmer,fault=denied", true},
               {"devices=other", false}};
  const std::uint16_t identifiers[] = {0x0415, 0x0407, 0x0409, 0x041A};
  for (const auto& c : cases) {
    for (std::uint16_t identifier : identifiers) {
      Shell shell(c.emulator, identifier);
      const Language language = LanguageFromIdentifier(identifier);
      // The message is two catalogue texts joined by a blank line, both in the language of the
      // identifier.
      std::string expected(CatalogText(TextKey::MSG_NO_RESPONSE_OFFLINE, language));
      expected += "\n\n" + std::string(CatalogText(c.hint ? TextKey::MSG_ACCESS_DENIED_HINT
                                                          : TextKey::MSG_NO_RESPONSE_HINT,
                                                   language));
      EXPECT_EQ(shell.ui.title, Caption(language) + "   -   DEMO") << c.emulator;
      ASSERT_EQ(shell.startUpMessages.size(), 1U) << c.emulator;
      EXPECT_EQ(shell.startUpMessages[0].text, expected) << c.emulator;
      EXPECT_EQ(shell.startUpMessages[0].box, BoxKind::Error);
      EXPECT_TRUE(shell.state.session.programmer.offline);
    }
  }
}

TEST(StartUp, WithAProgrammerTheTitleIsPlainAndNothingIsSaid) {
  Shell shell("devices=programmer");
  // Written out rather than taken from the catalogue, so a changed English caption is noticed
  // here.
  EXPECT_EQ(shell.ui.title, "Morva-7259 Flash Programmer");
  EXPECT_TRUE(shell.startUpMessages.empty());
  EXPECT_FALSE(shell.state.session.programmer.offline);
  // The offline flag and the handle must agree: online means that a device is really open.
  EXPECT_NE(shell.state.session.programmer.deviceHandle, d2xx::kNoHandle);
}

// Under the emulator the status bar says so, in every language, with a programmer or without;
// the title keeps its text. Real devices leave the status bar alone.
TEST(StartUp, TheEmulatorIsSaidInTheStatusBar) {
  const struct {
    const char* devices;
    bool emulated;
    const char* titleSuffix;
  } cases[] = {{"devices=programmer", true, ""},
               {"devices=none", true, "   -   DEMO"},
               {"devices=programmer", false, ""}};
  const std::uint16_t identifiers[] = {0x0415, 0x0407, 0x0409, 0x041A};
  for (const auto& c : cases) {
    for (std::uint16_t identifier : identifiers) {
      SCOPED_TRACE(std::string(c.devices) + (c.emulated ? " emulated " : " real ") +
                   std::to_string(identifier));
      // Installed by hand because a Shell would run start-up in its constructor, before `emulated`
      // could be set.
      testsupport::installEmulator(c.devices);
      AppState state;
      state.emulated = c.emulated;
      testsupport::RecordingPort ui;
      StartUp(state, ui, identifier);
      ConnectProgrammer(state, ui, testsupport::kNoUpdateServer);
      const Language language = LanguageFromIdentifier(identifier);
      EXPECT_EQ(ui.status[StatusPart::Message],
                c.emulated ? CatalogText(TextKey::STATUS_EMULATED, language) : "");
      EXPECT_EQ(ui.title, Caption(language) + c.titleSuffix);
      // Runs in each pass while the state and port still exist; both are destroyed at the end of
      // the loop body.
      ShutDown(state, ui);
    }
  }
  // The current language outlives each window, and the last pass leaves it Croatian. A Shell
  // resets it in its destructor, but none is used here.
  SetCurrentLanguage(Language::English);
}

// Nothing the size of a chip is held before one is chosen; then the buffer is the chip's size,
// erased, with a zero after it, and the verify buffer has its room for the first read-back.
TEST(StartUp, ImagesWaitForAChipAndThenHoldItErased) {
  Shell shell;
  // A reference, so the checks after each choice see the live buffers and not a copy from before.
  const ChipBuffers& buffers = shell.state.session.buffers;
  EXPECT_EQ(buffers.buffer.room(), 0U);
  EXPECT_EQ(buffers.verifyBuffer.room(), 0U);
  // Both chips are chosen in the same window, so the second choice must replace the first chip's
  // small image with a larger one, again fully erased.
  for (const char* chip : {"24C02", "W25Q128"}) {
    shell.choose(chip);
    const std::uint32_t size = shell.state.session.chip.chipSize;
    ASSERT_EQ(buffers.buffer.size(), size) << chip;
    EXPECT_EQ(std::count(buffers.buffer.data(), buffers.buffer.data() + size, 0xFF), size) << chip;
    // Reads one place past size(): the closing zero is stored but not counted in the size.
    EXPECT_EQ(buffers.buffer[size], 0) << chip;
    EXPECT_GE(buffers.verifyBuffer.room(), size) << chip;
  }
}

TEST(StartUp, WindowStartsWithNoChipAndSocketA) {
  Shell shell;
  const auto& ui = shell.ui;
  // Four asterisks stand for a value that is not known until a chip or file is there.
  for (ControlId label : {ControlId::CapacityValue, ControlId::FilePath, ControlId::CrcValue}) {
    EXPECT_EQ(ui.text(label), "****");
  }
  EXPECT_EQ(ui.text(ControlId::CrcLabel), "Crc16:");
  EXPECT_EQ(ui.text(ControlId::FamilyLabel), "Type of IC:");
  // Entry 0 is the unknown family, which is selected at the start, so the real families begin at
  // entry 1. The chip list stays empty until one of them is chosen.
  EXPECT_EQ(ui.comboItems.at(ControlId::FamilyCombo).size(), 17U);
  EXPECT_EQ(ui.comboItems.at(ControlId::FamilyCombo)[1], "Eeprom 24...");
  EXPECT_EQ(ui.comboSelection.at(ControlId::FamilyCombo), 0);
  EXPECT_TRUE(ui.comboItems.at(ControlId::ChipCombo).empty());
  EXPECT_TRUE(ui.checked.at(ControlId::SocketA));
  EXPECT_FALSE(ui.checked.at(ControlId::SocketB));
  // The state must name the same socket as the checked radio button.
  EXPECT_EQ(shell.state.session.programmer.socketPosition, 'A');
  EXPECT_FALSE(ui.enabled(ControlId::ScrollBar));
  EXPECT_TRUE(ui.rows.empty());
}

TEST(ShutDown, ClosesTheProgrammerOnlyWhenOneIsOpen) {
  const struct {
    const char* emulator;
    std::uint32_t closesAtShutDown;
  } cases[] = {
      {"devices=programmer", 1},
      // Old firmware: the programmer stays open, unused, until the end.
      {"devices=programmer,firmware=139", 1},
  };
  for (const auto& c : cases) {
    Shell shell(c.emulator);
    EXPECT_TRUE(shell.devices->isOpen(0)) << c.emulator;
    // Taken just before shutdown so that closes made during start-up do not count.
    const std::uint32_t before = shell.devices->calls(0).closes;
    ShutDown(shell.state, shell.ui);
    // The second call must not close the device again, or the difference below would be 2. The
    // fixture's destructor calls it once more, so repeated shutdown has to work.
    ShutDown(shell.state, shell.ui);
    EXPECT_EQ(shell.devices->calls(0).closes - before, c.closesAtShutDown) << c.emulator;
    EXPECT_FALSE(shell.devices->isOpen(0));
  }
  // With no device there is no handle to close, and shutdown must leave it at kNoHandle.
  Shell none("devices=none");
  ShutDown(none.state, none.ui);
  EXPECT_EQ(none.state.session.programmer.deviceHandle, d2xx::kNoHandle);
}

// LC_ALL wins over LC_MESSAGES, and LC_MESSAGES over LANG. LANGUAGE then replaces the result with
// the first name of its list, "hr" from "hr:en", unless the locale found is C or C.UTF-8. With
// nothing set the name is empty.
TEST(Locale, EnvironmentNamesTheLanguageAsGettextReadsIt) {
  const struct {
    std::map<std::string, std::string> environment;
    const char* locale;
  } cases[] = {
      {{}, ""},
      {{{"LANG", "de_AT.UTF-8"}}, "de_AT.UTF-8"},
      {{{"LC_MESSAGES", "pl_PL.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "pl_PL.UTF-8"},
      {{{"LC_ALL", "hr_HR.UTF-8"}, {"LC_MESSAGES", "pl_PL"}}, "hr_HR.UTF-8"},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "hr:en"}}, "hr"},
      // LANGUAGE is not consulted for the plain C locale.
      {{{"LC_ALL", "C"}, {"LANGUAGE", "pl"}}, "C"},
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "de"}}, "C.UTF-8"},
  };
  for (const auto& c : cases) {
    // Stands in for getenv, with null for an unset variable, so the test does not depend on the
    // process's environment. The returned pointers belong to the case's map, which outlives the
    // call.
    const auto variable = [&c](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(LocaleNameFromEnvironment(variable), c.locale);
  }
}

}  // namespace
}  // namespace chipbench
