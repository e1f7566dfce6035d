// Finding catalogue chips by the names users type.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chipbench/catalogue/catalogue.h"

namespace chipbench::cli {

// A chip's name with its runs of spaces made one: "24C02 (5V)".
[[nodiscard]] std::string ChipName(const ChipRecord& record);

// Names and queries compare in any case, and a run of blanks in either compares as one space,
// blanks at the ends not at all: "93c46  (5v)" is "93C46 (5V)".

// Whether the name asks for the chip to be detected: "auto" in any case.
[[nodiscard]] bool IsAutomatic(std::string_view query);

// The chips a name stands for, in catalogue order: the one whose whole name it is, else every
// chip whose first word it is. Several results are ambiguous.
[[nodiscard]] std::vector<ChipLocation> MatchChipName(std::string_view query);

// Every chip whose name contains `text`; all of them for an empty text.
[[nodiscard]] std::vector<ChipLocation> ChipsContaining(std::string_view text);

}  // namespace chipbench::cli
