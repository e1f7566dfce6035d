// SPDX-License-Identifier: GPL-3.0-or-later
// A chip's section written into a chips file after everything the file holds, which stays as
// it was, byte for byte.
#pragma once

#include <string>
#include <string_view>

#include "chipbench/user_chips/user_chip_check.h"

namespace chipbench {

// "[NAME]" and one "key = value" line for each value the entry has, in kChipKeys' order.
[[nodiscard]] std::string ChipSectionText(const UserChipEntry& entry);

// The text, a line end after a last line that has none, a blank line, then the section.
[[nodiscard]] std::string WithChipSection(std::string_view text, const UserChipEntry& entry);

}  // namespace chipbench
