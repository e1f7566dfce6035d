// chipbench.conf: "name = value" lines before any section. Read through inih; stored one line
// at a time, so that every other line of the user's file stays as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace chipbench {

struct ConfigValue {
  std::optional<std::string> value;  // none when the file or the key is missing
  int badLine = 0;                   // the first line that is not "name = value"; 0 for none
};

[[nodiscard]] ConfigValue ReadConfigValue(const std::string& configFile, std::string_view key);

// Stores `key = value` by way of a new file that replaces the old one; an existing line of the
// key is replaced where it stands, a new one goes before the first section. The file and its
// folder are made when missing. An empty text when stored, else why not.
[[nodiscard]] std::string StoreConfigValue(const std::string& configFile, std::string_view key,
                                           std::string_view value);

// The folder Open and Save as last used, from the user's chipbench.conf; empty for none.
[[nodiscard]] std::string LastFolderInForce();
[[nodiscard]] std::string StoreLastFolder(std::string_view folder);

}  // namespace chipbench
