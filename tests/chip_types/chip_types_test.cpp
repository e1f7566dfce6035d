// SPDX-License-Identifier: GPL-3.0-or-later
// The table of type codes against the catalogue that uses them: a chip typed with a row of
// the wrong family, organisation or supply is sent the wrong commands.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "chipbench/catalogue/catalogue.h"
#include "chipbench/chip_types/chip_types.h"

namespace chipbench {
namespace {

// The type family each catalogue family's chips belong to, by the start of its label.
struct FamilyLabel {
  std::string_view start;
  TypeFamily family;
};
constexpr FamilyLabel kFamilyLabels[] = {{"Eeprom 24", TypeFamily::Eeprom24},
                                         {"Eeprom 25", TypeFamily::Eeprom25},
                                         {"Eeprom 95", TypeFamily::Eeprom25},
                                         {"Eeprom 93", TypeFamily::Eeprom93},
                                         {"Flash ", TypeFamily::Flash}};

const FamilyLabel* labelOf(std::string_view label) {
  for (const FamilyLabel& entry : kFamilyLabels) {
    if (label.starts_with(entry.start)) return &entry;
  }
  return nullptr;
}

TEST(ChipTypes, EveryCatalogueChipHasARowThatFitsIt) {
  std::set<std::uint8_t> used;
  for (int family = 1; family < kFamilyCount; ++family) {
    const FamilyLabel* label = labelOf(familyLabel(family));
    ASSERT_NE(label, nullptr) << familyLabel(family);
    for (const ChipRecord& chip : familyChips(family)) {
      const ChipType* type = findChipType(chip.chipType);
      ASSERT_NE(type, nullptr) << chip.name;
      used.insert(type->code);
      EXPECT_EQ(type->family, label->family) << chip.name;
      EXPECT_EQ(type->supply == Supply::FiveVolts, chip.name.find("(5V)") != std::string_view::npos)
          << chip.name;
      EXPECT_EQ(type->wordBits == 16, chip.name.ends_with("16-bit")) << chip.name;
      EXPECT_TRUE(chip.jedecId == 0 || type->hasJedecId) << chip.name;
      if (type->family == TypeFamily::Eeprom93) {
        // The address bits reach every word of the chip.
        EXPECT_GE((1U << type->addressBits) * type->wordBits / 8, chip.size) << chip.name;
      }
    }
  }
  // Each code once, and none that no chip uses.
  EXPECT_EQ(used.size(), kChipTypes.size());
}

}  // namespace
}  // namespace chipbench
