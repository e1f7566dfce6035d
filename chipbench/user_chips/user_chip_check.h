// SPDX-License-Identifier: GPL-3.0-or-later
// One chip a user describes, checked against the built-in catalogue: its name, the chip it is
// like, its IDs, a size the type's commands can count, its supply and its family.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chipbench/catalogue/catalogue.h"
#include "chipbench/user_chips/chip_values.h"
#include "chipbench/user_chips/user_chip_problem.h"

namespace chipbench {

// A setting of a chip as it was written, with its line (0: not from a file).
struct ChipValue {
  std::string key;
  std::string value;
  int line = 0;
};

// What the settings of a chip say, read.
struct UserChipEntry {
  std::string name;
  std::string like;  // the catalogue chip's name as the catalogue shows it
  std::uint32_t size = 0;
  std::optional<std::uint32_t> jedec;
  std::optional<std::uint16_t> shortId;
  std::optional<ChipVoltage> voltage;
  std::optional<int> family;  // when it is given
  friend bool operator==(const UserChipEntry&, const UserChipEntry&) = default;
};

struct CheckedChip {
  UserChipEntry entry;
  UserChip chip;  // origin, file and line are the reader's to set
};

struct ChipCheck {
  std::optional<CheckedChip> checked;     // when nothing is wrong
  std::vector<UserChipProblem> problems;  // every one, without the file
};

// `line` is the line of the chip's name; a problem of no one value is said there.
[[nodiscard]] ChipCheck CheckUserChip(std::string_view name, int line,
                                      std::span<const ChipValue> values);

// The keys a chip may set, in the order they are written.
inline constexpr std::string_view kChipKeys[] = {"like", "jedec",   "short-id",
                                                 "size", "voltage", "family"};

}  // namespace chipbench
