// SPDX-License-Identifier: GPL-3.0-or-later
// The window's programmer search runs on a worker; this thread stands for the user-interface
// thread and runs the search's hand-overs only when it pumps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "chipbench/shell/startup/programmer_search.h"
#include "tests/shell/shell_fixture.h"
#include "tests/update/loopback_http_server.h"

namespace chipbench {
namespace {

using testsupport::kEnglishIdentifier;
using testsupport::kNoUpdateServer;
using testsupport::Locate;

const std::string kTitle = "Morva-7259 Flash Programmer";
const std::string kDemoTitle = kTitle + "   -   DEMO";

constexpr CommandId kDeviceCommands[] = {CommandId::Detect, CommandId::ProgrammerVersion,
                                         CommandId::Read,   CommandId::Program,
                                         CommandId::Verify, CommandId::Blank,
                                         CommandId::Erase};

// The window's menu: Find programmer goes to the search, every other command to OnCommand.
void OnCommandOrFind(AppState& state, UiPort& ui, CommandId command) {
  if (command == CommandId::FindProgrammer) return FindProgrammer(state, ui);
  OnCommand(state, ui, command);
}

// A window started as the program starts it.
struct StartingWindow {
  AppState state;
  testsupport::RecordingPort ui;
  emu::EmulatedBackend& devices;

  StartingWindow(const std::string& emulator, const std::string& updateUrl)
      : devices(testsupport::installEmulator(emulator)) {
    StartUp(state, ui, kEnglishIdentifier);
    StartProgrammerSearch(state, ui, updateUrl);
  }
  StartingWindow(const StartingWindow&) = delete;
  StartingWindow& operator=(const StartingWindow&) = delete;
  ~StartingWindow() { ShutDown(state, ui); }

  void expectDeviceCommands(bool enabled) const {
    for (CommandId command : kDeviceCommands) {
      EXPECT_EQ(ui.enabled(command), enabled) << static_cast<int>(command);
    }
  }
};

TEST(ProgrammerSearch, TheWindowWorksWhileItRunsAndItEndsAsConnectProgrammerDoes) {
  ::setenv("no_proxy", "*", 1);  // the loopback server is reached directly
  const struct {
    const char* emulator;
    const char* message;  // none: online, and the update check's message follows
  } cases[] = {
      {"devices=none", "No programmer - DEMO mode"},
      // Each query waits out its read time-out in wall time, on the worker.
      {"devices=programmer,fault=silent,latency=1",
       "Programmer does not respond - DEMO mode\n\nIf the programmer was busy when a program "
       "ended, "
       "unplug it and plug it in again."},
      {"devices=other+programmer", nullptr},
      {"devices=programmer", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.emulator);
    chipbench::testing::LoopbackHttpServer server({200, "7259231419", {}});
    StartingWindow window(c.emulator, server.Url());
    AppState& state = window.state;
    testsupport::RecordingPort& ui = window.ui;

    // Returned before anything of the outcome could be shown, which needs this thread.
    EXPECT_TRUE(state.searching);
    EXPECT_EQ(ui.title, kTitle);
    EXPECT_TRUE(ui.messages.empty());
    window.expectDeviceCommands(false);
    OnFamilySelected(state, ui, Locate("24C02").family);
    ScrollHexView(state, ui, ScrollRequest::LineDown);
    EXPECT_TRUE(ui.enabled(CommandId::Fill));
    EXPECT_FALSE(ui.rows.empty());
    window.expectDeviceCommands(false);

    ASSERT_TRUE(ui.pumpUntil([&] { return !state.searching; }));
    const bool offline = c.message != nullptr;
    EXPECT_EQ(state.session.programmer.offline, offline);
    EXPECT_EQ(ui.title, offline ? kDemoTitle : kTitle);
    window.expectDeviceCommands(!offline);
    EXPECT_TRUE(ui.enabled(CommandId::Fill));
    EXPECT_TRUE(ui.enabled(ControlId::ChipCombo));
    if (offline) {
      EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{c.message});
      ShutDown(state, ui);
      EXPECT_TRUE(server.Requests().empty());
      continue;
    }
    EXPECT_TRUE(ui.pumpUntil([&] { return !ui.messages.empty(); }));
    ShutDown(state, ui);
    EXPECT_EQ(server.Requests().size(), 1U);
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].box, BoxKind::Information);
  }
}

