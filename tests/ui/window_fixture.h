// SPDX-License-Identifier: GPL-3.0-or-later
// A started main window on the offscreen screen, with the emulated programmer attached.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

#include <memory>

#include "chipbench/shell/startup/start_up.h"
#include "chipbench/texts/current_language.h"
#include "chipbench/ui/main_window.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/emulated_devices.h"

namespace testsupport {

struct Window {
  AppState state;
  std::unique_ptr<ui::MainWindow> window;

  // With a programmer attached start-up asks nothing, so no message box waits for a click.
  explicit Window(std::uint16_t languageIdentifier = kEnglishIdentifier,
                  const std::string& emulator = "devices=programmer") {
    installEmulator(emulator);
    window = std::make_unique<ui::MainWindow>(state);
    StartUp(state, *window, languageIdentifier);
    ConnectProgrammer(state, *window, kNoUpdateServer);
    window->fitToContents();
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() {
    // A test's edits are nobody's to save: no question waits for a click.
    state.edit.unsavedChanges = false;
    window->close();
    SetCurrentLanguage(Language::English);
  }

  // Chooses a chip through the combo boxes, as a user does.
  void choose(std::string_view firstWord) {
    const ChipLocation location = Locate(firstWord);
    window->combo(ControlId::FamilyCombo)->setCurrentIndex(location.family);
    window->combo(ControlId::ChipCombo)->setCurrentIndex(location.position);
  }
};

}  // namespace testsupport
