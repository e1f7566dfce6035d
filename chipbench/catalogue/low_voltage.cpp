// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the 1.8 V series. The supply of each is its datasheet's; the memory-type and
// capacity bytes are the ones flashrom's flashchips.h lists for the series' chips.
#include "chipbench/catalogue/low_voltage.h"

#include <algorithm>
#include <array>

namespace chipbench {
namespace {

constexpr LowVoltageRow row(std::uint8_t manufacturer, std::uint8_t memoryType,
                            std::uint8_t firstCapacity, std::uint8_t lastCapacity,
                            std::string_view name, std::string_view datasheet,
                            std::string_view sharedWith = {}) {
  return {manufacturer, memoryType, firstCapacity, lastCapacity, {name, datasheet, sharedWith}};
}

// No 3.3 V chip answers any ID of these rows in single-line SPI, except where `sharedWith`
// says so. The W25Q..FV answer EF60xx only in QPI mode, which they leave at power-up and
// which a single-line read cannot see.
constexpr std::array kRows = {
    row(0xEF, 0x50, 0x12, 0x14, "Winbond W25Q..BW", "Winbond W25Q80BW datasheet"),
    row(0xEF, 0x60, 0x00, 0xFF, "Winbond W25Q..EW/DW/FW/JW", "Winbond W25Q64FW datasheet"),
    row(0xEF, 0x80, 0x00, 0xFF, "Winbond W25Q..JW-IM/NW-IM", "Winbond W25Q128JW datasheet"),
    // Macronix gave its 3 V MX25L1635E (C22515), MX25L3239E and MX25L6439E and its MX25V
    // (C22553, C22554) the memory type of the MX25U, so only the MX25U capacities count.
    row(0xC2, 0x25, 0x33, 0x35, "Macronix MX25U", "Macronix MX25U1635E datasheet"),
    row(0xC2, 0x25, 0x36, 0x37, "Macronix MX25U", "Macronix MX25U6435F datasheet",
        "Macronix MX25L3239E, MX25L6439E"),
    row(0xC2, 0x25, 0x38, 0x3A, "Macronix MX25U/MX66U", "Macronix MX25U12835F datasheet"),
    row(0xC8, 0x60, 0x00, 0xFF, "GigaDevice GD25LQ/LE/LB", "GigaDevice GD25LQ64C datasheet"),
    row(0xC8, 0x63, 0x00, 0xFF, "GigaDevice GD25LF", "GigaDevice GD25LF128E datasheet"),
    row(0x9D, 0x70, 0x00, 0xFF, "ISSI IS25WP", "ISSI IS25WP064A datasheet"),
    // Micron's 3 V N25Q and MT25QL are 20BAxx.
    row(0x20, 0xBB, 0x00, 0xFF, "Micron N25Q..1E/MT25QU", "Micron MT25QU128ABA datasheet"),
    row(0x1C, 0x38, 0x00, 0xFF, "Eon EN25S", "Eon EN25S64 datasheet"),
    // XMC shares Micron's manufacturer byte; its 3 V XM25QH are 2040xx and 2070xx.
    row(0x20, 0x41, 0x00, 0xFF, "XMC XM25QU..C", "XMC XM25QU128C datasheet"),
    row(0x20, 0x50, 0x00, 0xFF, "XMC XM25QU..B/C", "XMC XM25QU80B datasheet"),
};

}  // namespace

std::span<const LowVoltageRow> lowVoltageRows() {
  return kRows;
}

std::optional<LowVoltageSeries> lowVoltageSeriesOf(std::uint32_t jedecId) {
  if (jedecId > 0xFFFFFF) return std::nullopt;
  const auto manufacturer = static_cast<std::uint8_t>(jedecId >> 16);
  const auto memoryType = static_cast<std::uint8_t>(jedecId >> 8);
  const auto capacity = static_cast<std::uint8_t>(jedecId);
  const auto row = std::find_if(kRows.begin(), kRows.end(), [&](const LowVoltageRow& r) {
    return r.manufacturer == manufacturer && r.memoryType == memoryType &&
           r.firstCapacity <= capacity && capacity <= r.lastCapacity;
  });
  if (row == kRows.end()) return std::nullopt;
  return row->series;
}

}  // namespace chipbench
