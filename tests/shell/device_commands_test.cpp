// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "chipbench/buffer/crc16.h"

#include "tests/shell/shell_fixture.h"
#include "tests/update/loopback_http_server.h"

namespace chipbench {
namespace {

using testsupport::Locate;
using testsupport::Shell;

const char* const kAsk3V3 =
    "Memory selected operates at 3.3V\nthe preset voltage is 5V.\nDo you continue ?";
const char* const kAsk5V =
    "The recommended voltage is 5V\nthe preset voltage is 3.3V.\nDo you continue ?";

TEST(ChipCommands, VoltageQuestionBySupplyAndChip) {
  const struct {
    const char* supply;
    const char* chip;
    const char* question;  // none: asks nothing
  } cases[] = {
      {"5", "W25Q64", kAsk3V3},   {"5", "SST25VF040B", kAsk3V3}, {"5", "25640", kAsk3V3},
      {"5", "95320", kAsk3V3},    {"3.3", "24C02", kAsk5V},      {"3.3", "93C46", kAsk5V},
      {"3.3", "W25Q64", nullptr}, {"3.3", "25640", nullptr},     {"5", "24C02", nullptr},
      {"5", "93C46", nullptr},
  };
  for (const auto& c : cases) {
    for (Answer answer : {Answer::Yes, Answer::No}) {
      SCOPED_TRACE(std::string(c.supply) + " V, " + c.chip);
      Shell shell(std::string("devices=programmer,fill=zero,supply=") + c.supply +
                  ",chip=" + c.chip);
      shell.choose(c.chip);
      shell.pattern();
      shell.ui.answers.push_back(answer);
      shell.command(CommandId::Verify);
      if (c.question == nullptr) {
        EXPECT_EQ(shell.ui.progressDialogs, 1);
        continue;
      }
      ASSERT_FALSE(shell.ui.messages.empty());
      EXPECT_EQ(shell.ui.messages[0].text, c.question);
      EXPECT_EQ(shell.ui.messages[0].box, BoxKind::WarningYesNo);
      EXPECT_EQ(shell.ui.progressDialogs, answer == Answer::Yes ? 1 : 0);
      if (answer == Answer::No) {
        EXPECT_EQ(shell.ui.messages.size(), 1U);
      }
    }
  }
}

TEST(ChipCommands, TheChipInTheSocketIsCheckedBeforeAnyPass) {
  const std::string other =
      "The chip answers EF4016 (W25Q32); you chose W25Q64 (EF4017). Go on anyway?";
  const std::string none = "No chip answers in socket A.";
  const std::string lowVoltage =
      "This chip runs at 1.8 V; the programmer drives 3.3 V, which can damage it. Is a 1.8 V "
      "adapter fitted?";
  const struct {
    const char* emulator;
    const char* chosen;
    Answer answer;
    std::string asked;  // the first line of the first message; empty: none
    bool runs;
  } cases[] = {
      {"chip=W25Q32", "W25Q64", Answer::No, other, false},
      {"chip=W25Q32", "W25Q64", Answer::Yes, other, true},
      {"chip=W25Q64,socket=B", "W25Q64", Answer::Yes, none, false},
      {"chip=W25Q64,jedec=EF6017", "W25Q64", Answer::No, lowVoltage, false},
      {"chip=W25Q64", "W25Q64", Answer::Yes, "", true},
      {"chip=24C02", "24C02", Answer::Yes, "", true},  // no JEDEC ID to compare
  };
  for (const CommandId command :
       {CommandId::Read, CommandId::Program, CommandId::Verify, CommandId::Blank}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.emulator) + " as " + c.chosen);
      Shell shell(std::string("devices=programmer,fill=zero,") + c.emulator);
      shell.choose(c.chosen);
      shell.pattern();  // an erased image would be a question of its own before Load
      shell.ui.answers.push_back(c.answer);
      shell.command(command);
      EXPECT_EQ(shell.ui.progressDialogs, c.runs ? 1 : 0);
      if (c.asked.empty()) continue;
      ASSERT_FALSE(shell.ui.messages.empty());
      const Message& first = shell.ui.messages[0];
      EXPECT_EQ(first.text.substr(0, first.text.find('\n')), c.asked);
      EXPECT_EQ(first.box, c.asked == none ? BoxKind::Error : BoxKind::RiskYesNo);
    }
  }
}

