// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chipbench/buffer/binary_file.h"
#include "chipbench/buffer/checksums.h"
#include "chipbench/buffer/crc16.h"
#include "chipbench/buffer/read_archive.h"
#include "chipbench/shell/commands/recent_reads_dialog.h"
#include "chipbench/shell/window/window_texts.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/environment_map.h"
#include "tests/support/scratch_folder.h"

namespace chipbench {
namespace {

namespace fs = std::filesystem;
using testsupport::Shell;

const char kChip[] = "devices=programmer,supply=5,chip=24C02,fill=pattern";

// Each test has its own state and configuration folders, handed to the window it starts, so
// that the copies it finds are its own.
class KeptReads : public testing::Test {
 protected:
  // The test's folders, and these variables besides or instead.
  [[nodiscard]] d2xx::Environment home(testsupport::EnvironmentVariables changes = {}) const {
    testsupport::EnvironmentVariables folders = testsupport::FoldersUnder(home_.path());
    changes.merge(folders);  // a change wins over the folder of the same name
    return testsupport::EnvironmentOf(std::move(changes));
  }
  [[nodiscard]] fs::path readsFolder() const { return home_.path() / "state/chipbench/reads"; }
  // The copies, without their checksum files.
  [[nodiscard]] std::vector<fs::path> copies() const {
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(readsFolder(), error)) {
      if (ParseKeptReadFileName(entry.path().filename().string())) found.push_back(entry.path());
    }
    return found;
  }
  [[nodiscard]] std::string conf() const {
    std::ifstream in(home_.path() / "config/chipbench/chipbench.conf");
    return {std::istreambuf_iterator<char>(in), {}};
  }

