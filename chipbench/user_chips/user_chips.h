// SPDX-License-Identifier: GPL-3.0-or-later
// The chips the catalogue does not know, from the chips file every user of the machine shares
// (/etc/chipbench/chips.conf) and the user's own ($XDG_CONFIG_HOME/chipbench/chips.conf), the
// user's chip winning by name: read and checked at start-up, and added to the user's file.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chipbench/catalogue/catalogue.h"
#include "chipbench/user_chips/user_chip_check.h"
#include "chipbench/user_chips/user_chip_problem.h"
#include "common/d2xx/user_folders.h"

namespace chipbench {

// The folder of the machine's chips file in place of /etc/chipbench, for tests and for
// installations elsewhere; an absolute path, else it is ignored.
inline constexpr const char* kSystemConfigVariable = "CHIPBENCH_SYSTEM_CONFIG_DIR";

struct ChipsFilePaths {
  std::string system;
  std::string user;  // empty when the user has no configuration folder
};

[[nodiscard]] ChipsFilePaths ChipsFilesInForce(const d2xx::Environment& environment = &std::getenv);

struct UserChipsRead {
  std::vector<UserChip> chips;            // the machine's, then the user's
  std::vector<UserChipProblem> problems;  // the machine's file's, then the user's
};

// Both files read; a chip of the user's file, good or not, hides the machine's of that name,
// with its problems.
[[nodiscard]] UserChipsRead ReadUserChips(const ChipsFilePaths& files);

struct UserChipsLoad {
  std::vector<UserChipProblem> problems;
  std::size_t count = 0;  // chips installed
};

// Reads both files and installs their good chips in the catalogue (installUserChips, with its
// rule: at start-up, before another thread reads the catalogue).
UserChipsLoad LoadUserChips(const d2xx::Environment& environment = &std::getenv);

// The chips file a chip of the catalogue comes from; none for a built-in chip.
[[nodiscard]] std::optional<std::filesystem::path> UserChipSource(ChipLocation location);

struct ChipAdded {
  std::vector<UserChipProblem> problems;  // why the chip is refused: nothing was written
  std::string error;                      // why the file was not written
  std::string file;                       // the user's chips file
};

// Checks the chip as a section of the user's file would be, refuses a name the file already
// describes, and stores the section after the file's last line by way of a new file that
// replaces the old one; the folder and the file are made when missing.
[[nodiscard]] ChipAdded AddUserChip(std::string_view name, std::span<const ChipValue> values,
                                    const d2xx::Environment& environment = &std::getenv);

}  // namespace chipbench
