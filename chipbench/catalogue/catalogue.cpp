// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/catalogue/catalogue.h"

#include <algorithm>

#include "chipbench/texts/text_catalogue.h"

namespace chipbench {
namespace {

template <typename Field>
std::optional<ChipLocation> findFirst(Field field, std::uint32_t value) {
  const auto families = catalogueFamilies();
  for (int family = 1; family < kFamilyCount; ++family) {
    const auto chips = families[family].chips;
    for (std::size_t position = 0; position < chips.size(); ++position) {
      if (field(chips[position]) == value) return ChipLocation{family, static_cast<int>(position)};
    }
  }
  return std::nullopt;
}

}  // namespace

std::string_view familyLabel(int family) {
  if (family <= 0 || family >= kFamilyCount) return CatalogText(TextKey::FAMILY_UNKNOWN);
  return catalogueFamilies()[family].label;
}

std::span<const ChipRecord> familyChips(int family) {
  if (family <= 0 || family >= kFamilyCount) return {};
  return catalogueFamilies()[family].chips;
}

const ChipRecord& chipAt(ChipLocation location) {
  return familyChips(location.family)[static_cast<std::size_t>(location.position)];
}

std::uint32_t maxChipSize() {
  std::uint32_t largest = 0;
  for (const ChipFamily& family : catalogueFamilies()) {
    for (const ChipRecord& record : family.chips) largest = std::max(largest, record.size);
  }
  return largest;
}

std::optional<ChipLocation> findByJedec(std::uint8_t manufacturer, std::uint8_t memoryType,
                                        std::uint8_t capacity) {
  const std::uint32_t value = manufacturer * 65536U + memoryType * 256U + capacity;
  if (value == 0) return std::nullopt;
  return findFirst([](const ChipRecord& c) { return c.jedecId; }, value);
}

std::optional<ChipLocation> findByShortId(std::uint16_t shortId) {
  if (shortId == 0) return std::nullopt;
  return findFirst([](const ChipRecord& c) -> std::uint32_t { return c.shortId; }, shortId);
}

std::string displayName(const ChipRecord& record) {
  std::string name;
  for (const char c : record.name) {
    if (c == ' ' && (name.empty() || name.back() == ' ')) continue;
    name += c;
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace chipbench
