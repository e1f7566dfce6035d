// SPDX-License-Identifier: GPL-3.0-or-later
// Chip image files as the window reads and writes them: the buffer's image files with the
// window's limits (a binary file is read as far as it fits the buffer) and its message boxes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

// The file dialogs' filters for each format, in FormatForPath's terms.
[[nodiscard]] std::vector<std::string> ImageFileFilters();

// A file's bytes from address 0 (a binary file up to the buffer's capacity, a text image up to
// the chip's size); nothing after the messages Open shows when it cannot be used.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadImageFile(const AppState& state,
                                                                     UiPort& ui,
                                                                     std::string_view path);

// Loads a file into the buffer as one undoable step; the rest of the buffer becomes 0xFF. True
// when loaded; otherwise the messages have been shown and the buffer is as it was.
[[nodiscard]] bool LoadImageIntoBuffer(AppState& state, UiPort& ui, std::string_view path);

// Writes the chip's part of the buffer in the format the name's extension says.
[[nodiscard]] bool SaveImageFromBuffer(AppState& state, std::string_view path);

}  // namespace chipbench
