// SPDX-License-Identifier: GPL-3.0-or-later
// The values of a chips file as they are written: IDs in hexadecimal, a size in bytes with K or
// M, a supply voltage and a family's label; each read from its text and written back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace chipbench {

enum class ChipVoltage : std::uint8_t { V1_8, V3_3, V5 };

// Six hexadecimal digits, "EF6017": manufacturer, memory type, capacity; never 000000 or
// FFFFFF, which are what no chip answers.
[[nodiscard]] std::optional<std::uint32_t> ParseJedecValue(std::string_view text);
// Four hexadecimal digits, never 0000 or FFFF.
[[nodiscard]] std::optional<std::uint16_t> ParseShortIdValue(std::string_view text);
// Bytes above 0, "4096", "512K" or "8M" (K and M in any case, 1024 and 1024 * 1024). A size
// beyond any chip reads as kBeyondAnyChip, so that it is refused as too large.
inline constexpr std::uint64_t kBeyondAnyChip = std::uint64_t{1} << 40;
[[nodiscard]] std::optional<std::uint64_t> ParseSizeValue(std::string_view text);
// 1.8, 3.3 or 5, a V after it or not.
[[nodiscard]] std::optional<ChipVoltage> ParseVoltageValue(std::string_view text);
// The family of a label as the list shows it, in any case, its "..." written or not.
[[nodiscard]] std::optional<int> FamilyNamed(std::string_view text);

[[nodiscard]] std::string JedecValueText(std::uint32_t jedec);
[[nodiscard]] std::string ShortIdValueText(std::uint16_t shortId);
// In the largest unit it is a whole number of: "8M", "768K", "100".
[[nodiscard]] std::string SizeValueText(std::uint32_t size);
[[nodiscard]] std::string_view VoltageValueText(ChipVoltage voltage);

}  // namespace chipbench
