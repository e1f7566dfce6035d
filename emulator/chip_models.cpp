// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/chip_models.h"

#include <algorithm>
#include <cctype>

#include "chipbench/catalogue/catalogue.h"

namespace emu {
namespace {

bool sameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

bool isSixteenBit(std::uint8_t type) {
  return type >= 35 && type <= 37;
}
bool isMicrowire(std::uint8_t type) {
  return type >= 30 && type <= 37;
}

}  // namespace

std::optional<ChipModel> findChipModel(std::string_view name, int org, std::string& error) {
  for (const chipbench::ChipFamily& family : chipbench::catalogueFamilies()) {
    for (const chipbench::ChipRecord& record : family.chips) {
      const std::string_view firstWord = record.name.substr(0, record.name.find(' '));
      if (!sameText(firstWord, name)) continue;
      if (org == 16 && !isMicrowire(record.chipType)) {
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

}  // namespace emu
