// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "chipbench/buffer/crc16.h"
#include "chipbench/shell/commands/command_dispatch.h"
#include "chipbench/shell/commands/fill_dialog.h"
#include "tests/shell/shell_fixture.h"

namespace chipbench {
namespace {

using testsupport::Shell;

// Checks how the Fill dialog's hex fields are parsed and filtered, then drives the Fill command
// through a scripted shell. A test picks a chip, queues the user's answers in fillEntries and
// dispatches the command, which takes them in order. An empty queue stands for Cancel. The results
// are read back from the image, the recorded messages and the checksum label.
TEST(FillFields, DigitsArePaddedOnTheLeftAndNonDigitsCountAsZero) {
  const struct {
    const char* text;
    std::size_t width;
    std::uint32_t value;
  } cases[] = {
      {"1.2", 8, 0x00000102},
      {"7", 2, 0x07},
      {"", 8, 0},
      {"", 2, 0},
      {"FFFFFFFF", 8, 0xFFFFFFFF},
      {"abCD0123", 8, 0xABCD0123},
      {"7FF", 8, 0x7FF},
      {"..", 2, 0},
      {"123456789", 8, 0x12345678},
  };
  // Short texts are zero-filled on the left, so "1.2" at width 8 reads as 0x00000102 with the
  // point as a 0 digit. A text longer than the width keeps its leading digits: "123456789" drops
  // the 9.
  for (const auto& c : cases) {
    EXPECT_EQ(ParseHexField(c.text, c.width), c.value) << '"' << c.text << '"';
  }
}

TEST(FillFields, FilterLetsOnlyHexDigitsAndThePointIn) {
  // Going through string_view leaves out the literal's closing NUL, which a loop over the bare
  // array would also test.
  for (char c : std::string_view("0123456789ABCDEFabcdef.")) EXPECT_TRUE(HexFieldAccepts(c)) << c;
  for (char c : std::string_view("Gg xX-+,\t")) EXPECT_FALSE(HexFieldAccepts(c)) << c;
}

TEST(FillDialog, OpensOnTheWholeChipWithFF) {
  Shell shell;
  shell.choose("24C02");
  OnCommand(shell.state, shell.ui, CommandId::Fill);
  ASSERT_EQ(shell.ui.fillInitialFields.size(), 1U);
  const FillFields& fields = shell.ui.fillInitialFields[0];
  EXPECT_EQ(fields.start, "00000000");
  EXPECT_EQ(fields.end, "000000FF");
  EXPECT_EQ(fields.value, "FF");
  const FillDialogTexts& texts = shell.ui.fillDialogs[0];
  EXPECT_EQ(texts.caption, "Fill");
  EXPECT_EQ(texts.startLabel, "Start address:");
  EXPECT_EQ(texts.unit, "hex");
  EXPECT_EQ(texts.cancel, "Cancel");
}

TEST(FillDialog, OkFillsTheRangeOrSaysWhyNot) {
  const struct {
    const char* chip;
    FillFields fields;
    std::vector<std::string> messages;
    // Both ends are inclusive. Refused rows use 1 and 0, a range no address falls in, so the whole
    // image must then equal its earlier copy.
    std::uint32_t first, last;  // the range written, when it was
    std::uint8_t value;
  } cases[] = {
      {"24C02", {"00000000", "000000FF", "FF"}, {}, 0, 0xFF, 0xFF},
      {"24C02", {"10", "F", "00"}, {"Start address > End address"}, 1, 0, 0},
      {"24C02", {"0", "100", "00"}, {"End address > 000000FF"}, 1, 0, 0},
      {"24C16", {"0", "800", "00"}, {"End address > 000007FF"}, 1, 0, 0},
      {"24C02", {"20", "20", "00"}, {}, 0x20, 0x20, 0x00},
      {"24C04", {"1.2", "1.4", "7"}, {}, 0x102, 0x104, 0x07},
      {"24C02", {"", "", ""}, {}, 0, 0, 0x00},
  };
  for (const auto& c : cases) {
    Shell shell;
    shell.choose(c.chip);
    shell.pattern();
    std::vector<std::uint8_t> before(shell.image(),
                                     shell.image() + shell.state.session.chip.chipSize);
    // A refused row has no second entry, so the dialog is cancelled after its message and the
    // command returns.
    shell.ui.fillEntries.push_back(c.fields);
    OnCommand(shell.state, shell.ui, CommandId::Fill);
    EXPECT_EQ(shell.ui.messageTexts(), c.messages) << c.fields.start << "-" << c.fields.end;
    for (std::uint32_t a = 0; a < before.size(); ++a) {
      const bool filled = a >= c.first && a <= c.last;
      ASSERT_EQ(shell.image()[a], filled ? c.value : before[a]) << c.chip << " at " << a;
    }
    if (c.messages.empty()) {
      EXPECT_EQ(shell.ui.text(ControlId::CrcValue),
                ChecksumText(Crc16(shell.image(), shell.state.session.chip.chipSize)));
    }
  }
}

TEST(FillDialog, StaysOpenAfterAMessageUntilTheFieldsAreRight) {
  Shell shell;
  shell.choose("24C02");
  // The first entry has start above end, the second ends past 0xFF, and the third fills addresses
  // 0 to 1, so two messages come before the fill.
  shell.ui.fillEntries = {{"10", "F", "00"}, {"0", "1FF", "00"}, {"0", "1", "AA"}};
  OnCommand(shell.state, shell.ui, CommandId::Fill);
  EXPECT_EQ(shell.ui.messages.size(), 2U);
  EXPECT_TRUE(shell.ui.fillEntries.empty());
  EXPECT_EQ(shell.image()[1], 0xAA);
  EXPECT_EQ(shell.ui.messages[1].caption, "Morva-7259 Flash Programmer");
  EXPECT_EQ(shell.ui.messages[1].box, BoxKind::Error);
}

TEST(FillDialog, CancelChangesNothing) {
  Shell shell;
  shell.choose("24C02");
  OnCommand(shell.state, shell.ui, CommandId::Fill);  // no entries: the user cancels
  EXPECT_TRUE(shell.ui.messages.empty());
  EXPECT_EQ(shell.image()[0], 0xFF);
}

}  // namespace
}  // namespace chipbench
