#include "chipbench/shell/commands/file_commands.h"

#include <filesystem>
#include <tuple>

#include "chipbench/buffer/binary_file.h"
#include "chipbench/buffer/file_messages.h"
#include "chipbench/shell/hexview/hex_view.h"
#include "chipbench/shell/port/catalog_message.h"

namespace chipbench {

namespace {

void Load(AppState& state, UiPort& ui, std::string_view path) {
  const LoadResult result = LoadBinaryFile(state.buffers, std::filesystem::path(path));
  for (TextKey message : OpenMessages(result)) {
    std::ignore = ui.showMessage(CatalogMessage(message));
  }
  if (result != LoadResult::Loaded) return;
  state.view.shownCrc.reset();
  ui.setText(ControlId::FilePath, PathLabelText(path));
}

void ResetViewIfChipSelected(AppState& state, UiPort& ui) {
  if (state.chip.family != 0) ResetHexView(state, ui);
}

}  // namespace

FileDialogRequest OpenFileRequest() {
  // "*.*" would hide every file without a point in its name, as dumps often are here.
  return {FileDialogKind::Open, {"All Files (*)", "Binary Files (*.bin)"}, "bin", {}};
}

FileDialogRequest SaveFileRequest() {
  return {FileDialogKind::SaveAs, {"Binary Files (*.bin)"}, "bin", {}};
}

void OpenFileCommand(AppState& state, UiPort& ui) {
  if (const auto path = ui.askFileName(OpenFileRequest())) Load(state, ui, *path);
  ResetViewIfChipSelected(state, ui);
}

void OpenNamedFile(AppState& state, UiPort& ui, std::string_view path) {
  Load(state, ui, path);
  ResetViewIfChipSelected(state, ui);
}

void SaveAsCommand(AppState& state, UiPort& ui) {
  const auto path = ui.askFileName(SaveFileRequest());
  if (!path) return;
  if (!WriteBinaryFile(state.buffers, state.chip.chipSize, std::filesystem::path(*path))) {
    std::ignore = ui.showMessage(CatalogMessage(TextKey::MSG_FILE_SAVE_FAILED));
    return;
  }
  ui.setText(ControlId::FilePath, PathLabelText(*path));
}

}  // namespace chipbench
