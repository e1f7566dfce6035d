// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "tests/shell/shell_fixture.h"

namespace chipbench {
namespace {

using testsupport::Locate;
using testsupport::Shell;

TEST(ChipSelection, FamilyBringsItsFirstChip) {
  const struct {
    int family;
    const char* firstChip;
    const char* capacity;
    std::uint32_t size;
    std::uint8_t type;
  } cases[] = {
      {1, "24C00  (5V)", "16 B", 16, 10},
      {3, "93C46  (5V)", "128 B", 128, 30},
  };
  for (const auto& c : cases) {
    Shell shell;
    OnFamilySelected(shell.state, shell.ui, c.family);
    EXPECT_EQ(shell.ui.comboItems[ControlId::ChipCombo].front(), c.firstChip);
    EXPECT_EQ(shell.ui.comboSelection[ControlId::ChipCombo], 0);
    EXPECT_EQ(shell.ui.comboSelection[ControlId::FamilyCombo], c.family);
    EXPECT_EQ(shell.ui.text(ControlId::CapacityValue), c.capacity);
    EXPECT_EQ(shell.state.session.chip.chipSize, c.size);
    EXPECT_EQ(shell.state.session.chip.chipType, c.type);
    EXPECT_GT(shell.ui.hexViewFocused, 0);
  }
}

TEST(ChipSelection, ChipCopiesItsRecord) {
  Shell shell;
  shell.choose("W25Q128");
  const ChipRecord& record = chipAt(Locate("W25Q128"));
  EXPECT_EQ(shell.state.session.chip.chipSize, record.size);
  EXPECT_EQ(shell.state.session.chip.chipType, record.chipType);
  EXPECT_EQ(shell.state.session.chip.chipParam, record.eraseTicks);
  EXPECT_EQ(shell.ui.text(ControlId::CapacityValue), "16 MB");
  EXPECT_EQ(shell.ui.comboSelection[ControlId::ChipCombo], Locate("W25Q128").position);
}

TEST(ChipSelection, ChecksumOfTheErasedImageBySize) {
  const struct {
    const char* chip;
    const char* crc;
  } cases[] = {{"24C00", "0x0041"}, {"24C01", "0xEDA9"}, {"24C02", "0x1AC7"}};
  for (const auto& c : cases) {
    Shell shell;
    shell.choose(c.chip);
    EXPECT_EQ(shell.ui.text(ControlId::CrcValue), c.crc) << c.chip;
  }
}

TEST(ChipSelection, UnknownKeepsTheImageAndTheFamilyShowsItAgain) {
  Shell shell;
  shell.choose("24C02");
  shell.pattern();
  OnFamilySelected(shell.state, shell.ui, 0);
  EXPECT_TRUE(shell.ui.rows.empty());
  EXPECT_TRUE(shell.ui.comboItems[ControlId::ChipCombo].empty());
  EXPECT_EQ(shell.state.session.chip.chipSize, 0U);
  EXPECT_EQ(shell.ui.text(ControlId::CapacityValue), "****");
  EXPECT_EQ(shell.image()[0], 0x31);

  OnFamilySelected(shell.state, shell.ui, Locate("24C02").family);
  shell.choose("24C02");
  ASSERT_FALSE(shell.ui.rows.empty());
  EXPECT_EQ(shell.ui.rows[0][1], "31");
  EXPECT_EQ(shell.ui.rows[0][2], "38");
}

TEST(ChipSelection, SmallerChipThenLargerShowsTheLargerOnesBytesUnchanged) {
  Shell shell;
  shell.choose("24C512");
  shell.pattern();
  const std::uint8_t beyondSmall = shell.image()[300];
  shell.choose("24C02");
  shell.choose("24C512");
  EXPECT_EQ(shell.image()[300], beyondSmall);
  EXPECT_EQ(shell.ui.rows[18][13], "65");  // address 300
}

}  // namespace
}  // namespace chipbench
