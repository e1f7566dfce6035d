// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/shell/shell_fixture.h"
#include "tests/support/environment_map.h"
#include "tests/support/scratch_folder.h"

namespace chipbench {
namespace {

using testsupport::Shell;

class CheckedReads : public testing::Test {
 protected:
  [[nodiscard]] d2xx::Environment home() const {
    return testsupport::EnvironmentOf(testsupport::FoldersUnder(home_.path()));
  }
  [[nodiscard]] std::string conf() const {
    std::ifstream in(home_.path() / "config/chipbench/chipbench.conf");
    return {std::istreambuf_iterator<char>(in), {}};
  }

  testsupport::ScratchFolder home_;
};

TEST_F(CheckedReads, TheMenuSwitchIsStoredForTheNextRun) {
  {
    Shell shell("devices=programmer", home());
    EXPECT_FALSE(shell.ui.commandChecked[CommandId::CheckReads]);
    OnCommand(shell.state, shell.ui, CommandId::CheckReads);
    EXPECT_TRUE(shell.ui.commandChecked[CommandId::CheckReads]);
    EXPECT_EQ(conf(), "read-passes = 2\n");
  }
  Shell shell("devices=programmer", home());
  EXPECT_EQ(shell.state.session.readPasses, 2);
  EXPECT_TRUE(shell.ui.commandChecked[CommandId::CheckReads]);
}

TEST_F(CheckedReads, ReadTwiceSaysWhetherThePassesAgreeAndMarksTheUnstableBytes) {
  const struct {
    const char* emulator;
    std::string message;  // its start
    std::uint32_t unstable;
  } cases[] = {
      {"fill=pattern", "Read twice: identical", 0},
      {"fill=pattern,flaky=3,seed=5",
       "The read passes differ: 6 of 131072 bytes are unstable, the first at 0x", 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.emulator);
    Shell shell(std::string("devices=programmer,chip=W25X10,") + c.emulator, home());
    shell.choose("W25X10");
    shell.state.session.readPasses = 2;
    shell.command(CommandId::Read);
    ASSERT_EQ(shell.ui.messages.size(), 1U);
    const std::string& text = shell.ui.messages[0].text;
    EXPECT_EQ(text.substr(0, c.message.size()), c.message) << text;
    const auto& marks = shell.state.edit.marks;
    if (c.unstable == 0) {
      EXPECT_FALSE(marks.has_value());
      continue;
    }
    EXPECT_NE(text.find("Likely cause: bad contact: check the clip."), std::string::npos);
    ASSERT_TRUE(marks && marks->differences);
    EXPECT_EQ(marks->with, ComparedWith::Passes);
    EXPECT_EQ(marks->differences->count(), c.unstable);
    const std::string status = shell.ui.status[StatusPart::Message];
    EXPECT_EQ(status.substr(0, 19), "Unstable 1 of 6 at ") << status;
    EXPECT_TRUE(shell.ui.commandEnabled[CommandId::NextDifference]);
  }
}

TEST_F(CheckedReads, WhatOneReadTellsGoesToTheStatusBar) {
  const struct {
    const char* emulator;
    const char* chosen;
    const char* status;
  } cases[] = {
      {"chip=W25X10", "W25X10", "reads as erased: a blank chip, or no chip?"},
      {"chip=W25X10,fill=zero", "W25X10", "no chip answers? check the clip and the supply"},
      {"chip=W25Q32,fill=pattern", "W25Q64",
       "the data repeats every 4 MiB: the chip may be smaller than the W25Q64 chosen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.emulator);
    Shell shell(std::string("devices=programmer,") + c.emulator, home());
    shell.choose(c.chosen);
    shell.command(CommandId::Read);  // another chip answers: Yes, the default here
    EXPECT_EQ(shell.ui.status[StatusPart::Message], c.status);
  }
}

}  // namespace
}  // namespace chipbench
