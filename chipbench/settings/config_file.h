// SPDX-License-Identifier: GPL-3.0-or-later
// chipbench.conf: "name = value" lines before any section. Read through inih; stored one line
// at a time, so that every other line of the user's file stays as it was.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "common/d2xx/user_folders.h"

namespace chipbench {

struct ConfigValue {
  std::optional<std::string> value;  // none when the file or the key is missing
  int badLine = 0;                   // the first line that is not "name = value"; 0 for none
};

[[nodiscard]] ConfigValue ReadConfigValue(const std::string& configFile, std::string_view key);
[[nodiscard]] ConfigValue ConfigValueIn(std::string_view text, std::string_view key);

// The file's text with `key = value` in force: the key's last line before any section is
// replaced where it stands, with its continuation lines; a new one goes before the first
// section. Every other line stays as it was, and none of them becomes part of the value.
[[nodiscard]] std::string WithConfigValue(std::string_view text, std::string_view key,
                                          std::string_view value);

// Stores `key = value` as WithConfigValue does, by way of a new file that replaces the old one.
// The file and its folder are made when missing. An empty text when stored, else why not.
[[nodiscard]] std::string StoreConfigValue(const std::string& configFile, std::string_view key,
                                           std::string_view value);

// The folder Open and Save as last used, from the user's chipbench.conf as the environment given
// (this process's when none is) finds it; empty for none.
[[nodiscard]] std::string LastFolderInForce(const d2xx::Environment& environment = &std::getenv);
[[nodiscard]] std::string StoreLastFolder(std::string_view folder,
                                          const d2xx::Environment& environment = &std::getenv);

}  // namespace chipbench
