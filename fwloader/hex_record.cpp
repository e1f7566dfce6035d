// SPDX-License-Identifier: GPL-3.0-or-later
#include "fwloader/hex_record.h"

#include "common/hex_digit.h"

namespace fwloader {
namespace {

// The two-digit field at `at`; the caller has made sure that the line holds it.
std::optional<std::uint8_t> Field(std::string_view line, std::size_t at) {
  const int high = chipbench::HexDigitValue(line[at]);
  const int low = chipbench::HexDigitValue(line[at + 1]);
  if (high < 0 || low < 0) return std::nullopt;
  return static_cast<std::uint8_t>(high * 16 + low);
}

}  // namespace

bool HexRecord::checksumMatches() const {
  // A record fits when all its bytes and the checksum add up to 0 modulo 256: 02 00 10 00 12 34
  // sums to 0x58, so the checksum must be 0xA8.
  unsigned sum = count + addressHigh + addressLow + type;
  for (std::uint8_t byte : data) sum += byte;
  return static_cast<std::uint8_t>(0U - sum) == checksum;
}

std::uint32_t HexRecord::segmentBase() const {
  // Too little data gives base 0 instead of a read past the vector. Data 10 00 gives 0x1000 * 16 =
  // 0x10000.
  if (data.size() < 2) return 0;
  return (data[0] * 256U + data[1]) * 16U;
}

std::optional<HexRecord> ParseRecord(std::string_view line) {
  // The count sits at characters 1 and 2, so three characters must exist before it can be read.
  if (line.size() < 3) return std::nullopt;
  const auto count = Field(line, 1);
  if (!count) return std::nullopt;
  // Data starts at character 9, two digits per byte. A count of 16 puts the checksum at 41 and
  // needs 43 characters; this one length check covers every later Field call.
  const std::size_t checksumAt = 9 + 2 * std::size_t{*count};
  if (line.size() < checksumAt + 2) return std::nullopt;

  HexRecord record;
  record.count = *count;
  const auto high = Field(line, 3);
  const auto low = Field(line, 5);
  const auto type = Field(line, 7);
  const auto checksum = Field(line, checksumAt);
  if (!high || !low || !type || !checksum) return std::nullopt;
  record.addressHigh = *high;
  record.addressLow = *low;
  record.type = *type;
  record.checksum = *checksum;
  record.data.reserve(record.count);
  for (std::size_t at = 9; at < checksumAt; at += 2) {
    const auto byte = Field(line, at);
    if (!byte) return std::nullopt;
    record.data.push_back(*byte);
  }
  return record;
}

}  // namespace fwloader
