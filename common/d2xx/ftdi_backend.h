#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "common/d2xx/d2xx.h"
#include "common/d2xx/usb_ids.h"

namespace d2xx {

struct FtdiOptions {
  // The devices looked at; no other device is listed, opened or sent anything.
  std::vector<UsbId> ids = builtInUsbIds();
  // What read time-outs are measured with (a simulated bus has a clock of its own).
  std::function<std::chrono::steady_clock::time_point()> clock = std::chrono::steady_clock::now;
};

// Real FTDI USB devices through libftdi1 and libusb.
std::unique_ptr<Backend> makeFtdiBackend(FtdiOptions options = {});

}  // namespace d2xx
