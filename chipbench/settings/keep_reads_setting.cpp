// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/settings/keep_reads_setting.h"

#include <optional>
#include <string_view>

#include "chipbench/settings/config_file.h"
#include "common/d2xx/user_folders.h"

namespace chipbench {

namespace {

constexpr char kVariable[] = "CHIPBENCH_KEEP_READS";
constexpr std::string_view kKey = "keep-reads";

std::optional<bool> ParseSwitch(std::string_view text) {
  if (text == "true" || text == "1" || text == "yes" || text == "on") return true;
  if (text == "false" || text == "0" || text == "no" || text == "off") return false;
  return std::nullopt;
}

}  // namespace

KeepReadsSetting ReadKeepReadsSetting(const char* variable, const std::string& configFile) {
  KeepReadsSetting setting;
  const ConfigValue conf = ReadConfigValue(configFile, kKey);
  if (conf.badLine > 0) {
    setting.error =
        configFile + ": line " + std::to_string(conf.badLine) + " is not a \"name = value\" line";
  } else if (conf.value) {
    if (const std::optional<bool> on = ParseSwitch(*conf.value)) {
      setting.on = *on;
    } else {
      setting.error = configFile + ": keep-reads: \"" + *conf.value + "\" is not true or false";
    }
  }
  if (variable != nullptr && std::string_view(variable) == "0") setting.on = false;
  return setting;
}

KeepReadsSetting KeepReadsSettingInForce(const d2xx::Environment& environment) {
  return ReadKeepReadsSetting(environment(kVariable), d2xx::configFilePath(environment));
}

std::string StoreKeepReadsSetting(const std::string& configFile, bool on) {
  return StoreConfigValue(configFile, kKey, on ? "true" : "false");
}

}  // namespace chipbench
