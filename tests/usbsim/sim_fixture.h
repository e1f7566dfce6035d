// The real libftdi backend on a simulated bus: tests plug ports in, then use the device calls.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/d2xx/d2xx.h"
#include "common/d2xx/ftdi_backend.h"
#include "emulator/emulated_backend.h"
#include "usbsim/bus.h"
#include "usbsim/emulated_ports.h"

namespace testsupport {

// The backend measures its read time-outs on the bus's modelled clock. At the end every call
// must have been one that real libusb takes.
class SimulatedUsb {
 public:
  explicit SimulatedUsb(std::vector<d2xx::UsbId> ids = d2xx::builtInUsbIds()) {
    d2xx::FtdiOptions options;
    options.ids = std::move(ids);
    options.clock = [this] { return bus.clock(); };
    options.pause = [this](std::chrono::milliseconds duration) { bus.pass(duration); };
    // No serial port of the test machine's own is taken for one of the bus's.
    options.sysfsRoot = "/nonexistent";
    d2xx::setBackend(d2xx::makeFtdiBackend(std::move(options)));
  }
  SimulatedUsb(const SimulatedUsb&) = delete;
  SimulatedUsb& operator=(const SimulatedUsb&) = delete;
  ~SimulatedUsb() {
    // The backend goes first: it still talks to the bus on its way out.
    emu::Config none;
    none.devices.clear();
    d2xx::setBackend(std::make_unique<emu::EmulatedBackend>(none));
    EXPECT_EQ(bus.misuses(), std::vector<std::string>{});
  }

  usbsim::Bus bus;
};

}  // namespace testsupport
