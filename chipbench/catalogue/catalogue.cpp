// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue as installed, its look-ups by place, name and ID.
#include "chipbench/catalogue/catalogue.h"

#include <algorithm>
#include <array>
#include <memory>

#include "chipbench/texts/text_catalogue.h"

namespace chipbench {
namespace {

// The families with the user's chips after the built-in ones. The chips own the names and
// file names that the records and sources view.
struct Installed {
  std::vector<UserChip> chips;
  std::array<std::vector<ChipRecord>, kFamilyCount> records;
  std::array<std::vector<const UserChip*>, kFamilyCount> added;  // after the built-in ones
  std::array<ChipFamily, kFamilyCount> families;
};

std::unique_ptr<const Installed>& Current() {
  static std::unique_ptr<const Installed> current;
  return current;
}

bool IsChipFamily(int family) {
  return family > 0 && family < kFamilyCount;
}

// A user's chip of the place, if it is one.
const UserChip* AddedAt(ChipLocation location) {
  const Installed* installed = Current().get();
  if (installed == nullptr || !IsChipFamily(location.family) || location.position < 0) {
    return nullptr;
  }
  const auto builtIn = builtInFamilies()[location.family].chips.size();
  const auto& added = installed->added[location.family];
  const auto position = static_cast<std::size_t>(location.position);
  if (position < builtIn || position - builtIn >= added.size()) return nullptr;
  return added[position - builtIn];
}

int Rank(ChipOrigin origin) {
  switch (origin) {
    case ChipOrigin::UserFile:
      return 0;
    case ChipOrigin::SystemFile:
      return 1;
    case ChipOrigin::BuiltIn:
      break;
  }
  return 2;
}

template <typename Field>
std::vector<ChipLocation> FindAll(Field field, std::uint32_t value) {
  std::vector<ChipLocation> found;
  for (int family = 1; family < kFamilyCount; ++family) {
    const auto chips = familyChips(family);
    for (std::size_t position = 0; position < chips.size(); ++position) {
      if (field(chips[position]) == value) found.push_back({family, static_cast<int>(position)});
    }
  }
  std::stable_sort(found.begin(), found.end(), [](ChipLocation a, ChipLocation b) {
    return Rank(chipSource(a).origin) < Rank(chipSource(b).origin);
  });
  return found;
}

std::optional<ChipLocation> First(const std::vector<ChipLocation>& found) {
  if (found.empty()) return std::nullopt;
  return found.front();
}

}  // namespace

std::span<const ChipFamily> catalogueFamilies() {
  const Installed* installed = Current().get();
  return installed != nullptr ? std::span<const ChipFamily>(installed->families)
                              : builtInFamilies();
}

void installUserChips(std::vector<UserChip> chips) {
  if (chips.empty()) {
    Current().reset();
    return;
  }
  auto installed = std::make_unique<Installed>();
  installed->chips = std::move(chips);
  const auto builtIn = builtInFamilies();
  std::copy(builtIn.begin(), builtIn.end(), installed->families.begin());
  for (UserChip& chip : installed->chips) {
    if (!IsChipFamily(chip.family)) continue;
    chip.record.name = chip.name;
    installed->added[chip.family].push_back(&chip);
  }
  for (int family = 1; family < kFamilyCount; ++family) {
    const auto& added = installed->added[family];
    if (added.empty()) continue;
    auto& records = installed->records[family];
    records.assign(builtIn[family].chips.begin(), builtIn[family].chips.end());
    for (const UserChip* chip : added) records.push_back(chip->record);
    installed->families[family].chips = records;
  }
  Current() = std::move(installed);
}

ChipSource chipSource(ChipLocation location) {
  const UserChip* chip = AddedAt(location);
  if (chip == nullptr) return {};
  return {chip->origin, chip->file, chip->line};
}

std::string_view familyLabel(int family) {
  if (!IsChipFamily(family)) return CatalogText(TextKey::FAMILY_UNKNOWN);
  return catalogueFamilies()[family].label;
}

std::span<const ChipRecord> familyChips(int family) {
  if (!IsChipFamily(family)) return {};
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

std::vector<ChipLocation> findAllByJedec(std::uint8_t manufacturer, std::uint8_t memoryType,
                                         std::uint8_t capacity) {
  const std::uint32_t value = manufacturer * 65536U + memoryType * 256U + capacity;
  if (value == 0) return {};
  return FindAll([](const ChipRecord& c) { return c.jedecId; }, value);
}

std::vector<ChipLocation> findAllByShortId(std::uint16_t shortId) {
  if (shortId == 0) return {};
  return FindAll([](const ChipRecord& c) -> std::uint32_t { return c.shortId; }, shortId);
}

std::optional<ChipLocation> findByJedec(std::uint8_t manufacturer, std::uint8_t memoryType,
                                        std::uint8_t capacity) {
  return First(findAllByJedec(manufacturer, memoryType, capacity));
}

std::optional<ChipLocation> findByShortId(std::uint16_t shortId) {
  return First(findAllByShortId(shortId));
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

std::string comparableName(std::string_view name) {
  std::string plain;
  for (const char c : name) {
    if (c == ' ' || c == '\t') {
      if (!plain.empty() && plain.back() != ' ') plain += ' ';
    } else if (c >= 'A' && c <= 'Z') {
      plain += static_cast<char>(c - 'A' + 'a');
    } else {
      plain += c;
    }
  }
  if (!plain.empty() && plain.back() == ' ') plain.pop_back();
  return plain;
}

}  // namespace chipbench
