// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/commands/command_dispatch.h"

#include <string>
#include <tuple>
#include <utility>

#include "chipbench/buffer/chip_buffers.h"
#include "chipbench/shell/commands/checksums_dialog.h"
#include "chipbench/shell/commands/compare_commands.h"
#include "chipbench/shell/commands/detect.h"
#include "chipbench/shell/commands/device_commands.h"
#include "chipbench/shell/commands/edit_commands.h"
#include "chipbench/shell/commands/file_commands.h"
#include "chipbench/shell/commands/fill_dialog.h"
#include "chipbench/shell/commands/find_dialog.h"
#include "chipbench/shell/commands/goto_dialog.h"
#include "chipbench/shell/commands/keeping_write_command.h"
#include "chipbench/shell/commands/kept_reads.h"
#include "chipbench/shell/commands/layout_dialog.h"
#include "chipbench/shell/hexview/buffer_changes.h"
#include "chipbench/shell/window/window_texts.h"
#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/current_language.h"
#include "chipbench/texts/program_version.h"
#include "chipbench/texts/text_catalogue.h"

namespace chipbench {

namespace {

void Swap(AppState& state, UiPort& ui) {
  auto swapped = CopyOfBuffer(state, ui);
  if (!swapped) return;
  SwapBytePairs(*swapped, state.session.chip.chipSize);
  std::ignore = ReplaceWholeBuffer(state, ui, std::move(*swapped));
}

}  // namespace

AboutTexts AboutDialogTexts() {
  return {std::string(CatalogText(TextKey::ABOUT_CAPTION)), AboutText(CurrentLanguage()),
          std::string(kAboutNotice), std::string(CatalogText(TextKey::BUTTON_OK))};
}

void OnCommand(AppState& state, UiPort& ui, CommandId command) {
  switch (command) {
    case CommandId::Open:
      return OpenFileCommand(state, ui);
    case CommandId::SaveAs:
      return SaveAsCommand(state, ui);
    case CommandId::Exit:
      return ui.closeWindow();
    case CommandId::Fill: {
      FillDialog dialog(state, ui);
      return ui.runFillDialog(dialog);
    }
    case CommandId::Swap:
      return Swap(state, ui);
    case CommandId::Polish:
      return SwitchLanguage(state, ui, Language::Polish);
    case CommandId::English:
      return SwitchLanguage(state, ui, Language::English);
    case CommandId::German:
      return SwitchLanguage(state, ui, Language::German);
    case CommandId::Croatian:
      return SwitchLanguage(state, ui, Language::Croatian);
    case CommandId::About:
      return ui.runAboutDialog(AboutDialogTexts());
    case CommandId::Detect:
      return DetectCommand(state, ui);
    case CommandId::Blank:
      return ChipCommand(state, ui, OperationKind::OpBlankCheck);
    case CommandId::Read:
      return ChipCommand(state, ui, OperationKind::OpRead);
    case CommandId::Program:
      return ChipCommand(state, ui, OperationKind::OpProgram);
    case CommandId::ProgramKeeping:
      return ProgramKeepingCommand(state, ui);
    case CommandId::Verify:
      return ChipCommand(state, ui, OperationKind::OpVerify);
    case CommandId::Erase:
      return ChipCommand(state, ui, OperationKind::OpErase);
    case CommandId::ProgrammerVersion:
      return ProgrammerVersionBox(state, ui);
    case CommandId::Undo:
      return UndoCommand(state, ui);
    case CommandId::Redo:
      return RedoCommand(state, ui);
    case CommandId::Copy:
      return CopyCommand(state, ui, CopyForm::HexText);
    case CommandId::CopyAsText:
      return CopyCommand(state, ui, CopyForm::Characters);
    case CommandId::GoTo: {
      GoToDialog dialog(state, ui);
      return ui.runGoToDialog(dialog);
    }
    case CommandId::Find: {
      FindDialog dialog(state, ui);
      return ui.runFindDialog(dialog);
    }
    case CommandId::FindNext:
      return FindAgainCommand(state, ui, SearchDirection::Forward);
    case CommandId::FindPrevious:
      return FindAgainCommand(state, ui, SearchDirection::Backward);
    case CommandId::CompareWithFile:
      return CompareWithFileCommand(state, ui);
    case CommandId::NextDifference:
      return DifferenceCommand(state, ui, DifferenceStep::Next);
    case CommandId::PreviousDifference:
      return DifferenceCommand(state, ui, DifferenceStep::Previous);
    case CommandId::UseChipData:
      return UseChipDataCommand(state, ui);
    case CommandId::RecentReads:
      return RecentReadsCommand(state, ui);
    case CommandId::Checksums:
      return ChecksumsCommand(state, ui);
    case CommandId::Layout:
      return LayoutCommand(state, ui);
    case CommandId::KeepReads:
      return ToggleKeepReadsCommand(state, ui);
    case CommandId::CheckReads:
      return ToggleCheckReadsCommand(state, ui);
    case CommandId::FindProgrammer:
      // The programmer search stands above the commands: the window runs it (FindProgrammer).
      return;
  }
}

void OnSocketPosition(AppState& state, ControlId radio) {
  if (radio == ControlId::SocketA) state.session.programmer.socketPosition = 'A';
  if (radio == ControlId::SocketB) state.session.programmer.socketPosition = 'B';
}

}  // namespace chipbench
