// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "chipbench/build_settings.h"
#include "chipbench/shell/commands/command_dispatch.h"
#include "tests/shell/shell_fixture.h"

namespace chipbench {
namespace {

using testsupport::Shell;

TEST(Commands, ExitClosesTheWindow) {
  Shell shell;
  OnCommand(shell.state, shell.ui, CommandId::Exit);
  EXPECT_TRUE(shell.ui.closed);
}

TEST(Commands, AboutShowsTheVersionInTheCurrentLanguage) {
  Shell shell;
  OnCommand(shell.state, shell.ui, CommandId::About);
  OnCommand(shell.state, shell.ui, CommandId::Croatian);
  OnCommand(shell.state, shell.ui, CommandId::About);
  ASSERT_EQ(shell.ui.aboutBoxes.size(), 2U);
  const AboutTexts& english = shell.ui.aboutBoxes[0];
  EXPECT_EQ(english.caption, "About");
  EXPECT_EQ(english.text,
            "The program is part of the set:\n\nMorva-7259\nFlash programmer\n\nversion: 2.2");
  EXPECT_EQ(english.button, "OK");
  EXPECT_NE(english.notice.find(CHIPBENCH_VENDOR_WEB_ADDRESS), std::string::npos);
  EXPECT_NE(english.notice.find("GPL-3.0-or-later"), std::string::npos);
  EXPECT_EQ(shell.ui.aboutBoxes[1].button, "U redu");
  EXPECT_EQ(shell.ui.aboutBoxes[1].notice, english.notice);
}

TEST(Commands, SwapExchangesThePairsOfTheChipOnly) {
  Shell shell;
  shell.choose("24C04");  // the image stays 512 bytes long for the smaller chip
  shell.choose("24C02");
  for (std::uint32_t a = 0; a < 258; ++a) shell.image()[a] = static_cast<std::uint8_t>(a);
  OnCommand(shell.state, shell.ui, CommandId::Swap);
  EXPECT_EQ(shell.image()[0], 1);
  EXPECT_EQ(shell.image()[1], 0);
  EXPECT_EQ(shell.image()[254], 255);
  EXPECT_EQ(shell.image()[255], 254);
  EXPECT_EQ(shell.image()[256], 0);
  EXPECT_EQ(shell.image()[257], 1);
  EXPECT_EQ(shell.ui.rows[0][1], "01");
  OnCommand(shell.state, shell.ui, CommandId::Swap);
  for (std::uint32_t a = 0; a < 256; ++a) ASSERT_EQ(shell.image()[a], a);
}

TEST(Commands, RadioButtonsSetTheSocketPosition) {
  Shell shell;
  OnSocketPosition(shell.state, ControlId::SocketB);
  EXPECT_EQ(shell.state.session.programmer.socketPosition, 'B');
  OnSocketPosition(shell.state, ControlId::SocketA);
  EXPECT_EQ(shell.state.session.programmer.socketPosition, 'A');
}

}  // namespace
}  // namespace chipbench
