// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/commands/file_commands.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <tuple>

#include "chipbench/buffer/binary_file.h"
#include "chipbench/session/image_warnings.h"
#include "chipbench/settings/config_file.h"
#include "chipbench/shell/commands/image_files.h"
#include "chipbench/shell/commands/layout_dialog.h"
#include "chipbench/shell/hexview/hex_view.h"
#include "chipbench/shell/window/status_message.h"
#include "chipbench/texts/message.h"

namespace chipbench {

namespace {

void Load(AppState& state, UiPort& ui, std::string_view path) {
  // A board's own GbE region in the image about to be replaced, for Load to ask about.
  std::optional<BoardGbe> replaced;
  if (state.session.chip.shown()) {
    replaced = GbeOf({state.session.buffers.buffer.data(), state.session.chip.chipSize});
  }
  if (!LoadImageIntoBuffer(state, ui, path)) return;
  if (replaced) state.edit.boardGbe = std::move(replaced);
  state.view.shownCrc.reset();
  state.edit.unsavedChanges = false;
  ui.setText(ControlId::FilePath, PathLabelText(path));
  // The bytes are in the buffer, yet the view shows a chip's part of it only.
  if (!state.session.chip.shown()) {
    ShowStatusMessage(state, ui, TextKey::STATUS_CHIP_NEEDED,
                      [] { return std::string(CatalogText(TextKey::STATUS_CHIP_NEEDED)); });
  }
  ShowLayoutStatus(state, ui);
}

void ResetViewIfChipSelected(AppState& state, UiPort& ui) {
  if (state.session.chip.family != 0) ResetHexView(state, ui);
}

// Image dumps often have no extension: a name is opened as typed when it exists; ".bin" is
// added only when it does not and the name with ".bin" does.
std::string OpenedPath(const std::string& typed) {
  std::error_code error;
  if (std::filesystem::exists(typed, error)) return typed;
  const std::string withSuffix = typed + ".bin";
  return std::filesystem::exists(withSuffix, error) ? withSuffix : typed;
}

// The folder of a chosen file, for the next dialog and the next run; a failed store only
// costs the convenience, so it is not reported.
void RememberFolder(AppState& state, const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  if (folder.empty() || folder == state.edit.lastFolder) return;
  state.edit.lastFolder = folder;
  std::ignore = StoreLastFolder(folder, state.environment);
}

// What Open does with the name the dialog gave.
void OpenChosenFile(AppState& state, UiPort& ui, const std::string& typed) {
  const std::string path = OpenedPath(typed);
  RememberFolder(state, path);
  Load(state, ui, path);
}

}  // namespace

FileDialogRequest OpenFileRequest() {
  return {FileDialogKind::Open, ImageFileFilters(), {}, {}};
}

FileDialogRequest SaveFileRequest() {
  return {FileDialogKind::SaveAs,
          {"Binary Files (*.bin)", "Intel HEX (*.hex *.ihex)", "S-records (*.srec *.s19)"},
          "bin",
          {}};
}

void OpenFileCommand(AppState& state, UiPort& ui) {
  FileDialogRequest request = OpenFileRequest();
  request.folder = state.edit.lastFolder;
  if (const auto typed = ui.askFileName(request)) OpenChosenFile(state, ui, *typed);
  ResetViewIfChipSelected(state, ui);
}

void OpenFileArgument(AppState& state, UiPort& ui, std::string_view argument) {
  // Relative to the folder the program was started in, and remembered as a full path.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(argument, error);
  OpenChosenFile(state, ui, error ? std::string(argument) : absolute.string());
  ResetViewIfChipSelected(state, ui);
}

void OpenNamedFile(AppState& state, UiPort& ui, std::string_view path) {
  Load(state, ui, path);
  ResetViewIfChipSelected(state, ui);
}

namespace {

// Save as; true once the image is in the file.
bool SaveAs(AppState& state, UiPort& ui) {
  FileDialogRequest request = SaveFileRequest();
  request.folder = state.edit.lastFolder;
  const auto path = ui.askFileName(request);
  if (!path) return false;
  RememberFolder(state, *path);
  if (!SaveImageFromBuffer(state, *path)) {
    std::ignore = ui.showMessage(CatalogMessage(TextKey::MSG_FILE_SAVE_FAILED));
    return false;
  }
  state.edit.unsavedChanges = false;
  ui.setText(ControlId::FilePath, PathLabelText(*path));
  return true;
}

}  // namespace

void SaveAsCommand(AppState& state, UiPort& ui) {
  std::ignore = SaveAs(state, ui);
}

bool MayCloseWindow(AppState& state, UiPort& ui) {
  if (!state.edit.unsavedChanges) return true;
  switch (ui.showMessage(CatalogMessage(TextKey::MSG_SAVE_CHANGES))) {
    case Answer::Yes:
      return SaveAs(state, ui);
    case Answer::No:
      return true;
    default:
      return false;
  }
}

}  // namespace chipbench
