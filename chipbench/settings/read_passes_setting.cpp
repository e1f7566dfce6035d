// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/settings/read_passes_setting.h"

#include <string_view>

#include "chipbench/settings/config_file.h"

namespace chipbench {

namespace {

constexpr std::string_view kKey = "read-passes";

}  // namespace

ReadPassesSetting ReadReadPassesSetting(const std::string& configFile) {
  ReadPassesSetting setting;
  const ConfigValue conf = ReadConfigValue(configFile, kKey);
  if (conf.badLine > 0) {
    setting.error =
        configFile + ": line " + std::to_string(conf.badLine) + " is not a \"name = value\" line";
  } else if (conf.value) {
    const std::string& value = *conf.value;
    if (value.size() == 1 && value[0] >= '1' && value[0] <= '5') {
      setting.passes = value[0] - '0';
    } else {
      setting.error = configFile + ": read-passes: \"" + value + "\" is not a number from 1 to 5";
    }
  }
  return setting;
}

ReadPassesSetting ReadPassesSettingInForce(const d2xx::Environment& environment) {
  return ReadReadPassesSetting(d2xx::configFilePath(environment));
}

std::string StoreReadPassesSetting(const std::string& configFile, int passes) {
  return StoreConfigValue(configFile, kKey, std::to_string(passes));
}

}  // namespace chipbench
