// SPDX-License-Identifier: GPL-3.0-or-later
// Which USB devices both programs look at, as the user configured it at run time. Each
// program's main hands them to the device calls (d2xx::setUsbSettings).
#pragma once

#include <string>

#include "common/d2xx/usb_settings.h"

namespace chipbench {

// The settings the given environment values (nullptr: unset) and configuration file make:
// the ID list from CHIPBENCH_USB_IDS, else `usb-ids` in the file, else the build's list.
[[nodiscard]] d2xx::UsbSettings ReadUsbSettings(const char* idsVariable, const char* serialVariable,
                                                const std::string& configFile);

// The settings for this process: its environment and the user's chipbench.conf, read once.
[[nodiscard]] const d2xx::UsbSettings& UsbSettingsInForce();

}  // namespace chipbench
