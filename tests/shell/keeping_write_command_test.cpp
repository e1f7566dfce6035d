// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chipbench/shell/commands/layout_dialog.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/descriptor_image.h"
#include "tests/support/environment_map.h"
#include "tests/support/scratch_folder.h"

namespace chipbench {
namespace {

using testsupport::Shell;

// Tests writes that keep part of a chip's content, the layout dialog, and the questions asked
// before a risky write, all on an emulated W25Q64. A test sets the emulated chip's memory, opens
// an image file from a scratch folder and runs a command with scripted dialog entries and answers.
// It then compares the chip's memory, the shell's image buffer and the messages. Chip and buffer
// are separate, so a refused write has to leave the first unchanged and give the second back as
// the file had it.
constexpr std::uint32_t kChip = 8 * 1024 * 1024;  // the W25Q64
constexpr char kEmulator[] = "devices=programmer,chip=W25Q64";
constexpr MacAddress kBoardMac{0x00, 0x1E, 0x06, 0x45, 0x3A, 0xB2};
// Differs from the board's address in each byte, so whichever one ends up on the chip tells which
// image it came from.
constexpr MacAddress kVendorMac{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

std::vector<std::uint8_t> BoardImage(const MacAddress& mac, std::uint8_t fill,
                                     std::uint32_t density = 4) {
  return testing::BoardImage(kChip, mac, fill, density);
}

class KeepingWindow : public ::testing::Test {
 protected:
  // Puts the shell's folders under the scratch folder, so a run does not depend on the user's own.
  [[nodiscard]] d2xx::Environment home() const {
    return testsupport::EnvironmentOf(testsupport::FoldersUnder(home_.path()));
  }
  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const std::string path = (home_.path() / name).string();
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before its path is handed out to be opened.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  static void open(Shell& shell, const std::string& path) {
    // The name has to be queued before the command runs, because Open takes it from there in place
    // of a file dialog.
    shell.ui.fileNames.push_back(path);
    shell.command(CommandId::Open);
  }
  static std::vector<std::string> firstLines(const Shell& shell) {
    std::vector<std::string> lines;
    // A message without a line break is kept whole: find returns npos, and substr then takes the
    // full text.
    for (const Message& m : shell.ui.messages) lines.push_back(m.text.substr(0, m.text.find('\n')));
    return lines;
  }

  testsupport::ScratchFolder home_;
};

TEST_F(KeepingWindow, TheLayoutDialogShowsTheRegionsTheMacAndWhatDoesNotFit) {
  Shell shell(kEmulator, home());
  shell.choose("W25Q64");
  open(shell, write("board.bin", BoardImage(kBoardMac, 0x11, 5)));  // claims 16 MiB
  // The status bar says what the file holds as soon as it is open.
  EXPECT_EQ(shell.ui.status[StatusPart::Message],
            "The flash descriptor is for 16 MiB of flash; the chip holds 8 MiB");
  shell.command(CommandId::Layout);
  ASSERT_EQ(shell.ui.layoutDialogs.size(), 1U);
  const LayoutTexts& texts = shell.ui.layoutDialogs[0];
  ASSERT_EQ(texts.rows.size(), 3U);
  // The end address is inclusive: 0x002FFF - 0x001000 + 1 = 0x2000 bytes, or 8 KiB.
  EXPECT_EQ(texts.rows[1], (std::array<std::string, 4>{"GbE", "0x001000", "0x002FFF", "8 KiB"}));
  EXPECT_EQ(texts.notes, (std::vector<std::string>{
                             "Flash size in the descriptor: 16 MiB",
                             "MAC address in the GbE region: 00:1E:06:45:3A:B2",
                             "The flash descriptor is for 16 MiB of flash; the chip holds 8 MiB"}));

  // Overwrites the buffer, descriptor signature included, so the second dialog has no rows and a
  // single note.
  shell.pattern();
  shell.command(CommandId::Layout);
  EXPECT_TRUE(shell.ui.layoutDialogs[1].rows.empty());
  EXPECT_EQ(shell.ui.layoutDialogs[1].notes,
            std::vector<std::string>{
                "The buffer holds no Intel flash descriptor (no signature 5A A5 F0 0F at 0x10)."});
}

TEST_F(KeepingWindow, KeepingTheRestWritesTheFileAndLeavesTheChipPastIt) {
  Shell shell(kEmulator, home());
  // A reference to the emulated chip's own memory, so it shows what the command wrote. The copy in
  // before is needed to know the old content afterwards.
  std::vector<std::uint8_t>& chip = shell.devices->programmer(0)->memory();
  for (std::uint32_t i = 0; i < kChip; ++i) chip[i] = static_cast<std::uint8_t>(i * 13);
  const std::vector<std::uint8_t> before = chip;
  shell.choose("W25Q64");
  open(shell, write("half.bin", std::vector<std::uint8_t>(kChip / 2, 0x5A)));
  // An entry pairs the typed list of regions with the choice to keep what lies past the file's
  // end. Here no region is named and the upper 4 MiB are kept.
  shell.ui.keepEntries.emplace_back("", true);
  shell.command(CommandId::ProgramKeeping);
  ASSERT_EQ(shell.ui.keepRestOffered, std::vector<bool>{true});
  std::vector<std::uint8_t> expected = before;
  std::fill_n(expected.begin(), kChip / 2, 0x5A);
  EXPECT_TRUE(chip == expected);
  // After a completed write the buffer holds the merged content too, not just the half that came
  // from the file.
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), shell.image()));
  const std::vector<std::string> lines = firstLines(shell);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Kept from the chip:"), lines.end());
  EXPECT_EQ(shell.ui.messages.back().key, TextKey::MSG_PROGRAM_DONE);
}

