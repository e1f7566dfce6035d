// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "fwloader/hex_record.h"

namespace {

// A heap copy of exactly the line's length, so the sanitizer sees any read past its end.
std::unique_ptr<char[]> exactCopy(std::string_view line) {
  auto copy = std::make_unique<char[]>(line.size());
  line.copy(copy.get(), line.size());
  return copy;
}

TEST(FwloaderHexRecord, ReadsFieldsInEitherCase) {
  const auto record = fwloader::ParseRecord(":02010000a55AFE");
  // A refused line stops the test here, because the checks below dereference the record.
  ASSERT_TRUE(record);
  EXPECT_EQ(record->count, 2);
  EXPECT_EQ(record->address(), 0x0100U);
  EXPECT_EQ(record->type, fwloader::RecordData);
  EXPECT_EQ(record->data, (std::vector<std::uint8_t>{0xA5, 0x5A}));
  // The bytes and the checksum add up to zero in the low byte: 02+01+00+00+A5+5A is 0x102, and
  // adding FE gives 0x200.
  EXPECT_TRUE(record->checksumMatches());
}

TEST(FwloaderHexRecord, EveryTruncationOfARecordIsRefusedWithoutReadingPastIt) {
  const std::string_view full = ":10000000C0C1C2C3C4C5C6C7C8C9CACBCCCDCECF78";
  // Runs from the empty line up to 42 of the 43 characters, which lacks just the last checksum
  // digit.
  for (std::size_t length = 0; length < full.size(); ++length) {
    const auto copy = exactCopy(full.substr(0, length));
    EXPECT_FALSE(fwloader::ParseRecord({copy.get(), length})) << "length " << length;
  }
  const auto copy = exactCopy(full);
  EXPECT_TRUE(fwloader::ParseRecord({copy.get(), full.size()}));
}

TEST(FwloaderHexRecord, ANonHexCharacterInAnyFieldIsRefused) {
  const std::string full = ":02010000A55AFE";
  // Position 0 holds the colon, so the loop starts at the count's first digit.
  for (std::size_t at = 1; at < full.size(); ++at) {
    std::string line = full;
    line[at] = 'G';
    EXPECT_FALSE(fwloader::ParseRecord(line)) << "position " << at;
  }
}

}  // namespace
