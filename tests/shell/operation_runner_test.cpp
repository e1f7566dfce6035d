// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "chipbench/shell/operations/progress_relay.h"
#include "emulator/config.h"
#include "tests/shell/shell_fixture.h"

namespace chipbench {
namespace {

using testsupport::Shell;

// One chip of every class of operations: the emulator's name and the catalogue's.
struct ChipClass {
  const char* emulator;
  const char* catalogue;
};
const ChipClass kClasses[] = {
    {"chip=AT25F512", "AT25F512"},                         // flash, type 3
    {"chip=AT25DF021", "AT25DF021"},                       // flash, type 4
    {"chip=SST25LF040A", "SST25LF040A"},                   // SST, type 5
    {"chip=SST25VF040B", "SST25VF040B"},                   // SST, type 6
    {"chip=24C02,supply=5", "24C02"},                      // 24Cxx
    {"chip=24C64,supply=5", "24C64"},                      // 24Cxx, two address bytes
    {"chip=25640", "25640"},                               // 25xxx
    {"chip=95320", "95320"},                               // 95xxx
    {"chip=93C46,supply=5", "93C46"},                      // 93Cxx, 8-bit
    {"chip=93C86,org=16,supply=5", "93C86  (5V) 16-bit"},  // 93Cxx, 16-bit
};

std::string Hex(std::uint8_t byte) {
  const auto text = ByteText(byte);
  return {text.begin(), text.end()};
}

std::string Setting(const ChipClass& c) {
  return std::string("devices=programmer,fill=pattern,") + c.emulator;
}

TEST(Operations, ReadProgramVerifyEraseBlankOnEveryClassOfChip) {
  for (const ChipClass& c : kClasses) {
    SCOPED_TRACE(c.catalogue);
    Shell shell(Setting(c));
    shell.choose(c.catalogue);
    const std::uint32_t size = shell.state.session.chip.chipSize;

    shell.command(CommandId::Read);
    bool pattern = true;
    for (std::uint32_t a = 0; a < size && pattern; ++a) {
      pattern = shell.image()[a] == emu::fillByte(emu::Fill::Pattern, a);
    }
    EXPECT_TRUE(pattern);
    EXPECT_EQ(shell.ui.rows[0][1], Hex(emu::fillByte(emu::Fill::Pattern, 0)));

    for (std::uint32_t a = 0; a < size; ++a)
      shell.image()[a] = static_cast<std::uint8_t>(a * 13 + 5);
    const std::pair<CommandId, OperationKind> steps[] = {
        {CommandId::Program, OperationKind::OpNone},  {CommandId::Verify, OperationKind::OpNone},
        {CommandId::Erase, OperationKind::OpNone},    {CommandId::Blank, OperationKind::OpNone},
        {CommandId::Verify, OperationKind::OpVerify},  // a failed check keeps its kind
    };
    for (const auto& [command, after] : steps) {
      shell.command(command);
      EXPECT_EQ(shell.state.opKind, after) << static_cast<int>(command);
    }
    EXPECT_EQ(shell.ui.messageTexts(),
              (std::vector<std::string>{
                  "Read the data finished.", "Data loading completed.", "Data is identical.",
                  "The content of the memory is deleted.\nDo you continue ?", "Deletion completed.",
                  "Memory is empty.", "Data is different."}));
    EXPECT_EQ(shell.ui.progressDialogs, 6);
    EXPECT_EQ(shell.ui.progressLabels,
              (std::vector<std::string>{"Reading...", "Loading...", "Verifying...", "Verifying...",
                                        "Deleting...", "Verifying...", "Verifying..."}));
  }
}

TEST(Operations, ProgressEndsFullAndNeverMovesBack) {
  Shell shell("devices=programmer,chip=W25Q64");
  shell.choose("W25Q64");
  shell.command(CommandId::Read);
  const auto& positions = shell.ui.progressPositions;
  ASSERT_FALSE(positions.empty());
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  EXPECT_EQ(positions.back(), shell.ui.progressMaximum);
  // Only what the bar can show is handed over, not every one of the steps.
  EXPECT_LE(positions.size(), 600U);
  ASSERT_EQ(shell.ui.progressFigures.size(), positions.size());
  EXPECT_EQ(shell.ui.progressFigures.front(), "0% · 0 B of 8 MiB");
  EXPECT_EQ(shell.ui.progressFigures.back(), "100% · 8 MiB of 8 MiB");
}

// The steps stand for the operation's bytes, and the time left follows the rate so far.
TEST(Operations, ProgressFiguresTellBytesAndTimeLeft) {
  struct DirectPort : testsupport::RecordingPort {
    bool runOnUiThread(const std::function<void()>& task) override {
      task();
      return true;
    }
  } ui;
  std::chrono::steady_clock::time_point now{};
  ProgressRelay relay(ui, 8 * 1024 * 1024, [&now] { return now; });
  const struct {
    int seconds;  // since the start
    std::uint32_t position;
    Language language;
    const char* figures;
  } steps[] = {
      {0, 0, Language::English, "0% · 0 B of 8 MiB"},
      {0, 1024, Language::English, "25% · 2 MiB of 8 MiB"},  // no rate yet
      {10, 2048, Language::English, "50% · 4 MiB of 8 MiB · 0:10 left"},
      {15, 3072, Language::Polish, "75% · 6 MiB z 8 MiB · pozostało 0:05"},
      {5000, 3584, Language::German, "87 % · 7 MiB von 8 MiB · noch 11:54"},
      {5100, 4096, Language::English, "100% · 8 MiB of 8 MiB"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.figures);
    SetCurrentLanguage(step.language);
    now = std::chrono::steady_clock::time_point{} + std::chrono::seconds(step.seconds);
    if (step.position == 0) {
      relay.progressBegin(4096);
    } else {
      relay.progressSet(step.position);
    }
    ASSERT_FALSE(ui.progressFigures.empty());
    EXPECT_EQ(ui.progressFigures.back(), step.figures);
  }
  SetCurrentLanguage(Language::English);
}

// Start-up's discovery makes two requests (two writes, two reads); a command's supply query is
// the third, so the command's own request is the fourth.
struct Failure {
  const char* name;
  const char* setting;
  const char* chip;
  CommandId command;
  const char* code;
  OperationKind opKindAfter;
};

TEST(Operations, EveryFailureShowsItsCode) {
  const Failure cases[] = {
      {"read silent", "chip=W25Q64,fault=silent@5", "W25Q64", CommandId::Read, "(E-201)",
       OperationKind::OpRead},
      {"read short", "supply=5,chip=24C02,fault=short@4", "24C02", CommandId::Read, "(E-201)",
       OperationKind::OpRead},
      {"verify silent", "supply=5,chip=24C02,fault=silent@4", "24C02", CommandId::Verify, "(E-201)",
       OperationKind::OpVerify},
      {"blank silent", "supply=5,chip=93C46,fault=silent@4", "93C46", CommandId::Blank, "(E-201)",
       OperationKind::OpBlankCheck},
      {"verify pass silent", "supply=5,chip=24C02,fault=silent@5", "24C02", CommandId::Program,
       "(E-201)", OperationKind::OpVerifyAfterProgram},
      {"program request", "chip=AT25DF021,fault=writefail@5", "AT25DF021", CommandId::Program,
       "(E-301)", OperationKind::OpProgram},
      {"program block write", "chip=AT25DF021,fault=writefail@6", "AT25DF021", CommandId::Program,
       "(E-302)", OperationKind::OpProgram},
      {"program block reply missing", "chip=AT25DF021,fault=blockreply:", "AT25DF021",
       CommandId::Program, "(E-303)", OperationKind::OpProgram},
      {"program block rejected", "chip=25640,fault=blockreply:4552", "25640", CommandId::Program,
       "(E-304)", OperationKind::OpProgram},
      {"program final missing", "chip=SST25VF040B,fault=final:", "SST25VF040B", CommandId::Program,
       "(E-306)", OperationKind::OpProgram},
      {"program final not OK", "supply=5,chip=24C02,fault=final:4552", "24C02", CommandId::Program,
       "(E-307)", OperationKind::OpProgram},
      {"erase request", "chip=W25Q64,fault=writefail@5", "W25Q64", CommandId::Erase, "(E-401)",
       OperationKind::OpErase},
      {"erase silent after ticks", "chip=W25Q64,fault=final:", "W25Q64", CommandId::Erase,
       "(E-402)", OperationKind::OpErase},
      {"erase error", "chip=W25Q64,fault=final:4552", "W25Q64", CommandId::Erase, "(E-403)",
       OperationKind::OpErase},
      {"erase read error", "chip=W25Q64,fault=readfail@6", "W25Q64", CommandId::Erase, "(E-404)",
       OperationKind::OpErase},
      {"eeprom erase final missing", "supply=5,chip=24C02,fault=final:", "24C02", CommandId::Erase,
       "(E-406)", OperationKind::OpErase},
      {"eeprom erase final not OK", "chip=25640,fault=final:4552", "25640", CommandId::Erase,
       "(E-407)", OperationKind::OpErase},
  };
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.name);
    Shell shell(std::string("devices=programmer,fill=pattern,") + c.setting);
    shell.choose(c.chip);
    shell.pattern();
    shell.command(c.command);
    ASSERT_FALSE(shell.ui.messages.empty());
    const Message& shown = shell.ui.messages.back();
    EXPECT_EQ(shown.text, std::string("Incorrect communication ") + c.code);
    EXPECT_EQ(shown.box, BoxKind::Error);
    EXPECT_EQ(shown.caption, "Morva-7259 Flash Programmer");
    EXPECT_EQ(shell.state.opKind, c.opKindAfter);
    EXPECT_FALSE(shell.ui.progressOpen);
    EXPECT_FALSE(shell.state.session.programmer.offline);
    if (c.command == CommandId::Read) {
      EXPECT_EQ(shell.image()[0], 0xFF);
      EXPECT_EQ(shell.image()[shell.state.session.chip.chipSize - 1], 0xFF);
      EXPECT_EQ(shell.ui.rows[0][1], "FF");
      EXPECT_EQ(shell.ui.scrollBar.position, 0U);
    } else {
      EXPECT_EQ(shell.image()[0], 0x31);
    }
  }
}

