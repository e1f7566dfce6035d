// SPDX-License-Identifier: GPL-3.0-or-later
// What the kernel tells about a USB device's serial port: the driver bound to its first
// interface, that driver's tty, and whether a process this user can see holds the tty open;
// and which process holds the device itself.
#pragma once

#include <string>
#include <string_view>

namespace d2xx {

struct SerialPort {
  std::string driver;  // empty: none bound
  std::string tty;     // "/dev/ttyUSB0"; empty: none
  bool inUse = false;
};

// `path` is the device's place on the bus ("1-4.2"); the roots are normally "/sys" and "/proc".
[[nodiscard]] SerialPort findSerialPort(const std::string& sysfsRoot, const std::string& procRoot,
                                        std::string_view path);

// Who holds the USB device node /dev/bus/usb/BBB/DDD open, "chipbench-cli (PID 4242)"; empty
// when no process this user can see does.
[[nodiscard]] std::string usbDeviceHolder(const std::string& procRoot, unsigned busNumber,
                                          unsigned address);

}  // namespace d2xx
