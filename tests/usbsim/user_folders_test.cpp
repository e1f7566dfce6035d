// SPDX-License-Identifier: GPL-3.0-or-later
// Where the settings file and the kept reads go: never under the working directory.
#include "common/d2xx/user_folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>

namespace {

using d2xx::UserFolder;

TEST(UserFolders, FollowTheXdgRulesAndTheUserDatabase) {
  const struct {
    const char* name;
    std::map<std::string, std::string> environment;
    const char* database;  // the user database's home folder
    const char* config;
    const char* state;
  } cases[] = {
      {"XDG values",
       {{"XDG_CONFIG_HOME", "/cfg"}, {"XDG_STATE_HOME", "/st"}, {"HOME", "/h"}},
       "/db",
       "/cfg",
       "/st"},
      {"HOME", {{"HOME", "/home/ola"}}, "/db", "/home/ola/.config", "/home/ola/.local/state"},
      {"relative XDG values are ignored",
       {{"XDG_CONFIG_HOME", "cfg"}, {"XDG_STATE_HOME", "./st"}, {"HOME", "/home/ola"}},
       "/db",
       "/home/ola/.config",
       "/home/ola/.local/state"},
      {"empty XDG values are ignored",
       {{"XDG_CONFIG_HOME", ""}, {"XDG_STATE_HOME", ""}, {"HOME", "/home/ola"}},
       "/db",
       "/home/ola/.config",
       "/home/ola/.local/state"},
      {"no HOME: the user database", {}, "/srv/svc", "/srv/svc/.config", "/srv/svc/.local/state"},
      {"empty HOME", {{"HOME", ""}}, "/srv/svc", "/srv/svc/.config", "/srv/svc/.local/state"},
      {"relative HOME", {{"HOME", "."}}, "/srv/svc", "/srv/svc/.config", "/srv/svc/.local/state"},
      {"nothing absolute anywhere", {{"HOME", "home"}, {"XDG_STATE_HOME", "st"}}, "", "", ""},
  };
  for (const auto& c : cases) {
    const d2xx::Environment environment = [&](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    const d2xx::HomeLookup database = [&] { return std::string(c.database); };
    EXPECT_EQ(d2xx::userFolder(UserFolder::Config, environment, database), c.config) << c.name;
    EXPECT_EQ(d2xx::userFolder(UserFolder::State, environment, database), c.state) << c.name;
  }
}

TEST(UserFolders, WithoutHomeTheSettingsFileIsInTheUsersOwnHome) {
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(d2xx::homeInUserDatabase(), user->pw_dir);
  const d2xx::Environment none = [](const char*) -> const char* { return nullptr; };
  EXPECT_EQ(d2xx::configFilePath(none),
            std::string(user->pw_dir) + "/.config/chipbench/chipbench.conf");
}

TEST(UserFolders, TheSettingsFileLivesUnderTheXdgConfigHomeElseUnderHome) {
  const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
  const char* savedHome = std::getenv("HOME");
  const std::string keptConfig = savedConfig != nullptr ? savedConfig : "";
  const std::string keptHome = savedHome != nullptr ? savedHome : "";
  setenv("HOME", "/home/ola", 1);
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(d2xx::configFilePath(), "/cfg/chipbench/chipbench.conf");
  setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_EQ(d2xx::configFilePath(), "/home/ola/.config/chipbench/chipbench.conf");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(d2xx::configFilePath(), "/home/ola/.config/chipbench/chipbench.conf");
  if (savedConfig != nullptr) setenv("XDG_CONFIG_HOME", keptConfig.c_str(), 1);
  setenv("HOME", keptHome.c_str(), 1);
}

}  // namespace