TEST(Operations, ComparisonsSayWhereTheyDiffer) {
  const struct {
    const char* name;
    const char* setting;
    CommandId command;
    std::string text;
    std::string details;
    TextKey key;
    std::uint32_t firstAddress;
  } cases[] = {
      {"verify", "supply=5,chip=24C02,fill=pattern", CommandId::Verify, "Data is different.",
       "Address: 00000000\nBuffer: 31\nChip: " + Hex(emu::fillByte(emu::Fill::Pattern, 0)) +
           "\nDiffering bytes: ",
       TextKey::MSG_DATA_DIFFERENT, 0},
      {"blank", "supply=5,chip=24C02,fill=zero", CommandId::Blank, "Memory contains data.",
       "Address: 00000000\nChip: 00\nBytes other than FF: 256\n", TextKey::MSG_CHIP_NOT_EMPTY, 0},
      {"program", "supply=5,chip=24C02,fault=corrupt:C5", CommandId::Program,
       std::string(CatalogText(TextKey::MSG_PROGRAM_VERIFY_FAILED, Language::English)),
       "Address: 000000C5\nBuffer: 94\nChip: 6B\nDiffering bytes: 1\n",
       TextKey::MSG_PROGRAM_VERIFY_FAILED, 0xC5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Shell shell(std::string("devices=programmer,") + c.setting);
    shell.choose("24C02");
    shell.pattern();
    shell.command(c.command);
    ASSERT_EQ(shell.ui.messages.size(), 1U);
    EXPECT_EQ(shell.ui.messages[0].text, c.text);
    EXPECT_EQ(shell.ui.messages[0].box, BoxKind::Error);
    EXPECT_EQ(shell.ui.messages[0].details.substr(0, c.details.size()), c.details);
    // What the box says travels with it, for callers that act on the outcome.
    EXPECT_EQ(shell.ui.messages[0].key, c.key);
    EXPECT_EQ(shell.state.session.comparison.firstAddress, c.firstAddress);
    EXPECT_FALSE(shell.state.session.comparison.same());
    EXPECT_EQ(shell.image()[0], 0x31);  // the buffer is never touched by a comparison
  }
}

// A Read replaces the whole image, and a failed one empties it: either is one undoable step.
TEST(Operations, ReadIsOneUndoableStepWhetherItSucceedsOrFails) {
  const struct {
    const char* name;
    const char* setting;
  } cases[] = {
      {"read", "supply=5,chip=24C02,fill=pattern"},
      {"failed read", "supply=5,chip=24C02,fault=silent@4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Shell shell(std::string("devices=programmer,") + c.setting);
    shell.choose("24C02");
    shell.pattern();
    const std::vector<std::uint8_t> before(shell.image(), shell.image() + 256);
    const std::string crcBefore = shell.ui.text(ControlId::CrcValue);
    shell.command(CommandId::Read);
    const std::vector<std::uint8_t> after(shell.image(), shell.image() + 256);
    const std::string crcAfter = shell.ui.text(ControlId::CrcValue);
    ASSERT_NE(after, before);
    OnCommand(shell.state, shell.ui, CommandId::Undo);
    EXPECT_EQ(std::vector<std::uint8_t>(shell.image(), shell.image() + 256), before);
    EXPECT_EQ(shell.ui.rows[0][1], "31");
    EXPECT_EQ(shell.ui.text(ControlId::CrcValue), crcBefore);
    EXPECT_FALSE(shell.ui.enabled(CommandId::Undo));
    OnCommand(shell.state, shell.ui, CommandId::Redo);
    EXPECT_EQ(std::vector<std::uint8_t>(shell.image(), shell.image() + 256), after);
    EXPECT_EQ(shell.ui.text(ControlId::CrcValue), crcAfter);
  }
}

}  // namespace
}  // namespace chipbench
