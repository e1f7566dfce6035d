// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/d2xx/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace d2xx {
namespace {

bool isAbsolute(const char* path) {
  return path != nullptr && path[0] == '/';
}

}  // namespace

std::string homeInUserDatabase() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> text(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, text.data(), text.size(), &found) != 0 || found == nullptr) {
    return {};
  }
  return isAbsolute(found->pw_dir) ? std::string(found->pw_dir) : std::string();
}

std::string userFolder(UserFolder kind, const Environment& environment,
                       const HomeLookup& databaseHome) {
  const bool config = kind == UserFolder::Config;
  const char* xdg = environment(config ? "XDG_CONFIG_HOME" : "XDG_STATE_HOME");
  if (isAbsolute(xdg)) return xdg;
  const char* home = environment("HOME");
  const std::string base = isAbsolute(home) ? std::string(home) : databaseHome();
  if (base.empty() || base[0] != '/') return {};
  return base + (config ? "/.config" : "/.local/state");
}

std::string configFilePath(const Environment& environment) {
  const std::string folder = userFolder(UserFolder::Config, environment);
  return folder.empty() ? std::string() : folder + "/chipbench/chipbench.conf";
}

}  // namespace d2xx
