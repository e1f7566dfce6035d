// SPDX-License-Identifier: GPL-3.0-or-later
// Finding catalogue chips by the names users type.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "chipbench/catalogue/catalogue.h"

namespace chipbench::cli {

// Names and queries compare in any case, and a run of blanks in either compares as one space,
// blanks at the ends not at all: "93c46  (5v)" is "93C46 (5V)".

// Whether the name asks for the chip to be detected: "auto" in any case.
[[nodiscard]] bool IsAutomatic(std::string_view query);

// The chips a name stands for, in catalogue order: the one whose whole name it is, else every
// chip whose first word it is. Several results are ambiguous.
[[nodiscard]] std::vector<ChipLocation> MatchChipName(std::string_view query);

// A few chips (at most kMostSuggestions) a name that matches none may have meant, nearest
// first: those that share its stem (the name is in the query, as in W25Q64FV or M95040, or the
// query in the name, as in W25Q6), else those nearest by edit distance (W25Q46 for W25Q64,
// a swap of two neighbours counting half), within two edits. None for a query far from all.
inline constexpr std::size_t kMostSuggestions = 5;
[[nodiscard]] std::vector<ChipLocation> SuggestChips(std::string_view query);

// Every chip whose name contains `text`; all of them for an empty text.
[[nodiscard]] std::vector<ChipLocation> ChipsContaining(std::string_view text);

}  // namespace chipbench::cli
