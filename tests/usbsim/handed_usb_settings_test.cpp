// SPDX-License-Identifier: GPL-3.0-or-later
// The USB settings each program's main hands to the device calls.
#include "common/d2xx/usb_settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/usbsim/sim_fixture.h"

namespace {

// Checks that a backend built without settings of its own follows whatever setUsbSettings was last
// given. Each case hands over one set of settings, builds a fresh simulated bus with one
// programmer on it, and compares the listing status, the device count and the status of opening
// device 0. The handed settings outlive a fixture, so the test saves them first and puts them back
// last.
constexpr std::uint32_t kFifoRate = 1'000'000;

// The programs' backend is made without settings of its own, so these are all it goes by.
TEST(UsbSettings, TheBackendGoesByTheSettingsHandedOver) {
  const d2xx::UsbSettings before = d2xx::handedUsbSettings();
  const struct {
    const char* what;
    d2xx::UsbSettings handed;
    d2xx::Status listing;
    std::uint32_t count;
    d2xx::Status open;
  } cases[] = {
      {"the build's list", before, d2xx::kOk, 1, d2xx::kOk},
      {"a list without the programmer's ID",
       {{{0x1209, 0x7259}}, "", "CHIPBENCH_USB_IDS", ""},
       d2xx::kOk,
       0,
       d2xx::kDeviceNotFound},
      {"another serial asked for",
       {d2xx::builtInUsbIds(), "FT9ZZZZZ", "build", ""},
       d2xx::kOk,
       1,
       d2xx::kDeviceNotOpened},
      {"a malformed setting",
       {{}, "", "CHIPBENCH_USB_IDS", "CHIPBENCH_USB_IDS: \"0403\" is not a list of VID:PID pairs"},
       d2xx::kBadSetting,
       0,
       d2xx::kBadSetting},
  };
  for (const auto& c : cases) {
    d2xx::setUsbSettings(c.handed);
    testsupport::SimulatedUsb usb(testsupport::HandedSettings{});
    usb.bus.plug(usbsim::programmerPort("chip=W25Q64", kFifoRate));
    // No case expects 7, so a count of 0 or 1 must have been written by the call, even when it
    // returns kBadSetting.
    std::uint32_t count = 7;
    EXPECT_EQ(d2xx::createDeviceList(count), c.listing) << c.what;
    EXPECT_EQ(count, c.count) << c.what;
    d2xx::Handle handle = d2xx::kNoHandle;
    EXPECT_EQ(d2xx::open(0, handle), c.open) << c.what;
    if (handle != d2xx::kNoHandle) {
      EXPECT_EQ(d2xx::close(handle), d2xx::kOk) << c.what;
    }
  }
  // A failed EXPECT does not leave the function, so this is reached after a failing case too.
  d2xx::setUsbSettings(before);
}

}  // namespace
