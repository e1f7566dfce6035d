// SPDX-License-Identifier: GPL-3.0-or-later
// The serial field's text, the bytes of each format, and the merge into an image.
#include "chipbench/production/serial_number.h"

#include <gtest/gtest.h>

namespace chipbench {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Follows a serial number from the text that describes its field, through the bytes and the
// readable text of each format, to its place in a chip image. The tests work on plain values and
// tables of cases, with no programmer or file involved.
TEST(SerialNumber, TheFieldTextIsRead) {
  // Addresses and numbers may be decimal or hexadecimal, and a missing step means 1. A MAC start
  // may itself contain the separator: its six colon-separated pairs belong to the start, and only
  // a seventh part is the step.
  const struct {
    const char* text;
    std::uint32_t address;
    SerialFormat format;
    std::uint64_t start;
    std::uint64_t step;
  } cases[] = {
      {"0x1000:dec8:1", 0x1000, SerialFormat::Dec8, 1, 1},
      {"4096:hex8:0xABCD:16", 4096, SerialFormat::Hex8, 0xABCD, 16},
      {"0:le32:7:2", 0, SerialFormat::Le32, 7, 2},
      {"0x20:be32:4294967295", 0x20, SerialFormat::Be32, 0xFFFFFFFF, 1},
      {"0x10:mac:00:1E:06:00:00:01", 0x10, SerialFormat::Mac, 0x001E06000001, 1},
      {"0x10:mac:00:1E:06:00:00:01:2", 0x10, SerialFormat::Mac, 0x001E06000001, 2},
      {"0x10:mac:001E060000FF:3", 0x10, SerialFormat::Mac, 0x001E060000FF, 3},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto field = ParseSerialField(c.text, error);
    ASSERT_TRUE(field) << c.text << ": " << error;
    EXPECT_EQ(field->address, c.address) << c.text;
    EXPECT_EQ(field->format, c.format) << c.text;
    EXPECT_EQ(field->start, c.start) << c.text;
    EXPECT_EQ(field->step, c.step) << c.text;
  }
}

TEST(SerialNumber, ABadFieldTextIsRefused) {
  // Several texts lie just past a limit: nine digits for dec8, and 2 to the power 32 for le32 and
  // for the address. A step of 0 is refused as well, since it would give every chip the same
  // number.
  for (const char* text :
       {"", "0x10", "0x10:dec8", "0x10:dec9:1", "x:dec8:1", "0x10:dec8:100000000",
        "0x10:le32:4294967296", "0x10:dec8:1:0", "0x10:dec8:1:x", "0x10:mac:00:1E:06:00:00",
        "0x10:mac:1", "0x10:mac:00-1E-06-00-00-01", "0x100000000:dec8:1"}) {
    std::string error;
    EXPECT_FALSE(ParseSerialField(text, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(SerialNumber, EachFormatWritesItsBytes) {
  // The two 32-bit formats differ only in byte order; their text is the same decimal number,
  // 0x01020304 being 16909060. A MAC is six bytes, highest first.
  const struct {
    SerialFormat format;
    std::uint64_t number;
    Bytes bytes;
    const char* text;
  } cases[] = {
      {SerialFormat::Dec8, 1234, {'0', '0', '0', '0', '1', '2', '3', '4'}, "00001234"},
      {SerialFormat::Hex8, 0xABCD, {'0', '0', '0', '0', 'A', 'B', 'C', 'D'}, "0000ABCD"},
      {SerialFormat::Le32, 0x01020304, {4, 3, 2, 1}, "16909060"},
      {SerialFormat::Be32, 0x01020304, {1, 2, 3, 4}, "16909060"},
      {SerialFormat::Mac,
       0x001E06000102,
       {0x00, 0x1E, 0x06, 0x00, 0x01, 0x02},
       "00:1E:06:00:01:02"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SerialBytes(c.format, c.number), c.bytes) << c.text;
    EXPECT_EQ(SerialText(c.format, c.number), c.text);
  }
}

TEST(SerialNumber, TheMergeChangesOnlyTheField) {
  Bytes image(16, 0x55);
  const SerialField field{4, SerialFormat::Be32, 0, 1};
  // The number written is the argument, not the start stored in the field, which is 0 here.
  MergeSerial(image, field, 0xA1B2C3D4);
  Bytes expected(16, 0x55);
  expected[4] = 0xA1;
  expected[5] = 0xB2;
  expected[6] = 0xC3;
  expected[7] = 0xD4;
  EXPECT_EQ(image, expected);
  // A field past the end of a short image: the image grows, erased.
  Bytes shortImage(2, 0x00);
  // The field ends at 4 + 4 = 8, so the two-byte image grows to eight bytes. The gap at offsets 2
  // and 3 gets 0xFF, and the number follows it.
  MergeSerial(shortImage, field, 1);
  EXPECT_EQ(shortImage, (Bytes{0, 0, 0xFF, 0xFF, 0, 0, 0, 1}));
}

TEST(SerialNumber, TheFieldMustFitTheChip) {
  // The end of the field may equal the chip size: 248 + 8 is 256 and fits, 249 + 8 is 257 and does
  // not. A MAC takes six bytes, so it still fits at 250.
  EXPECT_TRUE(SerialFitsChip({248, SerialFormat::Dec8, 0, 1}, 256));
  EXPECT_FALSE(SerialFitsChip({249, SerialFormat::Dec8, 0, 1}, 256));
  EXPECT_TRUE(SerialFitsChip({250, SerialFormat::Mac, 0, 1}, 256));
  // In 32 bits this address plus 4 would wrap round to 3 and seem to fit.
  EXPECT_FALSE(SerialFitsChip({0xFFFFFFFF, SerialFormat::Le32, 0, 1}, 256));
}

}  // namespace
}  // namespace chipbench
