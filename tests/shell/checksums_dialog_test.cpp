// SPDX-License-Identifier: GPL-3.0-or-later
// File > Checksums...: the buffer's five sums computed on a worker, a placeholder until then,
// Copy, and a close while the worker runs.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <tuple>

#include "chipbench/shell/commands/checksums_dialog.h"
#include "chipbench/shell/window/window_texts.h"
#include "tests/shell/shell_fixture.h"

namespace chipbench {
namespace {

using testsupport::Shell;

// An erased 256-byte chip, by the published algorithms (the status bar says 0x1AC7).
const std::array<std::string, kChecksumRows> kErased24C02 = {
    "0x1AC7", "fea8a821", "827f263ef9fb63d05499d14fcef32f60",
    "c744cac6af7621524fc3a2b0a9a135a32b33c81b",
    "3d6876a0146de8576eb2395a858de1213d1b92c65b779df3a331cfd5a4584546"};

// The sums are those of the chip-sized image the hex view shows: where the image holds fewer
// bytes than the chip, the rest counts as erased.
TEST(ChecksumsDialog, SumsTheChipSizedBufferOnAWorkerAndCopiesEachValue) {
  for (const std::uint32_t held : {256U, 100U, 0U}) {
    SCOPED_TRACE(held);
    Shell shell;
    shell.choose("24C02");
    std::fill_n(shell.image(), 256, 0xFF);
    shell.state.session.buffers.buffer.truncate(held);
    shell.ui.checksumsCopies = {4, 0};
    OnCommand(shell.state, shell.ui, CommandId::Checksums);
    ASSERT_EQ(shell.ui.checksumsValues.size(), 1U);
    EXPECT_EQ(shell.ui.checksumsValues[0], kErased24C02);
    for (const std::string& placeholder : shell.ui.checksumsPlaceholders[0]) {
      EXPECT_EQ(placeholder, "computing\u2026");
    }
    // The last Copy's value is on the clipboard.
    EXPECT_EQ(shell.ui.clipboard, "0x1AC7");
  }
}

TEST(ChecksumsDialog, TextsInTheLanguageOfTheWindow) {
  Shell shell;
  shell.choose("24C512");
  for (const auto& [language, caption, subject] :
       {std::tuple{Language::English, "Checksums", "Buffer: 24C512 (5V), 64 KiB"},
        std::tuple{Language::German, "Prüfsummen", "Puffer: 24C512 (5V), 64 KiB"}}) {
    SwitchLanguage(shell.state, shell.ui, language);
    EXPECT_EQ(shell.ui.commandTexts[CommandId::Checksums],
              language == Language::English ? "Checksums..." : "Prüfsummen...");
    const ChecksumsDialogTexts texts = ChecksumsDialog(shell.state, shell.ui).texts();
    EXPECT_EQ(texts.caption, caption);
    EXPECT_EQ(texts.subject, subject);
    EXPECT_EQ(texts.labels[4], "SHA-256:");
  }
}

// Nothing is copied before the values are in, and a close asked for while the worker runs
// waits for it to stop, which the end's hand-over tells.
TEST(ChecksumsDialog, ACloseWhileTheWorkerRunsWaitsForItsEnd) {
  Shell shell;
  shell.choose("W25Q128");
  shell.pattern();
  shell.ui.clipboard = "before";
  ChecksumsDialog dialog(shell.state, shell.ui);
  EXPECT_TRUE(dialog.close()) << "nothing started: it closes at once";
  int ended = 0;
  dialog.start([&ended] { ++ended; });
  dialog.copy(0);
  EXPECT_EQ(shell.ui.clipboard, "before");
  // The end is told on this thread, which stands for the user interface's.
  EXPECT_FALSE(dialog.close());
  EXPECT_EQ(ended, 0);
  ASSERT_TRUE(shell.ui.pumpUntil([&ended] { return ended > 0; }));
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(dialog.close());
}

// A dialog gone while its worker still runs: the worker stops, and its end's hand-over, run
// later, no longer reaches the dialog's widget.
TEST(ChecksumsDialog, ADialogGoneBeforeItsWorkerEndsIsNotCalledBack) {
  Shell shell;
  shell.choose("W25Q128");
  int ended = 0;
  {
    ChecksumsDialog dialog(shell.state, shell.ui);
    dialog.start([&ended] { ++ended; });
  }
  // The buffer may change now: the worker reads it no more.
  shell.pattern();
  // Its hand-over comes and is run, and the next second nothing else.
  EXPECT_FALSE(shell.ui.pumpUntil([] { return false; }, std::chrono::seconds(1)));
  EXPECT_EQ(ended, 0);
}

TEST(ChecksumsDialog, AvailableWithAChipAndNotWhileDetecting) {
  Shell shell("devices=programmer,chip=W25Q64");
  EXPECT_FALSE(shell.ui.enabled(CommandId::Checksums));
  OnCommand(shell.state, shell.ui, CommandId::Checksums);
  EXPECT_TRUE(shell.ui.checksumsDialogs.empty());
  shell.choose("24C02");
  EXPECT_TRUE(shell.ui.enabled(CommandId::Checksums));
  OnCommand(shell.state, shell.ui, CommandId::Detect);
  ASSERT_TRUE(shell.state.detecting);
  // The buffer changes when Detect ends: no worker may be reading it then.
  shell.choose("24C02");
  EXPECT_FALSE(shell.ui.enabled(CommandId::Checksums));
  shell.ui.pumpUntil([&shell] { return !shell.state.detecting; });
  EXPECT_TRUE(shell.ui.enabled(CommandId::Checksums));
}

}  // namespace
}  // namespace chipbench
