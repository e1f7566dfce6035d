// SPDX-License-Identifier: GPL-3.0-or-later
// The 1.8 V table: its IDs are found with their series, and no 3.3 V chip falls in it.
#include "chipbench/catalogue/low_voltage.h"

#include <gtest/gtest.h>

#include <string>

#include "chipbench/catalogue/catalogue.h"

namespace chipbench {
namespace {

TEST(LowVoltage, NoChipOfTheCatalogueFallsInTheTable) {
  for (int family = 1; family < kFamilyCount; ++family)
    for (const ChipRecord& chip : familyChips(family))
      EXPECT_FALSE(lowVoltageSeriesOf(chip.jedecId)) << chip.name;
}

// An ID in two rows would be named after whichever comes first.
TEST(LowVoltage, RowsDoNotOverlap) {
  const auto rows = lowVoltageRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_LE(rows[i].firstCapacity, rows[i].lastCapacity) << rows[i].series.name;
    EXPECT_FALSE(rows[i].series.datasheet.empty()) << rows[i].series.name;
    for (std::size_t j = i + 1; j < rows.size(); ++j) {
      const bool sameType =
          rows[i].manufacturer == rows[j].manufacturer && rows[i].memoryType == rows[j].memoryType;
      EXPECT_FALSE(sameType && rows[i].firstCapacity <= rows[j].lastCapacity &&
                   rows[j].firstCapacity <= rows[i].lastCapacity)
          << rows[i].series.name << " and " << rows[j].series.name;
    }
  }
}

TEST(LowVoltage, LooksUpTheSeries) {
  struct Case {
    std::uint32_t jedecId;
    std::string series;  // empty: not a 1.8 V ID
    bool shared = false;
  };
  for (const Case& c : {
           Case{0xEF6017, "Winbond W25Q..EW/DW/FW/JW"},  // W25Q64FW
           Case{0xEF8018, "Winbond W25Q..JW-IM/NW-IM"},  // W25Q128JW-IM
           Case{0xEF5014, "Winbond W25Q..BW"},           // W25Q80BW
           Case{0xEF4017, ""},                           // W25Q64FV, 3 V
           Case{0xEF7018, ""},                           // W25Q128JV-IM, 3 V
           Case{0xC22538, "Macronix MX25U/MX66U"},       // MX25U12835F
           Case{0xC22535, "Macronix MX25U"},             // MX25U1635E
           Case{0xC22537, "Macronix MX25U", true},       // MX25U6435F or MX25L6439E
           Case{0xC22515, ""},                           // MX25L1635E, 3 V
           Case{0xC22554, ""},                           // MX25V8035
           Case{0xC22017, ""},                           // MX25L6406E, 3 V
           Case{0xC86018, "GigaDevice GD25LQ/LE/LB"},    // GD25LQ128
           Case{0xC84018, ""},                           // GD25Q128, 3 V
           Case{0xC86514, ""},                           // GD25WQ80E, 1.65 V to 3.6 V
           Case{0x9D7018, "ISSI IS25WP"},                // IS25WP128
           Case{0x9D6018, ""},                           // IS25LP128, 3 V
           Case{0x20BB18, "Micron N25Q..1E/MT25QU"},     // MT25QU128
           Case{0x20BA18, ""},                           // MT25QL128, 3 V
           Case{0x1C3817, "Eon EN25S"},                  // EN25S64
           Case{0x1C3017, ""},                           // EN25Q64, 3 V
           Case{0x204118, "XMC XM25QU..C"},              // XM25QU128C
           Case{0x205015, "XMC XM25QU..B/C"},            // XM25QU16C
           Case{0x204018, ""},                           // XM25QH128C, 3 V
           Case{0x000000, ""},
           Case{0xFFFFFF, ""},
           Case{0x01EF6017, ""},  // not a three-byte ID
       }) {
    const auto series = lowVoltageSeriesOf(c.jedecId);
    EXPECT_EQ(series ? std::string(series->name) : std::string(), c.series)
        << std::hex << c.jedecId;
    if (series) {
      EXPECT_EQ(!series->sharedWith.empty(), c.shared) << std::hex << c.jedecId;
    }
  }
}

}  // namespace
}  // namespace chipbench
