// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's start-up and shut-down.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"
#include "chipbench/texts/message.h"
#include "chipbench/user_chips/user_chip_problem.h"

namespace chipbench {

// Everything before the programmer is looked for: socket position, language and texts, the
// chips files' chips in the catalogue (before any other thread reads it), the family list and
// the enabling rules; under the emulator, the status bar says so. The images wait for a chip to
// be chosen.
void StartUp(AppState& state, UiPort& ui, std::uint16_t languageIdentifier);

// The chips files' refused entries, a line each, under one heading.
[[nodiscard]] Message RefusedChipsMessage(std::span<const UserChipProblem> problems);

// What start-up found to tell (one message listing the chips files' refused entries), once the
// window is on the screen.
void ShowStartUpMessages(AppState& state, UiPort& ui);

// Looks for the programmer. Offline, after discovery's one message: the DEMO title and the
// offline restrictions.
void ConnectProgrammer(AppState& state, UiPort& ui);

// The same, and online it starts the update check against `updateUrl`. Apart from the one above
// so that programs that never check for updates do not link the HTTP client.
void ConnectProgrammer(AppState& state, UiPort& ui, const std::string& updateUrl);

// Releases the workers that wait for the window, stops the update check, waits for every
// worker, then closes the programmer if one is open. Runs once; later calls do nothing.
void ShutDown(AppState& state, UiPort& ui);

}  // namespace chipbench
