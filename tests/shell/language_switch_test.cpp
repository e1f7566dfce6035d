// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "chipbench/shell/commands/command_dispatch.h"
#include "chipbench/shell/commands/file_commands.h"
#include "chipbench/shell/hexview/hex_selection.h"
#include "chipbench/shell/window/window_texts.h"
#include "chipbench/texts/hex_text.h"
#include "chipbench/texts/text_catalogue.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/scratch_folder.h"

namespace chipbench {
namespace {

using testsupport::Shell;

constexpr Language kLanguages[] = {Language::Polish, Language::German, Language::English,
                                   Language::Croatian};

CommandId OnlyCheckedItem(const testsupport::RecordingPort& ui) {
  int count = 0;
  CommandId checked{};
  for (const MenuItem& item : kLanguageItems) {
    const auto found = ui.commandChecked.find(item.command);
    if (found != ui.commandChecked.end() && found->second) {
      ++count;
      checked = item.command;
    }
  }
  EXPECT_EQ(count, 1);
  return checked;
}

TEST(LanguageSwitch, ExactlyTheCurrentLanguageIsCheckedAfterAnySequence) {
  Shell shell;
  const CommandId sequence[] = {CommandId::German,   CommandId::German,  CommandId::Polish,
                                CommandId::Croatian, CommandId::English, CommandId::Croatian,
                                CommandId::Polish};
  for (CommandId item : sequence) {
    OnCommand(shell.state, shell.ui, item);
    EXPECT_EQ(OnlyCheckedItem(shell.ui), item);
    EXPECT_EQ(LanguageCommand(CurrentLanguage()), item);
  }
}

TEST(LanguageSwitch, EveryWindowTextFollowsTheCatalogue) {
  Shell shell;
  for (Language language : kLanguages) {
    OnCommand(shell.state, shell.ui, LanguageCommand(language));
    const auto text = [language](TextKey key) { return CatalogText(key, language); };
    for (std::size_t position = 0; position < kMenu.size(); ++position) {
      EXPECT_EQ(shell.ui.popupTexts[position], text(kMenu[position].text));
      for (const MenuItem& item : kMenu[position].items) {
        EXPECT_EQ(shell.ui.commandTexts[item.command], text(item.text));
      }
    }
    EXPECT_EQ(shell.ui.commandTexts.size(), 36U);
    for (const auto& button : kToolbar) {
      if (button) {
        EXPECT_EQ(shell.ui.toolbarTexts[button->command], text(button->text));
      }
    }
    EXPECT_EQ(shell.ui.text(ControlId::FamilyLabel), text(TextKey::LABEL_FAMILY));
    EXPECT_EQ(shell.ui.text(ControlId::ChipLabel), text(TextKey::LABEL_CHIP));
    EXPECT_EQ(shell.ui.text(ControlId::CapacityLabel), text(TextKey::LABEL_CAPACITY));
    EXPECT_EQ(shell.ui.text(ControlId::FileLabel), text(TextKey::LABEL_FILE));
    EXPECT_EQ(shell.ui.language, language);
  }
}

TEST(LanguageSwitch, UnknownStaysSelectedAndIsTranslated) {
  Shell shell;
  OnCommand(shell.state, shell.ui, CommandId::Croatian);
  EXPECT_EQ(shell.ui.comboSelection[ControlId::FamilyCombo], 0);
  EXPECT_EQ(shell.ui.comboItems[ControlId::FamilyCombo][0], "Nepoznata");
  EXPECT_EQ(shell.ui.comboItems[ControlId::FamilyCombo].size(), 17U);
}

TEST(LanguageSwitch, SelectedChipAndItsLabelsStay) {
  Shell shell("devices=programmer");
  shell.choose("W25Q64");
  const auto selection = shell.ui.comboSelection;
  const auto chips = shell.ui.comboItems[ControlId::ChipCombo];
  const auto values = shell.ui.texts;
  const auto enabled = shell.ui.commandEnabled;
  OnCommand(shell.state, shell.ui, CommandId::German);
  EXPECT_EQ(shell.ui.comboSelection, selection);
  EXPECT_EQ(shell.ui.comboItems[ControlId::ChipCombo], chips);
  for (ControlId value : {ControlId::CapacityValue, ControlId::CrcValue, ControlId::FilePath}) {
    EXPECT_EQ(shell.ui.text(value), values.at(value));
  }
  EXPECT_EQ(shell.ui.comboItems[ControlId::FamilyCombo][0], "Unbekannt");
  EXPECT_EQ(shell.state.session.chip.chipSize, 8U * 1024 * 1024);
  EXPECT_EQ(shell.ui.commandEnabled, enabled);
}

TEST(LanguageSwitch, OfflineTitleLosesTheDemoSuffixButStaysOffline) {
  Shell shell("devices=none");
  shell.choose("W25Q64");
  OnCommand(shell.state, shell.ui, CommandId::German);
  EXPECT_EQ(shell.ui.title, "Morva-7259 Flash Programmer");
  for (CommandId command :
       {CommandId::Read, CommandId::Program, CommandId::Verify, CommandId::Blank, CommandId::Erase,
        CommandId::Detect, CommandId::ProgrammerVersion}) {
    EXPECT_FALSE(shell.ui.enabled(command)) << static_cast<int>(command);
  }
  EXPECT_TRUE(shell.state.session.programmer.offline);
}

// The status bar's texts are said again in the new language: a hint, a message with a value in
// it, and the selection.
TEST(LanguageSwitch, TheStatusBarFollowsAtOnce) {
  testsupport::ScratchFolder folder;
  const std::string file = (folder.path() / "dump.bin").string();
  std::ofstream(file, std::ios::binary) << std::string(256, '\x5A');
  // Not erased: a read that looks erased says so in the status bar instead.
  Shell shell("devices=programmer,supply=5,chip=24C02,fill=pattern");

  // A file opened with no chip chosen: its bytes wait for one.
  OpenNamedFile(shell.state, shell.ui, file);
  EXPECT_EQ(shell.ui.status[StatusPart::Message], "Choose a chip to show the file's bytes.");
  OnCommand(shell.state, shell.ui, CommandId::Polish);
  EXPECT_EQ(shell.ui.status[StatusPart::Message], "Wybierz układ, aby zobaczyć bajty pliku.");
  shell.choose("24C02");
  EXPECT_EQ(shell.ui.status[StatusPart::Message], "") << "the hint outlived its cause";

  shell.command(CommandId::Read);
  const std::string kept = shell.ui.status[StatusPart::Message];
  ASSERT_EQ(kept.rfind("Kopia odczytu zachowana: ", 0), 0U) << kept;
  PressHexCell(shell.state, shell.ui, 0, 3, false);
  const std::string value = HexText(shell.image()[2], 2);
  EXPECT_EQ(shell.ui.status[StatusPart::Selection], "Adres 0x00000002: " + value);
  OnCommand(shell.state, shell.ui, CommandId::German);
  EXPECT_EQ(shell.ui.status[StatusPart::Message],
            "Kopie der Auslesung aufbewahrt: " + kept.substr(kept.find(": ") + 2));
  EXPECT_EQ(shell.ui.status[StatusPart::Selection], "Adresse 0x00000002: " + value);
}

}  // namespace
}  // namespace chipbench
