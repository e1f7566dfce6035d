// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/window/enabling_rules.h"

#include <array>

#include "chipbench/shell/hexview/edit_enabling.h"

namespace chipbench {

namespace {

// These need both a chosen chip and a free programmer.
constexpr std::array kDeviceCommands{CommandId::Blank,   CommandId::Read,
                                     CommandId::Program, CommandId::ProgramKeeping,
                                     CommandId::Verify,  CommandId::Erase};
// These work on the image in memory, so a chosen chip is enough, even offline.
constexpr std::array kBufferCommands{CommandId::SaveAs, CommandId::Fill, CommandId::Swap};

}  // namespace

void ApplyEnablingRules(AppState& state, UiPort& ui, bool chipSelected) {
  // Offline nothing may reach the programmer; while it is looked for or a Detect step runs
  // nothing else may.
  const bool deviceFree = !state.session.programmer.offline && !state.searching && !state.detecting;
  ui.enableCommand(CommandId::Detect, deviceFree);
  ui.enableCommand(CommandId::ProgrammerVersion, deviceFree);
  // Being offline does not disable this one, since it is the way to get a programmer back without
  // a restart.
  ui.enableCommand(CommandId::FindProgrammer, !state.searching && !state.detecting);
  if (chipSelected) {
    // Example: with a chip chosen while the search still runs, these stay disabled but the buffer
    // commands are enabled; the search's end applies the rules again.
    for (CommandId command : kDeviceCommands) ui.enableCommand(command, deviceFree);
    for (CommandId command : kBufferCommands) ui.enableCommand(command, true);
    ui.enableControl(ControlId::ChipCombo, true);
    ui.enableControl(ControlId::ScrollBar, true);
    return UpdateEditCommands(state, ui);
  }
  for (CommandId command : kDeviceCommands) ui.enableCommand(command, false);
  for (CommandId command : kBufferCommands) ui.enableCommand(command, false);
  ui.setText(ControlId::CapacityValue, kNothingToShow);
  ui.setText(ControlId::CrcValue, kNothingToShow);
  // Dropped together with the label's text, as it must hold a value only while the label shows it.
  state.view.shownCrc.reset();
  ui.enableControl(ControlId::ChipCombo, false);
  ui.enableControl(ControlId::ScrollBar, false);
  // Reached on both paths, so the edit commands are brought up to date whether or not a chip is
  // chosen.
  UpdateEditCommands(state, ui);
}

}  // namespace chipbench
