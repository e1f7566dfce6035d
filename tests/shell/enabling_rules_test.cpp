// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>

#include "tests/shell/shell_fixture.h"

namespace chipbench {
namespace {

using testsupport::Shell;

// Checks which menu commands and controls are enabled, with and without a programmer and with and
// without a chip. The four sets sort the commands by what they need. For each of the four cases
// the test starts a fresh Shell, brings it to that state, walks every item in kMenu and works out
// the expected answer from the sets. A command in none of the sets is expected to be disabled.
const std::set<CommandId> kAlways{
    CommandId::Open,      CommandId::Exit,           CommandId::Polish,    CommandId::English,
    CommandId::German,    CommandId::Croatian,       CommandId::About,     CommandId::RecentReads,
    CommandId::KeepReads, CommandId::FindProgrammer, CommandId::CheckReads};
const std::set<CommandId> kWithChip{CommandId::SaveAs,    CommandId::Fill,
                                    CommandId::Swap,      CommandId::GoTo,
                                    CommandId::Find,      CommandId::CompareWithFile,
                                    CommandId::Checksums, CommandId::Layout};
const std::set<CommandId> kOnline{CommandId::Detect, CommandId::ProgrammerVersion};
const std::set<CommandId> kChipAndOnline{CommandId::Blank,   CommandId::Read,
                                         CommandId::Program, CommandId::ProgramKeeping,
                                         CommandId::Verify,  CommandId::Erase};

TEST(EnablingRules, EachCommandAndControlByProgrammerAndChip) {
  const struct {
    const char* emulator;
    bool online;
    bool chip;
  } cases[] = {
      {"devices=none", false, false},
      {"devices=none", false, true},
      {"devices=programmer", true, false},
      {"devices=programmer", true, true},
  };
  for (const auto& c : cases) {
    Shell shell(c.emulator);
    if (c.chip) shell.choose("W25Q64");
    // A chip chosen and given up again must leave the same state as none chosen at all.
    if (!c.chip) {
      // Giving the chip up goes through the family list, so this also covers the path that
      // disables what a choice had enabled.
      shell.choose("24C02");
      OnFamilySelected(shell.state, shell.ui, 0);
    }
    const std::string where =
        std::string(c.online ? "online" : "offline") + (c.chip ? ", chip" : ", no chip");
    for (const MenuPopup& popup : kMenu) {
      for (const MenuItem& item : popup.items) {
        const CommandId command = item.command;
        // The rest need an edit to undo, a selection, a search or differences: none yet.
        bool expected = kAlways.contains(command);
        // Each matching line overwrites the one before, so a command should stand in one set only;
        // listed in two, it would be judged by the later line alone. With "devices=none" and a
        // chip, Fill expects true, Detect false, and Read true && false, which is false.
        if (kWithChip.contains(command)) expected = c.chip;
        if (kOnline.contains(command)) expected = c.online;
        if (kChipAndOnline.contains(command)) expected = c.chip && c.online;
        EXPECT_EQ(shell.ui.enabled(command), expected)
            << where << ": command " << static_cast<int>(command);
      }
    }
    EXPECT_EQ(shell.ui.enabled(ControlId::ChipCombo), c.chip) << where;
    EXPECT_EQ(shell.ui.enabled(ControlId::ScrollBar), c.chip) << where;
    // Without a chip both labels hold the placeholder; with one, their values are not checked
    // here.
    if (!c.chip) {
      EXPECT_EQ(shell.ui.text(ControlId::CapacityValue), "****") << where;
      EXPECT_EQ(shell.ui.text(ControlId::CrcValue), "****") << where;
    }
  }
}

}  // namespace
}  // namespace chipbench