  testsupport::ScratchFolder home_;
};

TEST_F(KeptReads, AWindowReadKeepsOneCopyNamedByTimeChipAndCrc) {
  Shell shell(kChip, home());
  shell.choose("24C02");
  shell.command(CommandId::Read);
  const std::vector<fs::path> kept = copies();
  ASSERT_EQ(kept.size(), 1U);
  const auto name = ParseKeptReadFileName(kept[0].filename().string());
  ASSERT_TRUE(name);
  EXPECT_TRUE(name->chip.starts_with("24C02")) << name->chip;
  EXPECT_EQ(name->crc, Crc16(shell.image(), 256));
  std::ifstream in(kept[0], std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
            std::vector<std::uint8_t>(shell.image(), shell.image() + 256));
  EXPECT_EQ(shell.ui.status[StatusPart::Message],
            "Copy of the read kept: " + kept[0].filename().string());
  EXPECT_EQ(shell.ui.messageTexts(), std::vector<std::string>{"Read the data finished."});
}

TEST_F(KeptReads, NoCopyWhenSwitchedOffByTheMenuOrTheEnvironment) {
  {
    Shell shell(kChip, home());
    shell.choose("24C02");
    EXPECT_TRUE(shell.ui.commandChecked[CommandId::KeepReads]);
    OnCommand(shell.state, shell.ui, CommandId::KeepReads);
    EXPECT_FALSE(shell.ui.commandChecked[CommandId::KeepReads]);
    EXPECT_EQ(conf(), "keep-reads = false\n");
    shell.command(CommandId::Read);
    EXPECT_TRUE(copies().empty());
  }
  {
    Shell shell(kChip, home());  // the stored switch holds at the next start
    EXPECT_FALSE(shell.state.edit.keepReads);
    OnCommand(shell.state, shell.ui, CommandId::KeepReads);
    EXPECT_EQ(conf(), "keep-reads = true\n");
  }
  Shell shell(kChip, home({{"CHIPBENCH_KEEP_READS", "0"}}));
  shell.choose("24C02");
  shell.command(CommandId::Read);
  EXPECT_TRUE(copies().empty());
  EXPECT_EQ(shell.ui.status[StatusPart::Message], "");
}

TEST_F(KeptReads, AFolderThatCannotBeMadeCostsOneStatusMessageNotTheRead) {
  // A file where the state folder should be: not even root can make a folder under it.
  std::ofstream(home_.path() / "file") << "x";
  Shell shell(kChip, home({{"XDG_STATE_HOME", (home_.path() / "file").string()}}));
  shell.choose("24C02");
  shell.command(CommandId::Read);
  EXPECT_EQ(shell.ui.messageTexts(), std::vector<std::string>{"Read the data finished."});
  EXPECT_EQ(shell.state.opKind, OperationKind::OpNone);
  EXPECT_NE(shell.image()[0], 0xFF);
  EXPECT_TRUE(
      shell.ui.status[StatusPart::Message].starts_with("The copy of the read was not kept: "))
      << shell.ui.status[StatusPart::Message];
}

TEST_F(KeptReads, RecentReadsListsTheCopiesAndOpensOneAsOneUndoableStep) {
  Shell shell(kChip, home());
  shell.choose("24C02");
  shell.command(CommandId::Read);
  const std::vector<std::uint8_t> read(shell.image(), shell.image() + 256);
  shell.pattern();
  const std::vector<std::uint8_t> edited(shell.image(), shell.image() + 256);

  shell.ui.recentReadsChoices.push_back(0);
  OnCommand(shell.state, shell.ui, CommandId::RecentReads);
  ASSERT_EQ(shell.ui.recentReadsRows.size(), 1U);
  const std::vector<fs::path> kept = copies();
  ASSERT_EQ(kept.size(), 1U);
  const auto name = ParseKeptReadFileName(kept[0].filename().string());
  ASSERT_EQ(shell.ui.recentReadsRows[0].size(), 1U);
  const RecentReadRow& row = shell.ui.recentReadsRows[0][0];
  EXPECT_EQ(row.time, name->time);
  EXPECT_EQ(name->chip, "24C02__5V_");
  EXPECT_EQ(row.chip, "24C02 (5V)");  // the catalogue's name, not the file's
  EXPECT_EQ(row.size, "256 B");
  EXPECT_EQ(row.crc.size(), 4U);
  const std::string sha256 = *Sha256Hex(read);
  EXPECT_EQ(row.sha256Full, sha256);
  EXPECT_EQ(row.sha256, sha256.substr(0, 16) + "\u2026");
  EXPECT_EQ(row.check, "No (read once)");
  EXPECT_FALSE(row.confirmed);
  EXPECT_EQ(shell.ui.recentReadsDialogs[0].caption, "Recent reads");
  EXPECT_EQ(shell.ui.recentReadsDialogs[0].sha256Header, "SHA-256");
  EXPECT_EQ(shell.ui.recentReadsDialogs[0].checkHeader, "Checked");
  EXPECT_EQ(shell.ui.recentReadsDialogs[0].folder, "Folder: " + readsFolder().string());

  EXPECT_EQ(std::vector<std::uint8_t>(shell.image(), shell.image() + 256), read);
  EXPECT_EQ(shell.ui.text(ControlId::FilePath), PathLabelText(kept[0].string()));
  OnCommand(shell.state, shell.ui, CommandId::Undo);
  EXPECT_EQ(std::vector<std::uint8_t>(shell.image(), shell.image() + 256), edited);
}

// Each copy's line says whether a second read pass confirmed it, as its checksum file has it;
// a copy kept before there were checksum files has neither digest nor check.
TEST_F(KeptReads, RecentReadsSayHowEachReadWasChecked) {
  const struct {
    ReadCheck check;
    const char* english;
    const char* german;
    bool confirmed;
  } cases[] = {
      {{1, 0}, "No (read once)", "Nein (eine Auslesung)", false},
      {{2, 0}, "Yes (2 reads, identical)", "Ja (2 Auslesungen, identisch)", true},
      {{3, 41},
       "Reads differ (unstable bytes: 41)",
       "Auslesungen abweichend (instabile Bytes: 41)",
       false},
  };
  // The newest first: the cases in turn, then the old copy kept longest ago.
  std::int64_t second = 1'800'000'000;
  for (const auto& c : cases) {
    const auto at = std::chrono::system_clock::from_time_t(second--);
    ASSERT_TRUE(ReadArchive(readsFolder(), [at] { return at; })
                    .keep("W25Q64", std::vector<std::uint8_t>(64, 0x5A), c.check)
                    .kept);
  }
  const fs::path old = readsFolder() / "20000101-000000_W25Q64_0000.bin";
  std::ofstream(old) << "old";
  fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 30));

  Shell shell("devices=none", home());
  for (const Language language : {Language::English, Language::German}) {
    SwitchLanguage(shell.state, shell.ui, language);
    const std::vector<RecentReadRow> rows = RecentReadsDialog(shell.state, shell.ui).rows();
    ASSERT_EQ(rows.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const auto& c = cases[i];
      EXPECT_EQ(rows[i].check, language == Language::English ? c.english : c.german);
      EXPECT_EQ(rows[i].confirmed, c.confirmed) << c.english;
      EXPECT_EQ(rows[i].sha256Full, Sha256Hex(std::vector<std::uint8_t>(64, 0x5A)));
    }
    EXPECT_EQ(rows.back().check, language == Language::English ? "Unknown" : "Unbekannt");
    EXPECT_EQ(rows.back().sha256, "");
    EXPECT_FALSE(rows.back().confirmed);
  }
}

TEST_F(KeptReads, ACopyGoneBeforeItIsOpenedSaysSoAndKeepsTheDialog) {
  Shell shell(kChip, home());
  shell.choose("24C02");
  shell.command(CommandId::Read);
  shell.ui.messages.clear();
  RecentReadsDialog dialog(shell.state, shell.ui);
  ASSERT_EQ(dialog.rows().size(), 1U);
  for (const fs::path& copy : copies()) fs::remove(copy);
  EXPECT_FALSE(dialog.open(0));
  EXPECT_EQ(shell.ui.messageTexts(), std::vector<std::string>{"The file is invalid."});
}

TEST_F(KeptReads, RecentReadsWithoutCopiesListsNothing) {
  Shell shell("devices=none", home());
  RecentReadsDialog dialog(shell.state, shell.ui);
  EXPECT_TRUE(dialog.rows().empty());
  EXPECT_EQ(dialog.texts().empty, "No read has been kept yet.");
}

}  // namespace
}  // namespace chipbench