TEST(ChipCommands, NoToTheVoltageQuestionLeavesEverythingAlone) {
  Shell shell("devices=programmer,supply=5,chip=W25Q32");
  shell.choose("W25Q32");
  shell.pattern();
  const std::string crc = shell.ui.text(ControlId::CrcValue);
  shell.ui.answers.push_back(Answer::No);
  shell.command(CommandId::Read);
  EXPECT_EQ(shell.ui.progressDialogs, 0);
  EXPECT_EQ(shell.image()[0], 0x31);
  EXPECT_EQ(shell.ui.text(ControlId::CrcValue), crc);
  EXPECT_EQ(shell.ui.text(ControlId::FilePath), "****");
}

TEST(ChipCommands, EraseAnsweredNoStartsNothing) {
  Shell shell("devices=programmer,chip=W25Q64,fill=zero");
  shell.choose("W25Q64");
  shell.ui.answers.push_back(Answer::No);
  shell.command(CommandId::Erase);
  EXPECT_EQ(shell.ui.messageTexts(),
            std::vector<std::string>{"The content of the memory is deleted.\nDo you continue ?"});
  EXPECT_EQ(shell.ui.progressDialogs, 0);
}

TEST(ChipCommands, AFailedSupplyQuerySaysSoAndStartsNothing) {
  for (CommandId command : {CommandId::Blank, CommandId::Read, CommandId::Program,
                            CommandId::Verify, CommandId::Erase, CommandId::Detect}) {
    Shell shell("devices=programmer,chip=W25Q64,fault=silent@3");
    shell.choose("W25Q64");
    shell.pattern();
    shell.command(command);
    EXPECT_EQ(shell.ui.messageTexts(), std::vector<std::string>{"Programmer does not respond."})
        << static_cast<int>(command);
    EXPECT_EQ(shell.ui.progressDialogs, 0);
    EXPECT_EQ(shell.state.session.chip.family, Locate("W25Q64").family);
  }
}

TEST(ChipCommands, AfterAnUnpluggedReadTheProgramStaysOnlineAndTheNextCommandSaysSo) {
  Shell shell("devices=programmer,chip=24C02,supply=5,fault=unplug@14");
  shell.choose("24C02");
  shell.command(CommandId::Read);
  shell.command(CommandId::Verify);
  // The line is found again first, and a programmer that never answers is to be replugged.
  EXPECT_EQ(shell.ui.messageTexts(),
            (std::vector<std::string>{
                "Incorrect communication (E-201)",
                "The programmer does not answer as it should: it may still be busy with a command "
                "that was cut short.\nUnplug the programmer, plug it in again and repeat the "
                "command."}));
  EXPECT_FALSE(shell.state.session.programmer.offline);
  EXPECT_TRUE(shell.ui.enabled(CommandId::Read));
}

TEST(ShutDown, DuringADetectStepWaitsForItsWorkerAndClosesTheProgrammer) {
  Shell shell("devices=programmer");
  OnCommand(shell.state, shell.ui, CommandId::Detect);  // the step waits for this thread
  ShutDown(shell.state, shell.ui);
  EXPECT_FALSE(shell.devices->isOpen(0));
  EXPECT_TRUE(shell.ui.messages.empty());
}

