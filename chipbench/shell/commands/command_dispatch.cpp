#include "chipbench/shell/command_dispatch.h"

#include <string>

#include "chipbench/buffer/chip_buffers.h"
#include "chipbench/shell/composite_messages.h"
#include "chipbench/shell/current_language.h"
#include "chipbench/shell/detect.h"
#include "chipbench/shell/device_commands.h"
#include "chipbench/shell/file_commands.h"
#include "chipbench/shell/fill_dialog.h"
#include "chipbench/shell/hex_view.h"
#include "chipbench/shell/program_version.h"
#include "chipbench/shell/text_catalogue.h"
#include "chipbench/shell/window_texts.h"

namespace chipbench {

namespace {

void Swap(AppState& state, UiPort& ui) {
  SwapBytePairs(state.buffers, state.chip.chipSize);
  ShowChecksum(state, ui);
  ScrollHexView(state, ui, ScrollRequest::Redraw);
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
      return SwitchLanguage(ui, Language::Polish);
    case CommandId::English:
      return SwitchLanguage(ui, Language::English);
    case CommandId::German:
      return SwitchLanguage(ui, Language::German);
    case CommandId::Croatian:
      return SwitchLanguage(ui, Language::Croatian);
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
    case CommandId::Verify:
      return ChipCommand(state, ui, OperationKind::OpVerify);
    case CommandId::Erase:
      return ChipCommand(state, ui, OperationKind::OpErase);
    case CommandId::ProgrammerVersion:
      return ProgrammerVersionBox(state, ui);
  }
}

void OnSocketPosition(AppState& state, ControlId radio) {
  if (radio == ControlId::SocketA) state.programmer.socketPosition = 'A';
  if (radio == ControlId::SocketB) state.programmer.socketPosition = 'B';
}

}  // namespace chipbench
