// SPDX-License-Identifier: GPL-3.0-or-later
// Devices that are somebody else's: a serial adapter whose tty a terminal program holds, and
// adapters that are not the one CHIPBENCH_USB_SERIAL names. They are listed and described,
// never claimed or sent anything.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "chipbench/link/discovery.h"
#include "tests/usbsim/sim_fixture.h"

namespace {

using testsupport::SimulatedUsb;
using usbsim::PortSpec;

constexpr std::uint32_t kFifoRate = 1'000'000;

// Starts from the built-in USB ids, so the simulated devices still match by id and the serial
// alone decides which of them may be opened.
d2xx::UsbSettings serialFilter(std::string serial) {
  d2xx::UsbSettings settings;
  settings.ids = d2xx::builtInUsbIds();
  settings.serial = std::move(serial);
  return settings;
}

// Each row pairs a situation with two results that must agree: the status open() gives and the
// reason describe() gives beforehand. A row that expects kOk expects no reason.
struct LeftAloneCase {
  const char* what;
  bool ttyOpenElsewhere;
  const char* serialAsked;  // CHIPBENCH_USB_SERIAL; "" for none
  d2xx::Status open;
  const char* skipped;  // a part of the reason describe() gives; "" for none
};

// The simulated programmer has the serial A5XK3RJT, so a filter of FT9ZZZZZ shuts it out and a
// filter of A5XK3RJT lets it in. Both refusals share the status kDeviceNotOpened; the reason text
// is what tells them apart.
const LeftAloneCase kCases[] = {
    {"an idle adapter", false, "", d2xx::kOk, ""},
    {"its tty open in a terminal program", true, "", d2xx::kDeviceNotOpened,
     "/dev/ttyUSB0 is open"},
    {"another serial asked for", false, "FT9ZZZZZ", d2xx::kDeviceNotOpened, "FT9ZZZZZ"},
    {"its own serial asked for", false, "A5XK3RJT", d2xx::kOk, ""},
};

class LeftAlone : public testing::TestWithParam<LeftAloneCase> {};

TEST_P(LeftAlone, ADeviceThatIsNotOursKeepsItsDriverAndGetsNothing) {
  const LeftAloneCase& c = GetParam();
  SimulatedUsb usb(serialFilter(c.serialAsked));
  usb.bus.plug(usbsim::programmerPort("chip=W25Q64", kFifoRate));
  // The path must be the one the plugged device gets, 1-1 for the first, or describe() would have
  // no tty to report for it.
  usb.kernel.serialPort("1-1", "ttyUSB0");
  if (c.ttyOpenElsewhere) usb.kernel.openedBy("ttyUSB0", 4242);

  std::uint32_t count = 0;
  ASSERT_EQ(d2xx::createDeviceList(count), d2xx::kOk);
  ASSERT_EQ(count, 1U);
  d2xx::DeviceInfo info;
  ASSERT_EQ(d2xx::describe(0, info), d2xx::kOk);
  EXPECT_EQ(info.path, "1-1");
  EXPECT_EQ(info.id, (d2xx::UsbId{0x0403, 0x6001}));
  EXPECT_EQ(info.manufacturer, "FTDI");
  EXPECT_EQ(info.product, "FT245R USB FIFO");
  EXPECT_EQ(info.serial, "A5XK3RJT");
  EXPECT_EQ(info.driver, "ftdi_sio");
  EXPECT_EQ(info.tty, "/dev/ttyUSB0");
  EXPECT_EQ(info.ttyInUse, c.ttyOpenElsewhere);
  // find() gives 0, not npos, for an empty needle, so this passes by itself in rows without a
  // reason; the next check catches a reason given where none is expected.
  EXPECT_NE(info.skipped.find(c.skipped), std::string::npos) << c.what << ": " << info.skipped;
  EXPECT_EQ(info.skipped.empty(), std::string(c.skipped).empty()) << c.what;

  d2xx::Handle handle = d2xx::kNoHandle;
  EXPECT_EQ(d2xx::open(0, handle), c.open) << c.what;
  // A copy taken before close(), so the branches below see the port as the open left it; the last
  // check asks the bus afresh.
  const usbsim::PortState state = usb.bus.state(0);
  if (c.open == d2xx::kOk) {
    EXPECT_FALSE(state.serialDriverBound) << c.what;
    EXPECT_EQ(d2xx::close(handle), d2xx::kOk);
  } else {
    EXPECT_EQ(handle, d2xx::kNoHandle);
    // Still the terminal's: its driver bound, its settings as they were.
    EXPECT_TRUE(state.serialDriverBound) << c.what;
    // An open that went ahead would have lowered the latency, so the power-up value shows that
    // nothing was set.
    EXPECT_EQ(state.latencyMs, usbsim::kPowerUpLatencyMs) << c.what;
    EXPECT_EQ(state.resets, 0U) << c.what;
  }
  EXPECT_TRUE(usb.bus.state(0).serialDriverBound) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Devices, LeftAlone, testing::ValuesIn(kCases));

// A console cable in use on the neighbouring port is passed over; the programmer is found.
TEST(LeftAloneByDiscovery, AnAdapterInUseIsNeverOpened) {
  SimulatedUsb usb;
  usb.bus.plug(usbsim::serialAdapterPort());
  usb.bus.plug(usbsim::programmerPort("chip=W25Q64", kFifoRate));
  usb.kernel.serialPort("1-1", "ttyUSB0");
  usb.kernel.openedBy("ttyUSB0", 4242);
  chipbench::ProgrammerState state;
  chipbench::discoverProgrammer(state, [](auto, auto&) { ADD_FAILURE() << "a message"; });
  ASSERT_NE(state.deviceHandle, d2xx::kNoHandle);
  // An adapter whose tty nobody holds would be opened and asked who it is; here the open tty alone
  // must keep discovery from trying.
  EXPECT_EQ(usb.bus.state(0).opens, 0U);
  EXPECT_TRUE(usb.bus.state(0).serialDriverBound);
  EXPECT_EQ(d2xx::close(state.deviceHandle), d2xx::kOk);
}

// With several programmers, the serial filter picks one.
TEST(LeftAloneByDiscovery, TheSerialFilterPicksOneOfSeveral) {
  // The two programmers differ in nothing but serial and place, so ending at 1-2 rather than 1-1
  // shows the filter at work.
  SimulatedUsb usb(serialFilter("MORVA002"));
  PortSpec first = usbsim::programmerPort("chip=W25Q64", kFifoRate);
  first.serial = "MORVA001";
  PortSpec second = usbsim::programmerPort("chip=W25Q64", kFifoRate);
  second.serial = "MORVA002";
  usb.bus.plug(std::move(first));
  usb.bus.plug(std::move(second));
  chipbench::ProgrammerState state;
  chipbench::discoverProgrammer(state, [](auto, auto&) { ADD_FAILURE() << "a message"; });
  ASSERT_NE(state.deviceHandle, d2xx::kNoHandle);
  std::string path;
  EXPECT_EQ(d2xx::location(state.deviceHandle, path), d2xx::kOk);
  EXPECT_EQ(path, "1-2");
  EXPECT_TRUE(usb.bus.state(0).serialDriverBound);
  EXPECT_EQ(d2xx::close(state.deviceHandle), d2xx::kOk);
}

TEST(BadSetting, NothingIsListedAndDiscoveryNamesTheSetting) {
  d2xx::UsbSettings settings;
  settings.error = "CHIPBENCH_USB_IDS: \"0403\" is not a list of VID:PID pairs";
  SimulatedUsb usb(settings);
  usb.bus.plug(usbsim::programmerPort("chip=W25Q64", kFifoRate));
  // Starts at a value other than zero, so the check below proves that a failed listing clears the
  // count.
  std::uint32_t count = 7;
  EXPECT_EQ(d2xx::createDeviceList(count), d2xx::kBadSetting);
  EXPECT_EQ(count, 0U);
  d2xx::Handle handle = d2xx::kNoHandle;
  EXPECT_EQ(d2xx::open(0, handle), d2xx::kBadSetting);
  EXPECT_EQ(d2xx::openLocation("1-1", handle), d2xx::kBadSetting);
  chipbench::ProgrammerState state;
  // Counted because the check inside the callback would never run, and so never fail, if discovery
  // stayed silent.
  int messages = 0;
  chipbench::discoverProgrammer(state, [&messages](chipbench::DiscoveryMessage message, auto&) {
    EXPECT_EQ(message, chipbench::DiscoveryMessage::BadSetting);
    ++messages;
  });
  EXPECT_EQ(messages, 1);
  EXPECT_TRUE(state.offline);
  EXPECT_EQ(usb.bus.state(0).opens, 0U);
}

}  // namespace
