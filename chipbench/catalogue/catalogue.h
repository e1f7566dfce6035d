// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in chip catalogue: 16 families after the no-selection entry, 215 chips.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "chipbench/catalogue/chip_record.h"

namespace chipbench {

inline constexpr int kFamilyCount = 17;  // entry 0 is the no-selection entry

struct ChipLocation {
  int family = 0;
  int position = 0;
  friend bool operator==(const ChipLocation&, const ChipLocation&) = default;
};

[[nodiscard]] std::span<const ChipFamily> catalogueFamilies();

// Entry 0 reads as the "unknown" text of the current language.
[[nodiscard]] std::string_view familyLabel(int family);
[[nodiscard]] std::span<const ChipRecord> familyChips(int family);
[[nodiscard]] const ChipRecord& chipAt(ChipLocation location);

[[nodiscard]] std::uint32_t maxChipSize();

// A chip's name as both front ends show it: runs of spaces made one, "24C02 (5V)".
[[nodiscard]] std::string displayName(const ChipRecord& record);

// The first chip in catalogue order whose ID equals the value. An all-zero reply is what an
// absent or silent chip gives, so it detects nothing rather than the first chip without an ID.
[[nodiscard]] std::optional<ChipLocation> findByJedec(std::uint8_t manufacturer,
                                                      std::uint8_t memoryType,
                                                      std::uint8_t capacity);
[[nodiscard]] std::optional<ChipLocation> findByShortId(std::uint16_t shortId);

}  // namespace chipbench
