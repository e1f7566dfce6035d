// SPDX-License-Identifier: GPL-3.0-or-later
// A number of bytes as people read it: "256 B", "8 MiB", "1.5 KiB" ("1,5 KiB" where the
// language writes a decimal comma).
#pragma once

#include <cstdint>
#include <string>

#include "chipbench/texts/language.h"

namespace chipbench {

[[nodiscard]] std::string SizeText(std::uint64_t bytes, Language language);

}  // namespace chipbench
