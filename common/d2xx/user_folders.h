// SPDX-License-Identifier: GPL-3.0-or-later
// Where the user's own files go, by the XDG Base Directory rules, for both programs: the
// settings file and the kept reads. Never a path under the working directory.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>

namespace d2xx {

using Environment = std::function<const char*(const char*)>;
using HomeLookup = std::function<std::string()>;

enum class UserFolder {
  Config,  // $XDG_CONFIG_HOME, else ~/.config
  State,   // $XDG_STATE_HOME, else ~/.local/state
};

// The home folder the user database names for this process's user; empty when none.
[[nodiscard]] std::string homeInUserDatabase();

// The folder of that kind: the XDG variable when it is an absolute path (the rules ignore a
// relative one), else under $HOME when absolute, else under the user database's home folder.
// Empty when none of them names an absolute folder.
[[nodiscard]] std::string userFolder(UserFolder kind, const Environment& environment = &std::getenv,
                                     const HomeLookup& databaseHome = &homeInUserDatabase);

// chipbench/chipbench.conf in the user's configuration folder; empty when there is none.
[[nodiscard]] std::string configFilePath(const Environment& environment = &std::getenv);

}  // namespace d2xx
