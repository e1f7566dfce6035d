// SPDX-License-Identifier: GPL-3.0-or-later
// One session as a user lives it, across every editing feature in turn: the pieces are tested
// one by one elsewhere; this shows they fit together on one buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "chipbench/buffer/crc16.h"
#include "chipbench/buffer/read_archive.h"
#include "chipbench/buffer/selection_text.h"
#include "chipbench/link/transport.h"
#include "chipbench/shell/hexview/hex_view.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/environment_map.h"
#include "tests/support/scratch_folder.h"

namespace chipbench {
namespace {

namespace fs = std::filesystem;
using testsupport::Shell;

constexpr std::uint32_t kSize = 256;
constexpr std::uint32_t kCorrupted = 0xC5;
const char kSetting[] = "devices=programmer,supply=5,chip=24C02,fill=pattern,fault=corrupt:C5";

std::vector<std::uint8_t> Bytes(Shell& shell) {
  return {shell.image(), shell.image() + kSize};
}

// The session's own state and configuration folders, handed to each window it starts.
class EditingSession : public testing::Test {
 protected:
  testsupport::ScratchFolder home;
  const d2xx::Environment environment =
      testsupport::EnvironmentOf(testsupport::FoldersUnder(home.path()));
};

TEST_F(EditingSession, ReadFindGoToEditUndoSaveHexProgramCompareAndFindTheReadAgain) {
  const std::string hexFile = (home.path() / "edited.hex").string();

  std::vector<std::uint8_t> read;
  {
    Shell shell(kSetting, environment);
    shell.choose("24C02");
    shell.command(CommandId::Read);
    read = Bytes(shell);
    EXPECT_TRUE(shell.ui.status[StatusPart::Message].starts_with("Copy of the read kept: "));

    // Find four bytes of what was read; the first place they stand is selected.
    const std::array<std::uint8_t, 4> wanted{read[0x90], read[0x91], read[0x92], read[0x93]};
    const auto first = std::search(read.begin(), read.end(), wanted.begin(), wanted.end());
    shell.ui.findEntries.push_back(
        {SelectionHexText(wanted.data(), wanted.size()), FindMode::HexBytes, false});
    shell.command(CommandId::Find);
    ASSERT_TRUE(shell.state.edit.selection);
    EXPECT_EQ(shell.state.edit.selection->first(), first - read.begin());
    EXPECT_EQ(shell.state.edit.selection->length(), 4U);

    // Go to 0xA0, type a byte there, then fill the row after it.
    shell.ui.goToEntries.push_back("A0");
    shell.command(CommandId::GoTo);
    ASSERT_TRUE(BeginCellEdit(shell.state, 0xA, 1));
    CommitCellEdit(shell.state, shell.ui, "5A");
    shell.ui.fillEntries.push_back({"B0", "BF", "00"});
    shell.command(CommandId::Fill);
    std::vector<std::uint8_t> edited = read;
    edited[0xA0] = 0x5A;
    std::fill(edited.begin() + 0xB0, edited.begin() + 0xC0, 0x00);
    ASSERT_EQ(Bytes(shell), edited);

    shell.command(CommandId::Undo);
    shell.command(CommandId::Undo);
    EXPECT_EQ(Bytes(shell), read);
    EXPECT_TRUE(shell.ui.enabled(CommandId::Undo));  // the Read itself is one more step
    shell.command(CommandId::Redo);
    shell.command(CommandId::Redo);
    EXPECT_EQ(Bytes(shell), edited);
    EXPECT_EQ(shell.ui.text(ControlId::CrcValue), ChecksumText(Crc16(edited.data(), kSize)));

    // Save as Intel HEX, spoil the buffer, open the file back.
    shell.ui.fileNames.push_back(hexFile);
    shell.command(CommandId::SaveAs);
    shell.command(CommandId::Swap);
    shell.ui.fileNames.push_back(hexFile);
    shell.command(CommandId::Open);
    EXPECT_EQ(Bytes(shell), edited);

    // Program: the emulated chip keeps one byte wrong, and the verify marks exactly that one.
    shell.command(CommandId::Program);
    ASSERT_TRUE(shell.state.edit.marks && shell.state.edit.marks->differences);
    EXPECT_EQ(shell.state.edit.marks->differences->count(), 1U);
    EXPECT_EQ(shell.state.edit.selection->first(), kCorrupted);
    EXPECT_TRUE(shell.ui.status[StatusPart::Message].starts_with("Difference 1 of 1 at 0x000000C5"))
        << shell.ui.status[StatusPart::Message];
    shell.command(CommandId::NextDifference);
    EXPECT_EQ(shell.state.edit.selection->first(), kCorrupted);  // the last one: nothing moves

    // Compare with the saved file: the same bytes; with the kept read: the edited ones differ.
    shell.ui.fileNames.push_back(hexFile);
    shell.command(CommandId::CompareWithFile);
    EXPECT_FALSE(shell.state.edit.marks);
    EXPECT_EQ(shell.ui.status[StatusPart::Message], "The file and the buffer are identical");
    const std::vector<KeptRead> kept = ReadArchive(home.path() / "state/chipbench/reads").list();
    ASSERT_EQ(kept.size(), 1U);
    shell.ui.fileNames.push_back(kept[0].path.string());
    shell.command(CommandId::CompareWithFile);
    ASSERT_TRUE(shell.state.edit.marks && shell.state.edit.marks->differences);
    std::uint32_t edits = 0;
    for (std::uint32_t a = 0; a < kSize; ++a) edits += read[a] != edited[a] ? 1 : 0;
    EXPECT_EQ(shell.state.edit.marks->differences->count(), edits);
  }

  // After a restart the read is still there to open.
  Shell shell(kSetting, environment);
  shell.choose("24C02");
  shell.ui.recentReadsChoices.push_back(0);
  shell.command(CommandId::RecentReads);
  ASSERT_EQ(shell.ui.recentReadsRows.size(), 1U);
  ASSERT_EQ(shell.ui.recentReadsRows[0].size(), 1U);
  EXPECT_EQ(Bytes(shell), read);
}

}  // namespace
}  // namespace chipbench
