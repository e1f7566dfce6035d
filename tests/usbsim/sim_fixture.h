// SPDX-License-Identifier: GPL-3.0-or-later
// The real libftdi backend on a simulated bus: tests plug ports in, then use the device calls.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/d2xx/d2xx.h"
#include "common/d2xx/ftdi_backend.h"
#include "emulator/emulated_backend.h"
#include "usbsim/bus.h"
#include "usbsim/emulated_ports.h"

namespace testsupport {

// A small sysfs and procfs in a temporary folder: where the serial driver put a device's tty,
// and which processes hold it open.
class FakeKernel {
 public:
  FakeKernel() {
    static std::atomic<int> made{0};
    root_ = std::filesystem::temp_directory_path() /
            ("usbsim_kernel_" + std::to_string(getpid()) + "_" + std::to_string(made++));
    std::filesystem::create_directories(proc());
  }
  FakeKernel(const FakeKernel&) = delete;
  FakeKernel& operator=(const FakeKernel&) = delete;
  ~FakeKernel() { std::filesystem::remove_all(root_); }

  [[nodiscard]] std::string sysfs() const { return (root_ / "sys").string(); }
  [[nodiscard]] std::string proc() const { return (root_ / "proc").string(); }

  // The serial driver bound to the device at `path` ("1-2") made `tty` ("ttyUSB0").
  void serialPort(const std::string& path, const std::string& tty) const {
    const auto interface = root_ / "sys/bus/usb/devices" / (path + ":1.0");
    std::filesystem::create_directories(interface / tty);
    std::filesystem::create_directories(root_ / "sys/bus/usb/drivers/ftdi_sio");
    std::filesystem::create_symlink("../../../../bus/usb/drivers/ftdi_sio", interface / "driver");
  }
  // Process `pid` holds `tty` open.
  void openedBy(const std::string& tty, int pid) const {
    const auto fds = root_ / "proc" / std::to_string(pid) / "fd";
    std::filesystem::create_directories(fds);
    std::filesystem::create_symlink("/dev/" + tty, fds / "3");
  }

  // Process `pid`, running `command`, holds the USB device node `node` ("/dev/bus/usb/001/002").
  void heldBy(const std::string& node, int pid, const std::string& command) const {
    const auto process = root_ / "proc" / std::to_string(pid);
    std::filesystem::create_directories(process / "fd");
    std::filesystem::create_symlink(node, process / "fd" / "5");
    std::ofstream(process / "comm") << command << "\n";
  }

 private:
  std::filesystem::path root_;
};

// A backend made with no settings of its own: it takes those handed over with setUsbSettings.
struct HandedSettings {};

// The backend measures its read time-outs on the bus's modelled clock and lets modelled time
// pass when it pauses. At the end every call must have been one that real libusb takes.
class SimulatedUsb {
 public:
  explicit SimulatedUsb(std::vector<d2xx::UsbId> ids = d2xx::builtInUsbIds()) {
    d2xx::FtdiOptions options;
    options.ids = std::move(ids);
    use(std::move(options));
  }
  explicit SimulatedUsb(d2xx::UsbSettings settings) {
    d2xx::FtdiOptions options;
    options.settings = std::move(settings);
    use(std::move(options));
  }
  explicit SimulatedUsb(HandedSettings /*handed*/) { use({}); }
  SimulatedUsb(const SimulatedUsb&) = delete;
  SimulatedUsb& operator=(const SimulatedUsb&) = delete;
  ~SimulatedUsb() {
    // The backend goes first: it still talks to the bus on its way out.
    emu::Config none;
    none.devices.clear();
    d2xx::setBackend(std::make_unique<emu::EmulatedBackend>(none));
    EXPECT_EQ(bus.misuses(), std::vector<std::string>{});
  }

  FakeKernel kernel;
  usbsim::Bus bus;

 private:
  void use(d2xx::FtdiOptions options) {
    options.clock = [this] { return bus.clock(); };
    options.pause = [this](std::chrono::milliseconds duration) { bus.pass(duration); };
    options.sysfsRoot = kernel.sysfs();
    options.procRoot = kernel.proc();
    d2xx::setBackend(d2xx::makeFtdiBackend(std::move(options)));
  }
};

}  // namespace testsupport
