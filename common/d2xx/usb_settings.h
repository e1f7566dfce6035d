// SPDX-License-Identifier: GPL-3.0-or-later
// Which USB devices the libftdi backend looks at. The programs read them from their settings
// (chipbench/settings) and hand them over here; this room never reads a settings file.
#pragma once

#include <string>
#include <vector>

#include "common/d2xx/usb_ids.h"

namespace d2xx {

struct UsbSettings {
  // From CHIPBENCH_USB_IDS in the environment, else `usb-ids` in chipbench.conf, else the
  // build's list.
  std::vector<UsbId> ids;
  // From CHIPBENCH_USB_SERIAL: only the device with this serial string is used; empty: any.
  std::string serial;
  // Where the list came from, for a diagnosis: "CHIPBENCH_USB_IDS", the file's path, "build".
  std::string idsSource;
  // Set when a setting in force is malformed; it names the setting. Nothing is then listed.
  std::string error;
};

// Hands over the settings a libftdi backend made without settings of its own uses. Not
// thread-safe: call it before any device call is made.
void setUsbSettings(UsbSettings settings);

// The settings handed over; the build's list, without a serial filter, until then.
[[nodiscard]] const UsbSettings& handedUsbSettings();

}  // namespace d2xx
