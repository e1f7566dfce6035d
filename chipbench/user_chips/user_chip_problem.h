// SPDX-License-Identifier: GPL-3.0-or-later
// Why an entry of a chips file, or a chip to be added to one, is refused: where, which chip,
// and the reason, worded when it is shown.
#pragma once

#include <string>
#include <vector>

#include "chipbench/texts/text_catalogue.h"

namespace chipbench {

struct UserChipProblem {
  std::string file;  // empty for a chip not read from a file
  int line = 0;      // from 1; 0 for the file as a whole, or for no file
  std::string chip;  // the name of the chip it refuses; empty for a line of no chip
  TextKey reason = TextKey::CHIPS_ERR_BAD_LINE;
  std::vector<std::string> values;  // the reason's %1, %2, ...
  friend bool operator==(const UserChipProblem&, const UserChipProblem&) = default;
};

// "FILE:LINE: CHIP: reason" in the current language, the parts there are.
[[nodiscard]] std::string UserChipProblemText(const UserChipProblem& problem);

}  // namespace chipbench
