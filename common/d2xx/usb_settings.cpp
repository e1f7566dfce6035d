#include "common/d2xx/usb_settings.h"

#include <ini.h>

#include <cstdlib>
#include <string_view>

namespace d2xx {
namespace {

constexpr char kIdsVariable[] = "CHIPBENCH_USB_IDS";
constexpr char kSerialVariable[] = "CHIPBENCH_USB_SERIAL";
constexpr char kIdsKey[] = "usb-ids";
constexpr char kListExample[] =
    "VID:PID pairs of hex digits separated by commas, like 0403:6001,1209:7259";

struct ConfFile {
  std::optional<std::string> ids;
};

int takeValue(void* user, const char* section, const char* name, const char* value) {
  // The file has no sections; a key under one is somebody else's.
  if (*section == '\0' && std::string_view(name) == kIdsKey) {
    static_cast<ConfFile*>(user)->ids = value;
  }
  return 1;
}

std::string malformed(std::string_view where, std::string_view text) {
  return std::string(where) + ": \"" + std::string(text) + "\" is not a list of " + kListExample;
}

}  // namespace

std::string configFilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // The XDG rules ignore a relative path.
  if (config != nullptr && config[0] == '/')
    return std::string(config) + "/chipbench/chipbench.conf";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.config/chipbench/chipbench.conf";
}

UsbSettings readUsbSettings(const char* idsVariable, const char* serialVariable,
                            const std::string& configFile) {
  UsbSettings settings;
  if (serialVariable != nullptr) settings.serial = serialVariable;
  if (idsVariable != nullptr && *idsVariable != '\0') {
    settings.idsSource = kIdsVariable;
    if (auto ids = parseUsbIds(idsVariable)) {
      settings.ids = std::move(*ids);
    } else {
      settings.error = malformed(kIdsVariable, idsVariable);
    }
    return settings;
  }
  ConfFile conf;
  const int parsed = ini_parse(configFile.c_str(), takeValue, &conf);
  if (parsed > 0) {
    settings.idsSource = configFile;
    settings.error =
        configFile + ": line " + std::to_string(parsed) + " is not a \"name = value\" line";
    return settings;
  }
  if (parsed == 0 && conf.ids) {
    settings.idsSource = configFile;
    if (auto ids = parseUsbIds(*conf.ids)) {
      settings.ids = std::move(*ids);
    } else {
      settings.error = malformed(configFile + ": " + kIdsKey, *conf.ids);
    }
    return settings;
  }
  // No file, or no list in it: the build's own.
  settings.idsSource = "build";
  settings.ids = builtInUsbIds();
  return settings;
}

const UsbSettings& usbSettingsInForce() {
  static const UsbSettings settings =
      readUsbSettings(std::getenv(kIdsVariable), std::getenv(kSerialVariable), configFilePath());
  return settings;
}

}  // namespace d2xx
