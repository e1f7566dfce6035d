// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/d2xx/usb_settings.h"

#include <utility>

namespace d2xx {
namespace {

UsbSettings& handed() {
  static UsbSettings settings{builtInUsbIds(), {}, "build", {}};
  return settings;
}

}  // namespace

void setUsbSettings(UsbSettings settings) {
  handed() = std::move(settings);
}

const UsbSettings& handedUsbSettings() {
  return handed();
}

}  // namespace d2xx
