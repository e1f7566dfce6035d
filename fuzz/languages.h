// SPDX-License-Identifier: GPL-3.0-or-later
// The four languages every text exists in.
#pragma once

#include <array>

#include "chipbench/texts/language.h"

namespace fuzz {

inline constexpr std::array kLanguages{chipbench::Language::Polish, chipbench::Language::German,
                                       chipbench::Language::English, chipbench::Language::Croatian};

}  // namespace fuzz
