// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/crc16_edit.h"

#include <gtest/gtest.h>

#include <random>

#include "chipbench/buffer/crc16.h"
#include "chipbench/buffer/crc16_variants.h"
#include "tests/buffer/random_bytes.h"

namespace chipbench {
namespace {

// Property: for random buffers and random one-byte edits, the updated CRC equals the CRC
// computed afresh.
TEST(Crc16AfterEdit, EqualsFullComputationForRandomEdits) {
  // The seed is fixed, so the generator's raw sequence is the same on every run and a failing
  // trial can be repeated.
  std::mt19937 random(3);
  for (int trial = 0; trial < 2000; ++trial) {
    const auto length = std::uniform_int_distribution<std::uint32_t>(1, 5000)(random);
    std::vector<std::uint8_t> data =
        testing::RandomBytes(length, static_cast<std::uint32_t>(random()));
    // Every fifth trial edits the first or the last byte, the ends of the shift range.
    std::uint32_t address = std::uniform_int_distribution<std::uint32_t>(0, length - 1)(random);
    // Trials 0, 10, 20 edit address 0 and trials 5, 15, 25 edit length - 1. With a length of 1
    // both are the same byte.
    if (trial % 5 == 0) address = trial % 10 == 0 ? 0 : length - 1;
    const auto value = static_cast<std::uint8_t>(random());

    const std::uint16_t before = Crc16(data.data(), length);
    // The old byte has to be taken before the buffer is overwritten, because the update works only
    // from the old CRC, the length, the address and the two byte values.
    const std::uint8_t old = data[address];
    data[address] = value;
    ASSERT_EQ(Crc16AfterEdit(before, length, address, old, value),
              Crc16Reference(data.data(), length))
        << "length " << length << ", address " << address;
  }
}

// Each result is the input of the next update, so an error in one of the 200 edits would normally
// carry through to the single full pass at the end.
TEST(Crc16AfterEdit, ManyEditsOn16MegabytesStayExact) {
  constexpr std::uint32_t kLength = 16777216;
  std::vector<std::uint8_t> data = testing::RandomBytes(kLength, 4);
  std::uint16_t crc = Crc16(data.data(), kLength);
  std::mt19937 random(5);
  for (int edit = 0; edit < 200; ++edit) {
    const auto address = std::uniform_int_distribution<std::uint32_t>(0, kLength - 1)(random);
    const auto value = static_cast<std::uint8_t>(random());
    crc = Crc16AfterEdit(crc, kLength, address, data[address], value);
    data[address] = value;
  }
  EXPECT_EQ(crc, Crc16Reference(data.data(), kLength));
}

// Address 128 is the first one outside a length of 128, and with a length of 0 even address 0 is
// outside. The old and new bytes differ, so the CRC is not kept merely because the edit was empty.
TEST(Crc16AfterEdit, EditOutsideTheLengthChangesNothing) {
  EXPECT_EQ(Crc16AfterEdit(0x1234, 128, 128, 0x5A, 0xC3), 0x1234);
  EXPECT_EQ(Crc16AfterEdit(0x1234, 0, 0, 0x5A, 0xC3), 0x1234);
}

}  // namespace
}  // namespace chipbench
