// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/crc16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chipbench/buffer/crc16_variants.h"
#include "tests/buffer/random_bytes.h"

namespace chipbench {
namespace {

using Method = std::uint16_t (*)(const std::uint8_t*, std::size_t);

struct NamedMethod {
  const char* name;
  Method method;
};

std::vector<NamedMethod> Methods() {
  std::vector<NamedMethod> methods = {
      {"reference", Crc16Reference}, {"slicing", Crc16Slicing}, {"Crc16", Crc16}};
  // The carry-less multiply method joins only where the support check allows it. Elsewhere the
  // tests run with the other three, so a pass there says nothing about this one.
  if (Crc16ClmulSupported()) methods.push_back({"clmul", Crc16Clmul});
  return methods;
}

TEST(Crc16, KnownValues) {
  struct Known {
    std::vector<std::uint8_t> bytes;
    std::uint16_t crc;
  };
  const std::string check = "123456789";
  // 0x31C3 is the published check value of CRC-16/XMODEM for these nine digits. The empty entry
  // may hand each method a null pointer with a size of 0, which must give 0 without reading
  // anything.
  const Known known[] = {
      {{check.begin(), check.end()}, 0x31C3},         {{}, 0x0000},
      {std::vector<std::uint8_t>(16, 0xFF), 0x0041},   // erased 24C00
      {std::vector<std::uint8_t>(128, 0xFF), 0xEDA9},  // erased 24C01
      {std::vector<std::uint8_t>(256, 0xFF), 0x1AC7},  // erased 256-byte chip
  };
  for (const NamedMethod& m : Methods()) {
    for (const Known& k : known) {
      EXPECT_EQ(m.method(k.bytes.data(), k.bytes.size()), k.crc)
          << m.name << " over " << k.bytes.size() << " bytes";
    }
  }
}

// The reference is the yardstick here and is also in the list, where it merely agrees with itself.
// What ties it to the right polynomial and start value is KnownValues.
TEST(Crc16, MethodsAgreeOnEveryLengthUpTo1024) {
  // Spare bytes in front let the start move across alignments.
  const std::vector<std::uint8_t> data = testing::RandomBytes(1024 + 16, 1);
  // The start offset follows the length: length 35 starts at byte 3. The largest offset is 15, at
  // length 1023, which ends at byte 1038 of the 1040 available.
  for (std::size_t length = 0; length <= 1024; ++length) {
    const std::uint8_t* start = data.data() + length % 16;
    const std::uint16_t expected = Crc16Reference(start, length);
    for (const NamedMethod& m : Methods()) {
      ASSERT_EQ(m.method(start, length), expected) << m.name << " over " << length << " bytes";
    }
  }
}

TEST(Crc16, MethodsAgreeOn16Megabytes) {
  const std::vector<std::uint8_t> data = testing::RandomBytes(16777216, 2);
  const std::uint16_t expected = Crc16Reference(data.data(), data.size());
  for (const NamedMethod& m : Methods()) {
    EXPECT_EQ(m.method(data.data(), data.size()), expected) << m.name;
  }
}

// The hexadecimal digits are upper case and padded with zeros to four, so 0x00AB keeps both
// leading zeros.
TEST(Crc16, ChecksumText) {
  EXPECT_EQ(ChecksumText(0x0000), "0x0000");
  EXPECT_EQ(ChecksumText(0x00AB), "0x00AB");
  EXPECT_EQ(ChecksumText(0xEDA9), "0xEDA9");
}

}  // namespace
}  // namespace chipbench