TEST(Detect, FindsTheChipOrSaysWhatItRead) {
  const struct {
    const char* name;
    const char* setting;
    const char* found;  // none: not detected
    std::vector<std::string> messages;
  } cases[] = {
      {"by JEDEC", "chip=MX25L12805", "MX25L12805", {}},
      {"by the short ID after a JEDEC miss", "chip=SST25LF040A", "SST25LF040A", {}},
      {"not at all", "chip=AT25F512", nullptr, {"IC was not detected.\nJID: FFFFFF\nID: FFFF"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Shell shell(std::string("devices=programmer,") + c.setting);
    shell.choose("24C02");
    shell.command(CommandId::Detect);
    EXPECT_EQ(shell.ui.messageTexts(), c.messages);
    EXPECT_EQ(shell.state.opKind, OperationKind::OpNone);
    EXPECT_TRUE(shell.ui.enabled(CommandId::Detect));
    EXPECT_TRUE(shell.ui.enabled(CommandId::ProgrammerVersion));
    if (c.found == nullptr) {
      EXPECT_EQ(shell.ui.comboSelection[ControlId::FamilyCombo], 0);
      EXPECT_EQ(shell.state.session.chip.chipSize, 0U);
      EXPECT_FALSE(shell.ui.enabled(CommandId::Read));
      continue;
    }
    const ChipLocation location = Locate(c.found);
    EXPECT_EQ(shell.ui.comboSelection[ControlId::FamilyCombo], location.family);
    EXPECT_EQ(shell.ui.comboSelection[ControlId::ChipCombo], location.position);
    EXPECT_EQ(shell.state.session.chip.chipSize, chipAt(location).size);
    EXPECT_TRUE(shell.ui.enabled(CommandId::Read));
  }
}

TEST(Detect, AFailingStepClearsTheBufferAndStaysUnknown) {
  const struct {
    const char* setting;
    const char* code;
  } cases[] = {
      {"chip=W25Q64,fault=silent@4", "(E-101)"},
      {"chip=AT25F512,fault=silent@5", "(E-102)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Shell shell(std::string("devices=programmer,") + c.setting);
    shell.choose("24C02");
    shell.pattern();
    shell.command(CommandId::Detect);
    EXPECT_EQ(shell.ui.messageTexts(),
              std::vector<std::string>{std::string("Incorrect communication ") + c.code});
    EXPECT_EQ(shell.state.session.buffers.buffer.at(0), 0xFF);
    EXPECT_EQ(shell.ui.comboSelection[ControlId::FamilyCombo], 0);
    EXPECT_EQ(shell.ui.text(ControlId::CrcValue), "0x0000");
    EXPECT_EQ(shell.state.opKind, OperationKind::OpNone);
    EXPECT_TRUE(shell.ui.enabled(CommandId::Detect));
  }
}

TEST(Detect, RefusedAtFiveVoltsWithTheSelectionKept) {
  Shell shell("devices=programmer,supply=5");
  shell.choose("W25Q64");
  shell.command(CommandId::Detect);
  EXPECT_EQ(shell.ui.messageTexts(),
            std::vector<std::string>{
                "The preset voltage is 5V\nhowever, this function works only with 3.3V."});
  EXPECT_EQ(shell.ui.messages[0].box, BoxKind::Warning);
  EXPECT_EQ(shell.state.session.chip.family, Locate("W25Q64").family);
}

TEST(Detect, NoOtherDeviceCommandWhileAStepRuns) {
  Shell shell("devices=programmer");
  shell.choose("W25Q64");
  OnCommand(shell.state, shell.ui, CommandId::Detect);  // the step now waits for this thread
  for (CommandId command : {CommandId::Detect, CommandId::ProgrammerVersion, CommandId::Read}) {
    EXPECT_FALSE(shell.ui.enabled(command)) << static_cast<int>(command);
  }
  OnFamilySelected(shell.state, shell.ui, Locate("24C02").family);
  EXPECT_FALSE(shell.ui.enabled(CommandId::Read));
  EXPECT_TRUE(shell.ui.enabled(CommandId::Fill));
  shell.ui.pumpUntil([&] { return !shell.state.detecting; });
  EXPECT_TRUE(shell.ui.enabled(CommandId::Read));
  EXPECT_TRUE(shell.ui.enabled(CommandId::Detect));
}

// The window is whole after Detect, by the chip selected then: Detect's own find, else the
// family the user chose while it ran.
TEST(Detect, AFamilyChosenWhileAStepRunsStaysUsable) {
  const struct {
    const char* name;
    const char* setting;
    const char* found;  // none: the chosen family's first chip stays selected
    bool cleared;       // the failure empties the buffer, as one step Undo takes back
    std::vector<std::string> messages;
  } cases[] = {
      {"JEDEC step fails",
       "chip=W25Q64,fault=silent@4",
       nullptr,
       true,
       {"Incorrect communication (E-101)"}},
      {"ID step fails",
       "chip=AT25F512,fault=silent@5",
       nullptr,
       true,
       {"Incorrect communication (E-102)"}},
      {"nothing found",
       "chip=AT25F512",
       nullptr,
       false,
       {"IC was not detected.\nJID: FFFFFF\nID: FFFF"}},
      {"a chip found", "chip=MX25L12805", "MX25L12805", false, {}},
  };
  const int chosenFamily = Locate("24C02").family;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Shell shell(std::string("devices=programmer,") + c.setting);
    shell.choose("24C02");
    shell.pattern();
    OnCommand(shell.state, shell.ui, CommandId::Detect);  // the step waits for this thread
    OnFamilySelected(shell.state, shell.ui, chosenFamily);
    shell.ui.pumpUntil([&] { return !shell.state.detecting; });

    EXPECT_EQ(shell.ui.messageTexts(), c.messages);
    const ChipLocation selected = c.found ? Locate(c.found) : ChipLocation{chosenFamily, 0};
    const ChipRecord& chip = chipAt(selected);
    EXPECT_EQ(shell.ui.comboSelection[ControlId::FamilyCombo], selected.family);
    EXPECT_EQ(shell.ui.comboSelection[ControlId::ChipCombo], selected.position);
    EXPECT_EQ(shell.state.session.chip.chipSize, chip.size);
    EXPECT_EQ(shell.ui.text(ControlId::CapacityValue), std::string_view(chip.sizeLabel));
    EXPECT_EQ(shell.ui.text(ControlId::CrcValue), ChecksumText(Crc16(shell.image(), chip.size)));
    EXPECT_EQ(shell.ui.rows.size(), std::min(kVisibleRows, RowCount(chip.size)));
    for (CommandId command : {CommandId::SaveAs, CommandId::Fill, CommandId::Swap, CommandId::Read,
                              CommandId::Detect}) {
      EXPECT_TRUE(shell.ui.enabled(command)) << static_cast<int>(command);
    }
    EXPECT_TRUE(shell.ui.enabled(ControlId::ChipCombo));
    EXPECT_TRUE(shell.ui.enabled(ControlId::ScrollBar));

    EXPECT_EQ(shell.image()[0], c.cleared ? 0xFF : 0x31);
    if (!c.cleared) continue;
    OnCommand(shell.state, shell.ui, CommandId::Undo);
    EXPECT_EQ(shell.image()[0], 0x31);
  }
}

TEST(ProgrammerVersion, ShowsTheFirmwareOrThatTheProgrammerIsSilent) {
  const struct {
    const char* setting;
    Message expected;
  } cases[] = {
      {"devices=programmer,firmware=141",
       {"Programmer version",
        "Flash Programmer: Morva-7259\nFirmware: 1.41",
        BoxKind::Plain,
        {},
        TextKey::VERSION_TEXT}},
      {"devices=programmer,firmware=149",
       {"Programmer version",
        "Flash Programmer: Morva-7259\nFirmware: 1.49",
        BoxKind::Plain,
        {},
        TextKey::VERSION_TEXT}},
      {"devices=programmer,fault=silent@3",
       {"Morva-7259 Flash Programmer",
        "Programmer does not respond.",
        BoxKind::Error,
        {},
        TextKey::MSG_PROGRAMMER_SILENT}},
  };
  for (const auto& c : cases) {
    Shell shell(c.setting);
    shell.command(CommandId::ProgrammerVersion);
    ASSERT_EQ(shell.ui.messages.size(), 1U) << c.setting;
    EXPECT_EQ(shell.ui.messages[0].caption, c.expected.caption);
    EXPECT_EQ(shell.ui.messages[0].text, c.expected.text);
    EXPECT_EQ(shell.ui.messages[0].box, c.expected.box);
    EXPECT_EQ(shell.ui.messages[0].key, c.expected.key);
    EXPECT_FALSE(shell.state.session.programmer.offline);
    EXPECT_TRUE(shell.ui.enabled(CommandId::ProgrammerVersion));
  }
}

TEST(UpdateCheck, RunsOnlyOnlineAndItsMessageReachesTheWindow) {
  ::setenv("no_proxy", "*", 1);  // the loopback server is reached directly
  for (const char* devices : {"devices=programmer", "devices=none"}) {
    SCOPED_TRACE(devices);
    chipbench::testing::LoopbackHttpServer server({200, "7259231419", {}});
    AppState state;
    testsupport::RecordingPort ui;
    testsupport::installEmulator(devices);
    StartUp(state, ui, testsupport::kEnglishIdentifier);
    ConnectProgrammer(state, ui, server.Url());
    ui.messages.clear();
    if (state.session.programmer.offline) {
      ShutDown(state, ui);
      EXPECT_TRUE(server.Requests().empty());
      continue;
    }
    SetCurrentLanguage(Language::German);  // the language when it is shown counts
    EXPECT_TRUE(ui.pumpUntil([&] { return !ui.messages.empty(); }, std::chrono::seconds(20)));
    ShutDown(state, ui);
    SetCurrentLanguage(Language::English);
    ASSERT_EQ(server.Requests().size(), 1U);
    EXPECT_EQ(ui.messages[0].text.rfind("Es ist eine neue Programmversion verfügbar.", 0), 0U);
    EXPECT_EQ(ui.messages[0].box, BoxKind::Information);
  }
}

TEST(ShutDown, ReleasesAWorkerThatWaitsForTheWindow) {
  chipbench::testing::LoopbackHttpServer server({200, "7259231419", {}});
  AppState state;
  testsupport::RecordingPort ui;
  testsupport::installEmulator("devices=programmer");
  StartUp(state, ui, testsupport::kEnglishIdentifier);
  ::setenv("no_proxy", "*", 1);
  ConnectProgrammer(state, ui, server.Url());
  // The check's message waits for this thread, which never pumps: shut-down must not hang.
  ShutDown(state, ui);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(state.session.programmer.deviceHandle, d2xx::kNoHandle);
}

}  // namespace
}  // namespace chipbench
