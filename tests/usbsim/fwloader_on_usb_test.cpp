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

// The boot loader comes back from each port cycle as a new device, and somebody's serial
// adapter sits on the bus too.
TEST(FwloaderOverUsb, WritesTheImageAndHandsTheAdapterBack) {
  SimulatedUsb usb;
  usb.bus.plug(usbsim::serialAdapterPort());
  usbsim::PortSpec loader = usbsim::bootLoaderPort("", 1'000'000);
  loader.reenumeratesOnReset = true;
  usb.bus.plug(std::move(loader));
  const auto test = fwtest::makeImage(kSmallImage, kSmallImageByte);
  std::ostringstream out;
  std::istringstream in;
  fwloader::Console console{out, in, false};

  EXPECT_EQ(fwloader::RunLoader(test->image, console, std::chrono::milliseconds{0}), 0)
      << out.str();
  EXPECT_NE(out.str().find("Weryfikacja    - OK"), std::string::npos) << out.str();
  EXPECT_TRUE(bootLoaderOn(usb, 1).hasLeft());
  EXPECT_EQ(bootLoaderOn(usb, 1).packetsAccepted(), 2U);
  EXPECT_TRUE(usb.bus.state(0).serialDriverBound);
  EXPECT_TRUE(usb.bus.state(1).serialDriverBound);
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
