// SPDX-License-Identifier: GPL-3.0-or-later
// A chips file read through inih: one section a chip, each checked; what is wrong with a line
// or a chip is a problem with its line, and the other chips stand.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chipbench/catalogue/catalogue.h"
#include "chipbench/user_chips/user_chip_check.h"
#include "chipbench/user_chips/user_chip_problem.h"

namespace chipbench {

// A chip the file describes, good or not.
struct ChipSection {
  std::string name;
  int line = 0;
};

struct ChipsFileRead {
  std::vector<CheckedChip> chips;         // the good ones, in the file's order
  std::vector<UserChipProblem> problems;  // in the order of their lines
  std::vector<ChipSection> sections;      // every chip it describes
};

// `file` names the text in the problems and the chips' sources.
[[nodiscard]] ChipsFileRead ReadChipsText(std::string_view text, const std::string& file,
                                          ChipOrigin origin);
// A missing file describes no chip; one that cannot be read is a problem of line 0.
[[nodiscard]] ChipsFileRead ReadChipsFile(const std::string& path, ChipOrigin origin);

}  // namespace chipbench
