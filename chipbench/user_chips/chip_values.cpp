// SPDX-License-Identifier: GPL-3.0-or-later
// The values of a chips file read from their text and written back.
#include "chipbench/user_chips/chip_values.h"

#include <algorithm>

#include "chipbench/catalogue/catalogue.h"
#include "chipbench/texts/hex_text.h"
#include "common/hex_digit.h"

namespace chipbench {
namespace {

std::optional<std::uint32_t> HexValue(std::string_view text, std::size_t digits) {
  if (text.size() != digits) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

std::string WithoutDots(std::string_view label) {
  std::string name = comparableName(label);
  while (name.ends_with('.')) name.pop_back();
  while (name.ends_with(' ')) name.pop_back();
  return name;
}

}  // namespace

std::optional<std::uint32_t> ParseJedecValue(std::string_view text) {
  const auto value = HexValue(text, 6);
  if (!value || *value == 0 || *value == 0xFFFFFF) return std::nullopt;
  return value;
}

std::optional<std::uint16_t> ParseShortIdValue(std::string_view text) {
  const auto value = HexValue(text, 4);
  if (!value || *value == 0 || *value == 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(*value);
}

std::optional<std::uint64_t> ParseSizeValue(std::string_view text) {
  std::uint64_t unit = 1;
  if (text.ends_with('K') || text.ends_with('k')) {
    unit = kKB;
  } else if (text.ends_with('M') || text.ends_with('m')) {
    unit = kMB;
  }
  if (unit != 1) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = std::min(number * 10 + static_cast<std::uint64_t>(c - '0'), kBeyondAnyChip);
  }
  if (number == 0) return std::nullopt;
  return std::min(number * unit, kBeyondAnyChip);
}

std::optional<ChipVoltage> ParseVoltageValue(std::string_view text) {
  if (text.ends_with('V') || text.ends_with('v')) text.remove_suffix(1);
  if (text == "1.8") return ChipVoltage::V1_8;
  if (text == "3.3") return ChipVoltage::V3_3;
  if (text == "5") return ChipVoltage::V5;
  return std::nullopt;
}

std::optional<int> FamilyNamed(std::string_view text) {
  const std::string wanted = WithoutDots(text);
  if (wanted.empty()) return std::nullopt;
  for (int family = 1; family < kFamilyCount; ++family) {
    if (WithoutDots(builtInFamilies()[family].label) == wanted) return family;
  }
  return std::nullopt;
}

std::string JedecValueText(std::uint32_t jedec) {
  return HexText(jedec, 6);
}

std::string ShortIdValueText(std::uint16_t shortId) {
  return HexText(shortId, 4);
}

std::string SizeValueText(std::uint32_t size) {
  if (size % kMB == 0) return std::to_string(size / kMB) + "M";
  if (size % kKB == 0) return std::to_string(size / kKB) + "K";
  return std::to_string(size);
}

std::string_view VoltageValueText(ChipVoltage voltage) {
  switch (voltage) {
    case ChipVoltage::V1_8:
      return "1.8";
    case ChipVoltage::V3_3:
      return "3.3";
    case ChipVoltage::V5:
      break;
  }
  return "5";
}

}  // namespace chipbench
