// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a copy of every chip read is kept: `keep-reads` in chipbench.conf, on unless the file
// says otherwise; CHIPBENCH_KEEP_READS=0 turns it off for one run.
#pragma once

#include <cstdlib>
#include <string>

#include "common/d2xx/user_folders.h"

namespace chipbench {

struct KeepReadsSetting {
  bool on = true;
  // Set when the file's setting is malformed; it names the file and the setting.
  std::string error;
};

// The setting the given environment value (nullptr: unset) and configuration file make.
[[nodiscard]] KeepReadsSetting ReadKeepReadsSetting(const char* variable,
                                                    const std::string& configFile);

// The setting CHIPBENCH_KEEP_READS and the user's chipbench.conf make, both as the environment
// given (this process's when none is) names them.
[[nodiscard]] KeepReadsSetting KeepReadsSettingInForce(
    const d2xx::Environment& environment = &std::getenv);

// Stores the switch in the file, every other line as it was, by way of a new file that replaces
// it; the file and its folder are made when missing. An empty text when stored, else why not.
[[nodiscard]] std::string StoreKeepReadsSetting(const std::string& configFile, bool on);

}  // namespace chipbench
