// SPDX-License-Identifier: GPL-3.0-or-later
// Which USB devices both programs look at, as the user configured it at run time.
#pragma once

#include <string>
#include <vector>

#include "common/d2xx/usb_ids.h"
#include "common/d2xx/user_folders.h"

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

// chipbench/chipbench.conf in the user's configuration folder; empty when there is none.
[[nodiscard]] std::string configFilePath(const Environment& environment = &std::getenv);

// The settings the given environment values (nullptr: unset) and configuration file make.
[[nodiscard]] UsbSettings readUsbSettings(const char* idsVariable, const char* serialVariable,
                                          const std::string& configFile);

// The settings in force for this process, read once.
[[nodiscard]] const UsbSettings& usbSettingsInForce();

}  // namespace d2xx
