// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chipbench/shell/commands/command_dispatch.h"
#include "chipbench/shell/hexview/hex_marks.h"
#include "chipbench/texts/hex_text.h"
#include "tests/shell/shell_fixture.h"

namespace chipbench {
namespace {

using testsupport::Shell;

// Drives the Go To command with typed addresses and checks where the hex view ends up. Addresses
// queued in goToEntries are taken in turn: one past the chip's end gives an error and leaves the
// dialog open, and a valid one closes it. The accepted byte becomes the selection, from which the
// scroll position, row marks and status text are checked. An empty queue cancels the dialog.
TEST(GoTo, SelectsTheByteAndPutsItsRowAtTheTopWhereTheScrollRangeAllows) {
  const struct {
    const char* chip;
    // The last entry has to be valid, since it is the one that sets the selection; each entry
    // before it adds one message.
    std::vector<std::string> typed;  // the entries before the dialog closes
    std::vector<std::string> messages;
    std::uint32_t address;
    // Address / 16, limited to 4077 on the 24C512 (4096 rows less a page of 19). 0xFECF is in row
    // 4076, just under the limit, and 0xFED0 in row 4077, exactly on it.
    std::uint32_t top;
  } cases[] = {
      {"24C512", {"0"}, {}, 0x0000, 0},
      {"24C512", {"1000"}, {}, 0x1000, 0x100},
      {"24C512", {"1234"}, {}, 0x1234, 0x123},
      {"24C512", {"FECF"}, {}, 0xFECF, 4076},
      {"24C512", {"FED0"}, {}, 0xFED0, 4077},
      {"24C512", {"ffff"}, {}, 0xFFFF, 4077},
      {"24C512", {"10000", "20"}, {"Address > 0000FFFF"}, 0x20, 2},
      {"24C02", {"FF"}, {}, 0xFF, 0},
      {"24C02", {"100", "FFFFFFFF", "8"}, {"Address > 000000FF", "Address > 000000FF"}, 0x08, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.chip) + " " + c.typed.front());
    Shell shell;
    shell.choose(c.chip);
    shell.pattern();
    shell.ui.goToEntries.assign(c.typed.begin(), c.typed.end());
    OnCommand(shell.state, shell.ui, CommandId::GoTo);
    EXPECT_TRUE(shell.ui.goToEntries.empty());
    EXPECT_EQ(shell.ui.messageTexts(), c.messages);
    for (const Message& message : shell.ui.messages) EXPECT_EQ(message.box, BoxKind::Error);
    ASSERT_TRUE(shell.state.edit.selection);
    EXPECT_EQ(shell.state.edit.selection->first(), c.address);
    EXPECT_EQ(shell.state.edit.selection->length(), 1U);
    EXPECT_EQ(shell.ui.scrollBar.position, c.top);
    const std::size_t shownRow = c.address / kBytesPerRow - c.top;
    ASSERT_LT(shownRow, shell.ui.rows.size());
    // Clearing the low four bits gives the row's address: 0x1234 is shown in the row labelled
    // 00001230.
    EXPECT_EQ(shell.ui.rows[shownRow][0], HexText(c.address & ~0xFU, 8));
    EXPECT_EQ(shell.ui.marks.at(shownRow).selected, 1U << (c.address % kBytesPerRow));
    const std::string value = HexText(shell.image()[c.address], 2);
    EXPECT_EQ(shell.ui.status[StatusPart::Selection],
              "Address 0x" + HexText(c.address, 8) + ": " + value);
  }
}

TEST(GoTo, OpensOnTheSelectedByteInItsLanguage) {
  Shell shell;
  shell.choose("24C512");
  OnCommand(shell.state, shell.ui, CommandId::GoTo);  // cancelled
  SelectBytes(shell.state, shell.ui, {0x1F40, 0x1F40}, Reveal::Minimal);
  OnCommand(shell.state, shell.ui, CommandId::GoTo);
  // With no selection the dialog opens on address 0; afterwards it opens on the first selected
  // byte.
  EXPECT_EQ(shell.ui.goToInitialAddresses, (std::vector<std::string>{"00000000", "00001F40"}));
  const GoToDialogTexts& texts = shell.ui.goToDialogs.at(0);
  EXPECT_EQ(texts.caption, "Go to address");
  EXPECT_EQ(texts.addressLabel, "Address:");
  EXPECT_EQ(texts.unit, "hex");
  EXPECT_EQ(texts.ok, "OK");
  EXPECT_EQ(texts.cancel, "Cancel");
}

}  // namespace
}  // namespace chipbench
