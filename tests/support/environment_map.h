// SPDX-License-Identifier: GPL-3.0-or-later
// An environment of a test's own for code that takes its environment as a function: the
// variables given and nothing else, the process's environment untouched.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "common/d2xx/user_folders.h"

namespace testsupport {

using EnvironmentVariables = std::map<std::string, std::string, std::less<>>;

inline d2xx::Environment EnvironmentOf(EnvironmentVariables variables) {
  return [variables = std::move(variables)](const char* name) -> const char* {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  };
}

// The state and configuration folders under `home`, and the machine's chips file's folder
// (CHIPBENCH_SYSTEM_CONFIG_DIR) too, so that no test reads /etc/chipbench.
inline EnvironmentVariables FoldersUnder(const std::filesystem::path& home) {
  return {{"XDG_STATE_HOME", (home / "state").string()},
          {"XDG_CONFIG_HOME", (home / "config").string()},
          {"CHIPBENCH_SYSTEM_CONFIG_DIR", (home / "etc").string()}};
}

}  // namespace testsupport