TEST_F(KeepingWindow, KeepingTheGbeRegionKeepsTheBoardsMac) {
  Shell shell(kEmulator, home());
  shell.devices->programmer(0)->memory() = BoardImage(kBoardMac, 0x11);
  shell.choose("W25Q64");
  open(shell, write("vendor.bin", BoardImage(kVendorMac, 0x22)));
  shell.ui.keepEntries.emplace_back("gbe", false);
  shell.command(CommandId::ProgramKeeping);
  std::vector<std::uint8_t> expected = BoardImage(kVendorMac, 0x22);
  // The expected chip is the vendor image with the board's bank put back at 0x1000, where the GbE
  // region starts. Bytes outside that region must come from the file.
  testing::PutGbeBank(expected, 0x1000, kBoardMac, true);
  EXPECT_TRUE(shell.devices->programmer(0)->memory() == expected);
  EXPECT_EQ(shell.ui.messages.back().key, TextKey::MSG_PROGRAM_DONE);
}

TEST_F(KeepingWindow, NothingWrittenGivesTheImageBack) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, bool>> entries;
    // The reply queued for the confirmation. The range case queues Yes, so there it is the refused
    // entry, not the reply, that keeps the chip unwritten: 0x7F0000 plus 1 MiB ends at 0x8F0000,
    // past 0x800000.
    Answer answer;
    std::string said;  // the first line of the last message
  } cases[] = {
      {"declined", {{"gbe", false}}, Answer::No, "Kept from the chip:"},
      {"a range past the chip",
       {{"0x7F0000+1M", false}},
       Answer::Yes,
       "\"0x7F0000+1M\": lies past the chip's end (8 MiB)"},
      {"a word that is nothing, then a good one",
       {{"gbe;me", false}, {"gbe", false}},
       Answer::No,
       "Kept from the chip:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Shell shell(kEmulator, home());
    shell.devices->programmer(0)->memory() = BoardImage(kBoardMac, 0x11);
    const std::vector<std::uint8_t> vendor = BoardImage(kVendorMac, 0x22);
    shell.choose("W25Q64");
    open(shell, write("vendor.bin", vendor));
    shell.ui.keepEntries.assign(c.entries.begin(), c.entries.end());
    shell.ui.answers = {c.answer};
    shell.command(CommandId::ProgramKeeping);
    EXPECT_EQ(firstLines(shell).back(), c.said);
    EXPECT_TRUE(shell.devices->programmer(0)->memory() == BoardImage(kBoardMac, 0x11));
    // The buffer must equal the vendor file again, without the board's kept region merged into it.
    EXPECT_TRUE(std::equal(vendor.begin(), vendor.end(), shell.image()));
  }
}

TEST_F(KeepingWindow, LoadAsksBeforeItReplacesTheBoardsGbeRegion) {
  Shell shell(kEmulator, home());
  shell.devices->programmer(0)->memory() = BoardImage(kBoardMac, 0x11);
  shell.choose("W25Q64");
  // Reads the board's content before the vendor file replaces it in the buffer. The question below
  // can then name the old MAC although Program opens no progress dialog of its own.
  shell.command(CommandId::Read);
  open(shell, write("vendor.bin", BoardImage(kVendorMac, 0x22)));
  // Drops what Read and Open reported, since the comparison below expects the question to be the
  // sole message.
  shell.ui.messages.clear();
  shell.ui.answers = {Answer::No};
  shell.command(CommandId::Program);
  EXPECT_EQ(firstLines(shell),
            std::vector<std::string>{
                "This write changes the GbE region: MAC 00:1E:06:45:3A:B2 → FF:FF:FF:FF:FF:FF. "
                "Go on?"});
  EXPECT_EQ(shell.ui.progressDialogs, 1);  // the Read's alone
  EXPECT_TRUE(shell.devices->programmer(0)->memory() == BoardImage(kBoardMac, 0x11));
}

TEST_F(KeepingWindow, LoadAsksBeforeItWritesAnImageThatLooksWrong) {
  Shell shell(kEmulator, home());
  shell.choose("W25Q64");
  open(shell, write("erased.bin", std::vector<std::uint8_t>(4096, 0xFF)));
  shell.ui.answers = {Answer::No};
  shell.command(CommandId::Program);
  EXPECT_EQ(shell.ui.messageTexts().back(),
            "Check the image before it is written:\n- the image is all 0xFF: this would leave the "
            "chip erased\nWrite it anyway?");
  // The No ends the command before a progress dialog opens, so the question comes ahead of the
  // write.
  EXPECT_EQ(shell.ui.progressDialogs, 0);
}

}  // namespace
}  // namespace chipbench
