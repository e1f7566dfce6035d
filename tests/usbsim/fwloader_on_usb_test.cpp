// SPDX-License-Identifier: GPL-3.0-or-later
// fwloader through the real libftdi backend, on a simulated bus.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

#include "emulator/bootloader.h"
#include "fwloader/console.h"
#include "fwloader/loader_run.h"
#include "tests/fwloader/test_support.h"
#include "tests/usbsim/sim_fixture.h"

namespace {

using testsupport::SimulatedUsb;

constexpr char kSmallImage[] =
    ":10007800C0C1C2C3C4C5C6C7C8C9CACBCCCDCECF00\n"
    ":00000001FF\n";
// The emulated boot loader's verification byte for a flash holding kSmallImage.
constexpr std::uint8_t kSmallImageByte = 0x88;

emu::Bootloader& bootLoaderOn(SimulatedUsb& usb, std::size_t port) {
  return dynamic_cast<emu::Bootloader&>(*usb.bus.device(port));
}

// How the boot loader comes back from each port cycle, and who sits next to it.
struct ReturnCase {
  const char* what;
  bool reenumerates;
  std::uint32_t reattachDelayMs;
  std::uint32_t deadForMs;
  bool adapterInUse;         // the neighbour's tty is open in a terminal program
  bool adapterPluggedLater;  // libusb lists the neighbour first, until the loader comes back
};

const ReturnCase kReturns[] = {
    {"kept by Linux", false, 0, 0, false, false},
    {"a new device at once", true, 0, 0, false, false},
    {"a new device at once, listed ahead of a neighbour plugged later", true, 0, 0, false, true},
    {"a new device after 300 ms, the old one lingering", true, 300, 300, false, false},
    {"a new device after 3000 ms", true, 3000, 100, false, true},
    {"a new device after 300 ms, next to an adapter in use", true, 300, 300, true, false},
};

class FwloaderReturns : public testing::TestWithParam<ReturnCase> {};

// The boot loader is found again at its place; somebody's serial adapter on the next port is
// given its driver back, or never touched when its tty is in use.
TEST_P(FwloaderReturns, WritesTheImageAndHandsTheAdapterBack) {
  const ReturnCase& c = GetParam();
  SimulatedUsb usb;
  usbsim::PortSpec adapter = usbsim::serialAdapterPort();
  adapter.portPath = {1};
  usb.kernel.serialPort("1-1", "ttyUSB0");
  if (c.adapterInUse) usb.kernel.openedBy("ttyUSB0", 4242);
  usbsim::PortSpec loader = usbsim::bootLoaderPort("", 1'000'000);
  loader.portPath = {2};
  loader.reenumeratesOnReset = c.reenumerates;
  loader.reattachDelayMs = c.reattachDelayMs;
  loader.deadForMs = c.deadForMs;
  const std::size_t adapterPort = c.adapterPluggedLater ? 1 : 0;
  const std::size_t loaderPort = 1 - adapterPort;
  if (!c.adapterPluggedLater) usb.bus.plug(std::move(adapter));
  usb.bus.plug(std::move(loader));
  if (c.adapterPluggedLater) usb.bus.plug(std::move(adapter));
  const auto test = fwtest::makeImage(kSmallImage, kSmallImageByte);
  std::ostringstream out;
  std::istringstream in;
  fwloader::Console console{out, in, false};

  EXPECT_EQ(fwloader::RunLoader(test->image, console, std::chrono::milliseconds{0}), 0)
      << c.what << "\n"
      << out.str();
  EXPECT_NE(out.str().find("Weryfikacja    - OK"), std::string::npos) << c.what;
  EXPECT_TRUE(bootLoaderOn(usb, loaderPort).hasLeft()) << c.what;
  EXPECT_EQ(bootLoaderOn(usb, loaderPort).packetsAccepted(), 2U) << c.what;
  EXPECT_TRUE(usb.bus.state(adapterPort).serialDriverBound) << c.what;
  EXPECT_TRUE(usb.bus.state(loaderPort).serialDriverBound) << c.what;
  if (c.adapterInUse) {
    EXPECT_EQ(usb.bus.state(adapterPort).opens, 0U) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(PortCycles, FwloaderReturns, testing::ValuesIn(kReturns));

TEST(FwloaderOverUsb, AMalformedDeviceSettingIsNamed) {
  d2xx::UsbSettings settings;
  settings.error = "CHIPBENCH_USB_IDS: \"0403\" is not a list of VID:PID pairs";
  SimulatedUsb usb(settings);
  usb.bus.plug(usbsim::bootLoaderPort("", 1'000'000));
  const auto test = fwtest::makeImage(kSmallImage, kSmallImageByte);
  std::ostringstream out;
  std::istringstream in;
  fwloader::Console console{out, in, false};

  EXPECT_NE(fwloader::RunLoader(test->image, console, std::chrono::milliseconds{0}), 0);
  EXPECT_NE(out.str().find("Błąd portu USB"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("Ustawienie urządzeń USB"), std::string::npos) << out.str();
  EXPECT_EQ(usb.bus.state(0).opens, 0U);
}

TEST(FwloaderOverUsb, ABootLoaderTheUserMayNotOpenSaysHowToGetAccess) {
  SimulatedUsb usb;
  usbsim::PortSpec loader = usbsim::bootLoaderPort("", 1'000'000);
  loader.accessDenied = true;
  usb.bus.plug(std::move(loader));
  const auto test = fwtest::makeImage(kSmallImage, kSmallImageByte);
  std::ostringstream out;
  std::istringstream in;
  fwloader::Console console{out, in, false};

  EXPECT_NE(fwloader::RunLoader(test->image, console, std::chrono::milliseconds{0}), 0);
  EXPECT_NE(out.str().find("sudo bash scripts/setup --udev"), std::string::npos) << out.str();
}

}  // namespace
