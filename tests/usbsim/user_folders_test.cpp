// SPDX-License-Identifier: GPL-3.0-or-later
// Where the settings file and the kept reads go: never under the working directory.
#include "common/d2xx/user_folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

#include "tests/support/environment_map.h"
#include "tests/support/scoped_environment.h"

namespace {

using d2xx::UserFolder;

// Checks how the config and state folders are chosen: an absolute XDG value is used as it is,
// otherwise .config or .local/state is added to an absolute HOME, otherwise to the user database's
// home. With nothing absolute the result is empty. The table passes in its own variables and
// database, while the later tests use the real user database and the process environment.
TEST(UserFolders, FollowTheXdgRulesAndTheUserDatabase) {
  const struct {
    const char* name;
    testsupport::EnvironmentVariables environment;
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
    const d2xx::Environment environment = testsupport::EnvironmentOf(c.environment);
    // The home comes from a callback, so a case does not depend on the account running the test.
    const d2xx::HomeLookup database = [&] { return std::string(c.database); };
    EXPECT_EQ(d2xx::userFolder(UserFolder::Config, environment, database), c.config) << c.name;
    EXPECT_EQ(d2xx::userFolder(UserFolder::State, environment, database), c.state) << c.name;
  }
}

TEST(UserFolders, WithoutHomeTheSettingsFileIsInTheUsersOwnHome) {
  const passwd* user = ::getpwuid(::getuid());
  // getpwuid gives null for a user ID without an entry, and the lines below read through the
  // pointer.
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(d2xx::homeInUserDatabase(), user->pw_dir);
  // Every variable looks unset, which leaves the user database as the one source of a home.
  const d2xx::Environment none = [](const char*) -> const char* { return nullptr; };
  EXPECT_EQ(d2xx::configFilePath(none),
            std::string(user->pw_dir) + "/.config/chipbench/chipbench.conf");
}

TEST(UserFolders, TheSettingsFileLivesUnderTheXdgConfigHomeElseUnderHome) {
  testsupport::ScopedEnvironment variables{{"HOME", "/home/ola"}, {"XDG_CONFIG_HOME", "/cfg"}};
  EXPECT_EQ(d2xx::configFilePath(), "/cfg/chipbench/chipbench.conf");
  // A relative value is passed over, not joined to the working directory, so HOME decides.
  variables.set("XDG_CONFIG_HOME", "relative");
  EXPECT_EQ(d2xx::configFilePath(), "/home/ola/.config/chipbench/chipbench.conf");
  variables.set("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(d2xx::configFilePath(), "/home/ola/.config/chipbench/chipbench.conf");
}

}  // namespace
