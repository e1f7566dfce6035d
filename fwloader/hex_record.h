// SPDX-License-Identifier: GPL-3.0-or-later
// One Intel HEX record, read at its fixed character positions.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace fwloader {

enum RecordType : std::uint8_t { RecordData = 0, RecordEnd = 1, RecordSegment = 2 };

struct HexRecord {
  std::uint8_t count = 0;
  std::uint8_t addressHigh = 0;
  std::uint8_t addressLow = 0;
  std::uint8_t type = 0;
  std::vector<std::uint8_t> data;  // `count` bytes
  std::uint8_t checksum = 0;

  [[nodiscard]] std::uint32_t address() const { return addressHigh * 256U + addressLow; }
  [[nodiscard]] bool checksumMatches() const;
  // A segment record's base: its first two data bytes, high byte first, times 16.
  [[nodiscard]] std::uint32_t segmentBase() const;
};

// The record of one line, or nothing when the line is too short for the fields its byte count
// announces or one of those fields holds a character that is not a hexadecimal digit. The
// record mark and anything after the checksum are not examined.
[[nodiscard]] std::optional<HexRecord> ParseRecord(std::string_view line);

}  // namespace fwloader
