// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/d2xx/d2xx.h"
#include "common/d2xx/usb_ids.h"
#include "common/d2xx/usb_settings.h"

namespace d2xx {

struct FtdiOptions {
  // The devices looked at; no other device is listed, opened or sent anything. Nothing: the
  // settings handed over (setUsbSettings), serial filter and errors included.
  std::optional<std::vector<UsbId>> ids;
  // What read time-outs are measured with (a simulated bus has a clock of its own).
  std::function<std::chrono::steady_clock::time_point()> clock = std::chrono::steady_clock::now;
  // How the backend waits between polls (a simulated bus lets its modelled time pass).
  std::function<void(std::chrono::milliseconds)> pause = [](std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
  };
  // Replaces the settings in force as a whole; `ids` still wins.
  std::optional<UsbSettings> settings = std::nullopt;
  // Where a device's serial port is found (sysfs) and who holds it open (procfs).
  std::string sysfsRoot = "/sys";
  std::string procRoot = "/proc";
};

// Real FTDI USB devices through libftdi1 and libusb.
std::unique_ptr<Backend> makeFtdiBackend(FtdiOptions options = {});

}  // namespace d2xx
