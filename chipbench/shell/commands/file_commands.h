// SPDX-License-Identifier: GPL-3.0-or-later
// Open and Save as: the file dialogs, the load and the save, their messages and the path label.
#pragma once

#include <string_view>

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

[[nodiscard]] FileDialogRequest OpenFileRequest();
[[nodiscard]] FileDialogRequest SaveFileRequest();

// Asks for a file and loads it; whatever the outcome, the view returns to its first row when a
// chip is selected.
void OpenFileCommand(AppState& state, UiPort& ui);

// Loads the file named on the command line as Open loads the one chosen in its dialog.
void OpenFileArgument(AppState& state, UiPort& ui, std::string_view argument);

// Loads a file named without the dialog (a file dropped on the window), exactly as Open would.
void OpenNamedFile(AppState& state, UiPort& ui, std::string_view path);

// Asks for a file and writes the chip's part of the image to it.
void SaveAsCommand(AppState& state, UiPort& ui);

// Exit and the close box: while the buffer holds changes not saved since the last Open, Save as
// or Read, asks whether to save them. True when the window may close: saved, discarded, or
// nothing to save; a cancelled or failed save keeps it open.
[[nodiscard]] bool MayCloseWindow(AppState& state, UiPort& ui);

}  // namespace chipbench
