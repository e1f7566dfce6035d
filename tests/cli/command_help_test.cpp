// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/command_help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using chipbench::cli::CommandHelpText;

// Each command's help names its own form, only the options it takes, and an example of itself.
TEST(CommandHelpText, NamesTheCommandsOwnOptionsAndAnExample) {
  const std::vector<std::string> everyOption = {"--socket", "--yes", "--format", "--json"};
  const struct {
    const char* command;
    const char* synopsis;
    std::vector<std::string> options;
  } cases[] = {
      {"list", "list [TEXT]", {"--json"}},
      {"detect", "detect\n", {"--socket", "--json"}},
      {"read", "read CHIP FILE", {"--socket", "--yes", "--format", "--json"}},
      {"write", "write CHIP FILE", {"--socket", "--yes", "--format", "--json"}},
      {"verify", "verify CHIP FILE", {"--socket", "--yes", "--format", "--json"}},
      {"blank", "blank CHIP", {"--socket", "--yes", "--json"}},
      {"erase", "erase CHIP", {"--socket", "--yes", "--json"}},
      {"produce", "produce CHIP FILE", {"--socket", "--yes", "--format", "--json"}},
      {"checksum", "checksum FILE", {"--format", "--json"}},
      {"version", "version\n", {"--json"}},
      {"doctor", "doctor\n", {"--json"}},
      {"help", "help [COMMAND]", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const auto text = CommandHelpText(c.command);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->starts_with(std::string("Usage: chipbench-cli [OPTIONS] ") + c.synopsis))
        << *text;
    EXPECT_NE(text->find(std::string("Example:\n  chipbench-cli ")), std::string::npos);
    const std::string example = text->substr(text->find("Example:"));
    EXPECT_NE(example.find(std::string(" ") + c.command), std::string::npos) << example;
    for (const std::string& option : everyOption) {
      const bool listed = std::find(c.options.begin(), c.options.end(), option) != c.options.end();
      EXPECT_EQ(text->find("  " + option) != std::string::npos, listed) << option;
    }
  }
  EXPECT_FALSE(CommandHelpText("frob"));
  EXPECT_FALSE(CommandHelpText(""));
}

}  // namespace
