// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/chip_models.h"

#include <algorithm>
#include <cctype>

#include "chipbench/catalogue/catalogue.h"
#include "chipbench/chip_types/chip_types.h"

namespace emu {
namespace {

bool sameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

bool isSixteenBit(std::uint8_t type) {
  const chipbench::ChipType* row = chipbench::findChipType(type);
  return row != nullptr && row->wordBits == 16;
}

}  // namespace

std::optional<ChipModel> findChipModel(std::string_view name, int org, std::string& error) {
  for (const chipbench::ChipFamily& family : chipbench::catalogueFamilies()) {
    for (const chipbench::ChipRecord& record : family.chips) {
      const std::string_view firstWord = record.name.substr(0, record.name.find(' '));
      if (!sameText(firstWord, name)) continue;
      if (org == 16 &&
          !chipbench::isTypeOfFamily(record.chipType, chipbench::TypeFamily::Eeprom93)) {
        error = "org=16 is only for 93Cxx chips, not " + std::string(name);
        return std::nullopt;
      }
      if (isSixteenBit(record.chipType) != (org == 16)) continue;
      return ChipModel{record.size, record.chipType, record.jedecId, record.shortId};
    }
  }
  error = "no catalogue chip named " + std::string(name);
  return std::nullopt;
}

std::optional<ChipModel> chipFor(const Config& config, std::string& error) {
  if (config.emptySocket()) return ChipModel{};
  auto chip = findChipModel(config.chip, config.org, error);
  if (chip && config.size) chip->size = *config.size;
  return chip;
}

}  // namespace emu
