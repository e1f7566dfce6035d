// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/output_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using chipbench::cli::WhyNotWritable;

class OutputFile : public testing::Test {
 protected:
  void SetUp() override {
    // Open to everyone, so that a child that dropped root still reaches what is inside.
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    std::ofstream(folder_ / "existing.bin") << "x";
  }

  // {d} in a path stands for the test's folder.
  [[nodiscard]] std::string In(std::string text) const {
    for (std::size_t at; (at = text.find("{d}")) != std::string::npos;) {
      text.replace(at, 3, folder_.string());
    }
    return text;
  }

  testsupport::ScratchFolder scratch_;
  const fs::path folder_ = scratch_.path();
};

struct Case {
  const char* path;
  const char* why;  // nullptr: writable
};

// What `chipbench-cli read CHIP PATH` once found out only after the whole chip was read.
TEST_F(OutputFile, NamesWhyAPathCannotBeWritten) {
  const Case cases[] = {
      {"{d}/new.bin", nullptr},
      {"{d}/existing.bin", nullptr},
      {"", "the file name is empty"},
      {"{d}", "Is a directory"},
      {"{d}/", "Is a directory"},
      {"{d}/missing/x.bin", "folder {d}/missing: No such file or directory"},
      {"{d}/missing/", "No such file or directory"},
      {"{d}/existing.bin/x.bin", "Not a directory"},
      {"/dev/null", "not a regular file"},
  };
  for (const Case& c : cases) {
    const std::string path = In(c.path);
    const auto why = WhyNotWritable(path);
    EXPECT_EQ(why, c.why == nullptr ? std::nullopt : std::optional<std::string>(In(c.why))) << path;
  }
}

// Permissions hold for an ordinary user only, so these run in a child that is one even when the
// tests run as root.
TEST_F(OutputFile, NamesMissingPermissions) {
  fs::create_directory(folder_ / "locked");
  fs::permissions(folder_ / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                          fs::perms::others_read | fs::perms::others_exec);
  std::ofstream(folder_ / "read-only.bin") << "x";
  fs::permissions(folder_ / "read-only.bin", fs::perms::owner_read | fs::perms::others_read);
  const Case cases[] = {
      {"{d}/locked/x.bin", "folder {d}/locked: Permission denied"},
      {"{d}/read-only.bin", "Permission denied"},
  };
  for (const Case& c : cases) {
    const std::string path = In(c.path);
    const std::string expected = In(c.why);
    EXPECT_EXIT(
        {
          if (::geteuid() == 0 &&
              (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(2);
          }
          ::_exit(WhyNotWritable(path) == expected ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << path;
  }
}

}  // namespace
