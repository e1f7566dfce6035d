// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/settings/usb_settings.h"

#include <cstdlib>
#include <string_view>

#include "chipbench/settings/settings_file.h"
#include "common/d2xx/user_folders.h"

namespace chipbench {
namespace {

constexpr char kIdsVariable[] = "CHIPBENCH_USB_IDS";
constexpr char kSerialVariable[] = "CHIPBENCH_USB_SERIAL";
constexpr char kIdsKey[] = "usb-ids";
constexpr char kListExample[] =
    "VID:PID pairs of hex digits separated by commas, like 0403:6001,1209:7259";

std::string Malformed(std::string_view where, std::string_view text) {
  return std::string(where) + ": \"" + std::string(text) + "\" is not a list of " + kListExample;
}

}  // namespace

d2xx::UsbSettings ReadUsbSettings(const char* idsVariable, const char* serialVariable,
                                  const std::string& configFile) {
  d2xx::UsbSettings settings;
  if (serialVariable != nullptr) settings.serial = serialVariable;
  if (idsVariable != nullptr && *idsVariable != '\0') {
    settings.idsSource = kIdsVariable;
    if (auto ids = d2xx::parseUsbIds(idsVariable)) {
      settings.ids = std::move(*ids);
    } else {
      settings.error = Malformed(kIdsVariable, idsVariable);
    }
    return settings;
  }
  // A line that cannot be read counts only when it may be the list's: one after another
  // setting (a damaged remembered folder, say) never takes the devices away.
  const SettingsValue conf = ReadSettingsFile(configFile, kIdsKey);
  if (conf.badLine > 0) {
    settings.idsSource = configFile;
    settings.error =
        configFile + ": line " + std::to_string(conf.badLine) + " is not a \"name = value\" line";
    return settings;
  }
  if (conf.value) {
    settings.idsSource = configFile;
    if (auto ids = d2xx::parseUsbIds(*conf.value)) {
      settings.ids = std::move(*ids);
    } else {
      settings.error = Malformed(configFile + ": " + kIdsKey, *conf.value);
    }
    return settings;
  }
  // No file, or no list in it: the build's own.
  settings.idsSource = "build";
  settings.ids = d2xx::builtInUsbIds();
  return settings;
}

const d2xx::UsbSettings& UsbSettingsInForce() {
  static const d2xx::UsbSettings settings = ReadUsbSettings(
      std::getenv(kIdsVariable), std::getenv(kSerialVariable), d2xx::configFilePath());
  return settings;
}

}  // namespace chipbench
