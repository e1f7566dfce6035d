// SPDX-License-Identifier: GPL-3.0-or-later
// A started main window: the shell with its state, the recording port and emulated devices.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "chipbench/catalogue/catalogue.h"
#include "chipbench/shell/commands/command_dispatch.h"
#include "chipbench/shell/hexview/hex_view.h"
#include "chipbench/shell/startup/start_up.h"
#include "chipbench/shell/window/chip_selection.h"
#include "chipbench/texts/current_language.h"
#include "common/d2xx/user_folders.h"
#include "tests/shell/recording_port.h"
#include "tests/support/emulated_devices.h"

namespace testsupport {

inline constexpr std::uint16_t kEnglishIdentifier = 0x0409;
// A loopback port nothing listens on: the update check ends at once, silently.
inline const std::string kNoUpdateServer = "http://127.0.0.1:9/update.dat";

// The catalogue place of the chip with this name, or the first whose name starts with this
// word ("24C02", "W25Q64").
inline ChipLocation Locate(std::string_view nameOrFirstWord) {
  for (int family = 1; family < kFamilyCount; ++family) {
    const auto chips = familyChips(family);
    for (std::size_t i = 0; i < chips.size(); ++i) {
      const std::string_view name = chips[i].name;
      if (name == nameOrFirstWord || name.substr(0, name.find(' ')) == nameOrFirstWord) {
        return {family, static_cast<int>(i)};
      }
    }
  }
  throw std::invalid_argument(std::string(nameOrFirstWord) + " is not in the catalogue");
}

struct Shell {
  AppState state;
  RecordingPort ui;
  emu::EmulatedBackend* devices = nullptr;
  std::vector<Message> startUpMessages;  // the port's own list starts empty after start-up

  explicit Shell(const std::string& emulator = "devices=none",
                 std::uint16_t languageIdentifier = kEnglishIdentifier) {
    devices = &installEmulator(emulator);
    start(languageIdentifier);
  }
  // With an environment of the test's own (its folders and chips files, CHIPBENCH_KEEP_READS)
  // instead of the process's.
  Shell(const std::string& emulator, d2xx::Environment environment) {
    state.environment = std::move(environment);
    devices = &installEmulator(emulator);
    start(kEnglishIdentifier);
  }
  // With the device backend the test installed itself.
  struct InstalledBackend {};
  explicit Shell(InstalledBackend, std::uint16_t languageIdentifier = kEnglishIdentifier) {
    start(languageIdentifier);
  }
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;
  ~Shell() {
    ShutDown(state, ui);
    SetCurrentLanguage(Language::English);
    installUserChips({});  // the next test's window starts from the built-in catalogue
  }

  void start(std::uint16_t languageIdentifier) {
    StartUp(state, ui, languageIdentifier);
    ShowStartUpMessages(state, ui);
    ConnectProgrammer(state, ui, kNoUpdateServer);
    startUpMessages = std::move(ui.messages);
    ui.messages.clear();
  }

  // Chooses the chip as a user does: its family, then the chip when it is not the first.
  void choose(std::string_view nameOrFirstWord) {
    const ChipLocation location = Locate(nameOrFirstWord);
    OnFamilySelected(state, ui, location.family);
    if (location.position != 0) OnChipSelected(state, ui, location.position);
  }

  [[nodiscard]] std::uint8_t* image() { return state.session.buffers.buffer.data(); }

  // Runs a command and, for Detect, the workers' hand-overs until it has ended.
  void command(CommandId id) {
    OnCommand(state, ui, id);
    ui.pumpUntil([this] { return !state.detecting; });
  }

  // Fills the chip's part of the image with a pattern that is neither 0x00 nor 0xFF and shows
  // it, as a load does.
  void pattern() {
    for (std::uint32_t a = 0; a < state.session.chip.chipSize; ++a) {
      image()[a] = static_cast<std::uint8_t>(a * 7 + 0x31);
    }
    if (state.session.chip.family != 0) ResetHexView(state, ui);
  }
};

}  // namespace testsupport