// Closed before the search has handed its outcome over: shut-down waits for the worker, and
// whatever it opened is closed.
TEST(ProgrammerSearch, AWindowClosedMeanwhileShutsDownCleanly) {
  const char* const cases[] = {
      "devices=none",                               // the worker waits to show its message
      "devices=programmer",                         // it found the programmer
      "devices=programmer,firmware=139",            // it keeps a programmer it cannot drive
      "devices=programmer,fault=silent,latency=1",  // it waits for a silent device
      "devices=other+programmer",
  };
  for (const char* emulator : cases) {
    SCOPED_TRACE(emulator);
    StartingWindow window(emulator, kNoUpdateServer);
    ShutDown(window.state, window.ui);
    EXPECT_TRUE(window.ui.messages.empty());
    EXPECT_EQ(window.ui.title, kTitle);
    EXPECT_EQ(window.state.session.programmer.deviceHandle, d2xx::kNoHandle);
    for (std::size_t device = 0; device < window.devices.deviceCount(); ++device) {
      EXPECT_FALSE(window.devices.isOpen(device)) << device;
      EXPECT_EQ(window.devices.calls(device).opens, window.devices.calls(device).closes);
    }
  }
}

// A programmer plugged in after start-up, or pulled out and plugged in again: the window lets go
// of the dead handle, and Chip > Find programmer finds the programmer as start-up does, with
// the update check only the first time.
TEST(FindProgrammer, FollowsTheProgrammerOutAndBackIn) {
  ::setenv("no_proxy", "*", 1);
  chipbench::testing::LoopbackHttpServer server({200, "7259231419", {}}, 2);
  emu::EmulatedBackend& devices = testsupport::installEmulator("devices=programmer");
  AppState state;
  testsupport::RecordingPort ui;
  const auto search = [&](auto start) {
    ui.messages.clear();
    start();
    EXPECT_FALSE(ui.enabled(CommandId::FindProgrammer));
    EXPECT_TRUE(ui.pumpUntil([&] { return !state.searching; }));
    EXPECT_TRUE(ui.enabled(CommandId::FindProgrammer));
  };
  const auto expectOnline = [&](bool online) {
    EXPECT_EQ(state.session.programmer.offline, !online);
    EXPECT_EQ(ui.title, online ? kTitle : kDemoTitle);
    EXPECT_EQ(ui.enabled(CommandId::Detect), online);
    EXPECT_EQ(ui.enabled(CommandId::ProgrammerVersion), online);
    EXPECT_EQ(devices.isOpen(0), online);
  };

  // Not plugged in at start-up.
  devices.setPlugged(0, false);
  StartUp(state, ui, kEnglishIdentifier);
  search([&] { StartProgrammerSearch(state, ui, server.Url()); });
  expectOnline(false);
  EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"No programmer - DEMO mode"});

  devices.setPlugged(0, true);
  search([&] { OnCommandOrFind(state, ui, CommandId::FindProgrammer); });
  expectOnline(true);
  EXPECT_TRUE(ui.pumpUntil([&] { return server.Requests().size() == 1U; }));

  // Pulled out: the next device command fails and the handle is closed, not kept.
  devices.setPlugged(0, false);
  ui.messages.clear();
  OnCommandOrFind(state, ui, CommandId::ProgrammerVersion);
  EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"Programmer does not respond."});
  EXPECT_EQ(state.session.programmer.deviceHandle, d2xx::kNoHandle);
  expectOnline(false);

  devices.setPlugged(0, true);
  search([&] { OnCommandOrFind(state, ui, CommandId::FindProgrammer); });
  expectOnline(true);
  EXPECT_TRUE(ui.messages.empty());
  ShutDown(state, ui);
  EXPECT_EQ(server.Requests().size(), 1U);
  EXPECT_FALSE(devices.isOpen(0));
}

}  // namespace
}  // namespace chipbench
