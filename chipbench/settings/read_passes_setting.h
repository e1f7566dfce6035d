// SPDX-License-Identifier: GPL-3.0-or-later
// How many times the window reads a chip, the passes compared: `read-passes` in chipbench.conf,
// 1 (no check) unless the file says otherwise.
#pragma once

#include <cstdlib>
#include <string>

#include "common/d2xx/user_folders.h"

namespace chipbench {

struct ReadPassesSetting {
  int passes = 1;
  // Set when the file's setting is malformed; it names the file and the setting.
  std::string error;
};

[[nodiscard]] ReadPassesSetting ReadReadPassesSetting(const std::string& configFile);

// The setting of the user's chipbench.conf, as the environment given names it.
[[nodiscard]] ReadPassesSetting ReadPassesSettingInForce(
    const d2xx::Environment& environment = &std::getenv);

// Stores the number in the file, every other line as it was. An empty text when stored, else
// why not.
[[nodiscard]] std::string StoreReadPassesSetting(const std::string& configFile, int passes);

}  // namespace chipbench
