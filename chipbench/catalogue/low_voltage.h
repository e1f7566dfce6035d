// SPDX-License-Identifier: GPL-3.0-or-later
// The JEDEC IDs of the 1.8 V series of SPI NOR flash, which a 3.3 V supply can damage: a chip
// the catalogue does not list can still be recognised as one of them by its ID.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace chipbench {

struct LowVoltageSeries {
  std::string_view name;        // "Winbond W25Q..FW/JW"
  std::string_view datasheet;   // the datasheet its supply comes from
  std::string_view sharedWith;  // 3 V chips that answer the same IDs; empty for most rows
};

// One memory-type byte of one maker, over a range of capacity bytes.
struct LowVoltageRow {
  std::uint8_t manufacturer = 0;
  std::uint8_t memoryType = 0;
  std::uint8_t firstCapacity = 0x00;
  std::uint8_t lastCapacity = 0xFF;
  LowVoltageSeries series;
};

[[nodiscard]] std::span<const LowVoltageRow> lowVoltageRows();

// The series a JEDEC ID (0xMMTTCC: manufacturer, memory type, capacity) belongs to. A series
// with `sharedWith` set does not prove 1.8 V: the chip may be one of those 3 V ones.
[[nodiscard]] std::optional<LowVoltageSeries> lowVoltageSeriesOf(std::uint32_t jedecId);

}  // namespace chipbench
