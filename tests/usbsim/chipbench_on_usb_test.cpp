// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's commands through the real libftdi backend, on a simulated bridge with
// the emulated programmer behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "chipbench/link/discovery.h"
#include "chipbench/link/transport.h"
#include "emulator/config.h"
#include "emulator/programmer.h"
#include "tests/shell/shell_fixture.h"
#include "tests/usbsim/sim_fixture.h"

namespace chipbench {
namespace {

using testsupport::Shell;
using testsupport::SimulatedUsb;

constexpr std::uint32_t kMegabyteRate = 1'000'000;

emu::Programmer& programmerOn(SimulatedUsb& usb, std::size_t port) {
  return dynamic_cast<emu::Programmer&>(*usb.bus.device(port));
}

bool holdsPattern(const std::uint8_t* image, std::uint32_t size) {
  for (std::uint32_t a = 0; a < size; ++a) {
    if (image[a] != emu::fillByte(emu::Fill::Pattern, a)) return false;
  }
  return true;
}

struct ReadCase {
  const char* what;
  const char* settings;
  const char* chip;
  std::uint32_t fifoRate;
};

// A 24C512 at 400 kHz I2C streams about 44 KB/s, at 100 kHz about 11 KB/s: slower than a
// packet per latency tick, faster than a USB transfer fills in a few milliseconds.
const ReadCase kReads[] = {
    {"24C512 at 400 kHz", "chip=24C512,supply=5,fill=pattern", "24C512", 44'000},
    {"24C512 at 100 kHz", "chip=24C512,supply=5,fill=pattern", "24C512", 11'000},
    {"W25Q128, 16 MiB at 1 MB/s", "chip=W25Q128,fill=pattern", "W25Q128", kMegabyteRate},
};

class ReadOverUsb : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadOverUsb, BringsEveryByte) {
  const ReadCase& c = GetParam();
  SimulatedUsb usb;
  usb.bus.plug(usbsim::programmerPort(c.settings, c.fifoRate));
  Shell shell(Shell::InstalledBackend{});
  ASSERT_FALSE(shell.state.session.programmer.offline);
  shell.choose(c.chip);
  shell.command(CommandId::Read);
  EXPECT_EQ(shell.ui.messageTexts(), std::vector<std::string>{"Read the data finished."});
  EXPECT_TRUE(holdsPattern(shell.image(), shell.state.session.chip.chipSize));
}

INSTANTIATE_TEST_SUITE_P(Speeds, ReadOverUsb, testing::ValuesIn(kReads));

TEST(ChipbenchOverUsb, ProgramsAndVerifies16MiB) {
  SimulatedUsb usb;
  usb.bus.plug(usbsim::programmerPort("chip=W25Q128", kMegabyteRate));
  Shell shell(Shell::InstalledBackend{});
  shell.choose("W25Q128");
  shell.pattern();
  shell.command(CommandId::Program);
  EXPECT_EQ(shell.ui.messageTexts(), std::vector<std::string>{"Data loading completed."});
  const std::vector<std::uint8_t>& memory = programmerOn(usb, 0).memory();
  EXPECT_TRUE(std::equal(memory.begin(), memory.end(), shell.image()));
}

TEST(ChipbenchOverUsb, ErasesAFlashThatTicksForSeconds) {
  SimulatedUsb usb;
  usb.bus.plug(usbsim::programmerPort("chip=W25Q64,fill=pattern", kMegabyteRate));
  Shell shell(Shell::InstalledBackend{});
  shell.choose("W25Q64");
  const usbsim::Time before = usb.bus.now();
  shell.command(CommandId::Erase);
  EXPECT_EQ(shell.ui.messageTexts(),
            (std::vector<std::string>{"The content of the memory is deleted.\nDo you continue ?",
                                      "Deletion completed."}));
  EXPECT_GT(usb.bus.now() - before, std::chrono::seconds(10));  // 800 ticks of 20 ms
  const std::vector<std::uint8_t>& memory = programmerOn(usb, 0).memory();
  EXPECT_TRUE(std::all_of(memory.begin(), memory.end(), [](std::uint8_t b) { return b == 0xFF; }));
}

TEST(ChipbenchOverUsb, AProgrammerPulledOutDuringAReadShowsTheCode) {
  SimulatedUsb usb;
  usbsim::PortSpec spec = usbsim::programmerPort("chip=W25Q64,fill=pattern", kMegabyteRate);
  spec.unplugAfter = 3'000'000;
  usb.bus.plug(std::move(spec));
  Shell shell(Shell::InstalledBackend{});
  shell.choose("W25Q64");
  shell.command(CommandId::Read);
  ASSERT_EQ(shell.ui.messages.size(), 1U);
  EXPECT_EQ(shell.ui.messages[0].text, "Incorrect communication (E-201)");
  EXPECT_FALSE(shell.ui.progressOpen);
  // The programmer streams on, but the host's side is gone: the first command after it fails to
  // find the line again and asks for the programmer to be replugged; the programmer, gone from
  // the bus, is then let go, and every later command says it does not respond.
  const std::string replug =
      "The programmer does not answer as it should: it may still be busy with a command that was "
      "cut short.\nUnplug the programmer, plug it in again and repeat the command.";
  for (const CommandId next : {CommandId::Detect, CommandId::ProgrammerVersion, CommandId::Read}) {
    shell.ui.messages.clear();
    shell.command(next);
    ASSERT_EQ(shell.ui.messageTexts().size(), 1U) << static_cast<int>(next);
    const std::string said = shell.ui.messageTexts()[0];
    EXPECT_TRUE(said == replug || said == "Programmer does not respond.") << said;
  }
}

// The host gives up a read after a few kilobytes, as at a time-out; the programmer streams on
// into the bridge. Detect, the programmer's version and a new read each get their own answer.
TEST(ChipbenchOverUsb, AReadTheHostGaveUpLeavesNoOldDataForTheNextCommands) {
  SimulatedUsb usb;
  usb.bus.plug(usbsim::programmerPort("chip=W25Q64,fill=pattern", kMegabyteRate));
  Shell shell(Shell::InstalledBackend{});
  shell.choose("W25Q64");
  const d2xx::Handle handle = shell.state.session.programmer.deviceHandle;
  const std::uint32_t pages = shell.state.session.chip.chipSize / 256;
  ASSERT_TRUE(sendRequest(handle, 0x05, 'A',
                          std::vector<std::uint8_t>{static_cast<std::uint8_t>(pages),
                                                    static_cast<std::uint8_t>(pages >> 8), 0, 0}));
  std::vector<std::uint8_t> part(65536);
  std::uint32_t got = 0;
  ASSERT_EQ(d2xx::setTimeouts(handle, 5, 0), d2xx::kOk);
  ASSERT_EQ(linkRead(handle, part.data(), 65536, got), d2xx::kOk);
  ASSERT_GT(got, 0U);
  ASSERT_LT(got, 65536U);
  ASSERT_EQ(d2xx::setTimeouts(handle, kLinkReadTimeoutMs, 0), d2xx::kOk);
  const SelectedChip chosen = shell.state.session.chip;
  shell.state.session.chip = SelectedChip{};
  shell.command(CommandId::Detect);
  EXPECT_TRUE(shell.ui.messageTexts().empty());
  EXPECT_EQ(shell.state.session.chip.family, chosen.family);
  EXPECT_EQ(shell.state.session.chip.position, chosen.position);
  shell.command(CommandId::ProgrammerVersion);
  EXPECT_EQ(shell.ui.messageTexts(),
            std::vector<std::string>{"Flash Programmer: Morva-7259\nFirmware: 1.41"});
  shell.ui.messages.clear();
  shell.command(CommandId::Read);
  EXPECT_EQ(shell.ui.messageTexts(), std::vector<std::string>{"Read the data finished."});
  EXPECT_TRUE(holdsPattern(shell.image(), shell.state.session.chip.chipSize));
}

TEST(ChipbenchOverUsb, AnUnrelatedAdapterOnTheBusIsLeftAsItWas) {
  SimulatedUsb usb;
  usb.bus.plug(usbsim::serialAdapterPort());
  usb.bus.plug(usbsim::programmerPort("chip=24C02,supply=5,fill=pattern", kMegabyteRate));
  {
    Shell shell(Shell::InstalledBackend{});
    EXPECT_TRUE(shell.startUpMessages.empty());
    EXPECT_FALSE(shell.state.session.programmer.offline);
    shell.choose("24C02");
    shell.command(CommandId::Read);
    EXPECT_TRUE(holdsPattern(shell.image(), shell.state.session.chip.chipSize));
    EXPECT_TRUE(usb.bus.state(0).serialDriverBound);
  }
  EXPECT_TRUE(usb.bus.state(1).serialDriverBound);
}

TEST(ChipbenchOverUsb, AProgrammerTheUserMayNotOpenSaysHowToGetAccess) {
  SimulatedUsb usb;
  usbsim::PortSpec spec = usbsim::programmerPort("chip=W25Q64", kMegabyteRate);
  spec.accessDenied = true;
  usb.bus.plug(std::move(spec));
  Shell shell(Shell::InstalledBackend{});
  EXPECT_TRUE(shell.state.session.programmer.offline);
  ASSERT_EQ(shell.startUpMessages.size(), 1U);
  EXPECT_NE(shell.startUpMessages[0].text.find("sudo bash scripts/setup --udev"),
            std::string::npos);
}

}  // namespace
}  // namespace chipbench
