// SPDX-License-Identifier: GPL-3.0-or-later
// What the programmer does after an exchange ends early, through the real libftdi backend on the
// simulated bus: it goes on erasing, streaming or waiting for block bytes, silent or not. Every
// command after it gives its own right answer or a failure, never old data as success.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chipbench/link/resync.h"
#include "chipbench/link/transport.h"
#include "emulator/programmer.h"
#include "tests/shell/shell_fixture.h"
#include "tests/usbsim/sim_fixture.h"

namespace chipbench {
namespace {

using testsupport::Shell;
using testsupport::SimulatedUsb;

constexpr std::uint32_t kMegabyteRate = 1'000'000;
const std::string kEraseQuestion = "The content of the memory is deleted.\nDo you continue ?";

emu::Programmer& programmerOn(SimulatedUsb& usb) {
  return dynamic_cast<emu::Programmer&>(*usb.bus.device(0));
}

struct EarlyEndCase {
  const char* what;
  const char* chip;
  const char* settings;
  std::optional<CommandId> first;  // the command that ends early; none: the start-up is the test
  std::vector<std::string> firstMessages;
};

void PrintTo(const EarlyEndCase& c, std::ostream* out) {
  *out << c.what;
}

const EarlyEndCase kCases[] = {
    // The limit of a W25X10's erase is 10 s; 50 ticks 300 ms apart take 15 s.
    {"an erase given up while its ticks go on",
     "W25X10",
     "fill=pattern,tick-ms=300",
     CommandId::Erase,
     {kEraseQuestion, "Incorrect communication (E-402)"}},
    {"an erase whose OK comes 3 s after its last tick",
     "W25X10",
     "fill=pattern,erase-tail-ms=3000",
     CommandId::Erase,
     {kEraseQuestion, "Deletion completed."}},
    {"an upload cut in the middle of a block",
     "W25X10",
     "cut-upload=3",
     CommandId::Program,
     {"Incorrect communication (E-302)"}},
    {"a read a killed process left streaming",
     "W25Q64",
     "fill=pattern,stale=read:3000000",
     std::nullopt,
     {}},
    {"an erase a killed process left running",
     "W25X10",
     "fill=pattern,stale=erase:4000",
     std::nullopt,
     {}},
};

class EarlyEnd : public testing::TestWithParam<EarlyEndCase> {};

TEST_P(EarlyEnd, LeavesEveryLaterCommandItsOwnAnswer) {
  const EarlyEndCase& c = GetParam();
  SimulatedUsb usb;
  usb.bus.plug(
      usbsim::programmerPort(std::string("chip=") + c.chip + "," + c.settings, kMegabyteRate));
  Shell shell(Shell::InstalledBackend{});
  ASSERT_TRUE(shell.startUpMessages.empty()) << shell.startUpMessages[0].text;
  ASSERT_FALSE(shell.state.session.programmer.offline);
  shell.choose(c.chip);
  if (c.first) {
    shell.pattern();
    shell.command(*c.first);
    EXPECT_EQ(shell.ui.messageTexts(), c.firstMessages);
  }

  const SelectedChip chosen = shell.state.session.chip;
  shell.ui.messages.clear();
  shell.command(CommandId::Detect);
  EXPECT_EQ(shell.ui.messageTexts(), std::vector<std::string>{});
  EXPECT_EQ(shell.state.session.chip.position, chosen.position);
  shell.command(CommandId::ProgrammerVersion);
  EXPECT_EQ(shell.ui.messageTexts(),
            std::vector<std::string>{"Flash Programmer: Morva-7259\nFirmware: 1.41"});
  shell.ui.messages.clear();
  shell.command(CommandId::Read);
  EXPECT_EQ(shell.ui.messageTexts(), std::vector<std::string>{"Read the data finished."});
  const std::vector<std::uint8_t>& memory = programmerOn(usb).memory();
  EXPECT_TRUE(std::equal(memory.begin(), memory.end(), shell.image()));
  EXPECT_TRUE(lineSettled(shell.state.session.programmer.deviceHandle));
}

INSTANTIATE_TEST_SUITE_P(Cases, EarlyEnd, testing::ValuesIn(kCases));

// The rest of a cut upload is paid with 0xFF bytes, which program nothing into a flash: no
// later request is taken as block data and written into the chip.
TEST(EarlyEnd, ACutUploadLeavesTheChipAsProgrammedUpToTheCut) {
  SimulatedUsb usb;
  usb.bus.plug(usbsim::programmerPort("chip=W25X10,fill=zero,cut-upload=3", kMegabyteRate));
  Shell shell(Shell::InstalledBackend{});
  shell.choose("W25X10");
  shell.pattern();
  shell.command(CommandId::Program);
  shell.command(CommandId::Detect);
  const std::vector<std::uint8_t>& memory = programmerOn(usb).memory();
  // Blocks of 512 bytes: the first two whole, the third cut after its first packets.
  ASSERT_TRUE(std::equal(memory.begin(), memory.begin() + 1024, shell.image()));
  EXPECT_TRUE(
      std::all_of(memory.begin() + 1536, memory.end(), [](std::uint8_t b) { return b == 0xFF; }));
}

// A programmer still counting block bytes for a process that died answers nothing until it is
// powered again: the program says so instead of trusting silence.
TEST(EarlyEnd, AProgrammerWaitingForADeadProcesssBlockAsksToBeReplugged) {
  SimulatedUsb usb;
  usb.bus.plug(usbsim::programmerPort("chip=W25X10,stale=upload:1000", kMegabyteRate));
  Shell shell(Shell::InstalledBackend{});
  EXPECT_TRUE(shell.state.session.programmer.offline);
  ASSERT_EQ(shell.startUpMessages.size(), 1U);
  EXPECT_NE(shell.startUpMessages[0].text.find("unplug it and plug it in again"),
            std::string::npos);
}

// After a Read the host gave up, the next command finds the line in the progress dialog.
TEST(EarlyEnd, TheNextCommandWaitsForTheProgrammerInTheProgressDialog) {
  SimulatedUsb usb;
  usbsim::PortSpec spec = usbsim::programmerPort("chip=W25Q64,fill=pattern", kMegabyteRate);
  usb.bus.plug(std::move(spec));
  Shell shell(Shell::InstalledBackend{});
  shell.choose("W25Q64");
  const d2xx::Handle handle = shell.state.session.programmer.deviceHandle;
  ASSERT_TRUE(sendRequest(handle, 0x05, 'A', std::vector<std::uint8_t>{0, 0x80, 0, 0}));
  // A read of 1 MiB given a few milliseconds ends early, as at a time-out.
  std::vector<std::uint8_t> part(1024 * 1024);
  std::uint32_t got = 0;
  ASSERT_EQ(d2xx::setTimeouts(handle, 1, 0), d2xx::kOk);
  ASSERT_EQ(linkRead(handle, part.data(), static_cast<std::uint32_t>(part.size()), got), d2xx::kOk);
  ASSERT_LT(got, part.size());
  ASSERT_EQ(d2xx::setTimeouts(handle, 2000, 0), d2xx::kOk);
  shell.ui.progressLabels.clear();
  shell.command(CommandId::Verify);
  ASSERT_FALSE(shell.ui.progressLabels.empty());
  EXPECT_EQ(shell.ui.progressLabels.front(), "Waiting for the programmer...");
}

}  // namespace
}  // namespace chipbench
