// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/hexview/edit_enabling.h"

namespace chipbench {

void UpdateEditCommands(const AppState& state, UiPort& ui) {
  const EditState& edit = state.edit;
  const bool chip = state.session.chip.shown();
  const bool marks = chip && edit.marks && edit.marks->differences;
  ui.enableCommand(CommandId::Undo, chip && edit.history.canUndo());
  ui.enableCommand(CommandId::Redo, chip && edit.history.canRedo());
  ui.enableCommand(CommandId::Copy, chip && edit.selection.has_value());
  ui.enableCommand(CommandId::CopyAsText, chip && edit.selection.has_value());
  ui.enableCommand(CommandId::GoTo, chip);
  // Its worker reads the buffer, which a Detect's end replaces.
  ui.enableCommand(CommandId::Checksums, chip && !state.detecting);
  ui.enableCommand(CommandId::Layout, chip);
  ui.enableCommand(CommandId::Find, chip);
  ui.enableCommand(CommandId::FindNext, chip && edit.lastPattern.has_value());
  ui.enableCommand(CommandId::FindPrevious, chip && edit.lastPattern.has_value());
  ui.enableCommand(CommandId::CompareWithFile, chip);
  ui.enableCommand(CommandId::NextDifference, marks && !edit.marks->differences->none());
  ui.enableCommand(CommandId::PreviousDifference, marks && !edit.marks->differences->none());
  ui.enableCommand(CommandId::UseChipData, marks && edit.marks->with != ComparedWith::File);
  ui.checkCommand(CommandId::KeepReads, edit.keepReads);
  ui.checkCommand(CommandId::CheckReads, state.session.readPasses >= 2);
}

}  // namespace chipbench
