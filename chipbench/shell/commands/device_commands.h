// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that talk to the programmer from the main window: the chip commands with their
// supply check and questions, and the programmer-version box.
#pragma once

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

// Blank, Read, Program, Verify or Erase: asks the programmer for its supply setting, asks
// the voltage question where the chip wants another supply, asks before erasing, then runs
// the operation. A failed supply query ends the command with "Programmer does not respond.".
void ChipCommand(AppState& state, UiPort& ui, OperationKind kind);

// What comes before any work on the chip: the supply and its question, then the chip in the
// socket against the chip chosen. False when the command is to end here.
[[nodiscard]] bool ChipMayBeWorkedOn(AppState& state, UiPort& ui);

// The image Load is about to write: what it looks like (erased, a capsule, a descriptor for
// another chip) and, with `boardGbe`, whether it replaces the board's own GbE region. False
// when the user says not to write it.
[[nodiscard]] bool ImageMayBeWritten(AppState& state, UiPort& ui, bool boardGbe);

// Finds the programmer's line again first if the exchange before ended early, then asks the
// programmer for its supply setting; says that it does not respond if it does not.
[[nodiscard]] bool SupplyIsFiveVolt(AppState& state, UiPort& ui, bool& fiveVolt);

// "Check each read with a second pass": on or off, and stored for the next run.
void ToggleCheckReadsCommand(AppState& state, UiPort& ui);

// Asks the programmer who it is and shows its firmware version.
void ProgrammerVersionBox(AppState& state, UiPort& ui);

}  // namespace chipbench
