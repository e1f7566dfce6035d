// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/layout/image_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/descriptor_image.h"

namespace chipbench {
namespace {

using testing::BuildDescriptorImage;
using testing::PutLe16;
using testing::PutLe32;

// A GUID written as text, in the byte order files store it: the first three fields
// little-endian, the last two as written.
std::vector<std::uint8_t> GuidBytes(const std::string& text) {
  // Without the dashes each two characters are one byte. The swaps below need at least 8 bytes, so
  // the text must have 16 digits or more.
  std::string hex;
  for (char c : text)
    if (c != '-') hex += c;
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  // The three reversals cover fields of 4, 2 and 2 bytes: 3B6686BD-0D76-4030 becomes BD 86 66 3B
  // 76 0D 30 40.
  std::reverse(bytes.begin(), bytes.begin() + 4);
  std::reverse(bytes.begin() + 4, bytes.begin() + 6);
  std::reverse(bytes.begin() + 6, bytes.begin() + 8);
  return bytes;
}

// A null kind says that no header may be found. With a kind but no imageOffset, the header is
// recognised but gives no usable place for the image inside the file.
struct CapsuleCase {
  const char* what;
  std::vector<std::uint8_t> start;  // the file's first bytes
  std::uint32_t length;             // the file's length
  const char* kind;                 // none: no header found
  std::optional<std::uint32_t> imageOffset;
};

constexpr const char* kAptio = "AMI Aptio capsule (ASUS .CAP)";

// A capsule header: GUID, HeaderSize, Flags, CapsuleImageSize; then AMI's RomImageOffset.
std::vector<std::uint8_t> Capsule(const char* guid, std::uint32_t headerSize,
                                  std::uint16_t romImageOffset = 0) {
  std::vector<std::uint8_t> bytes = GuidBytes(guid);
  // The GUID fills bytes 0 to 15. Growing to 32 makes room for the fields written at 16, 24 and
  // 28, and leaves the flags at 20 zero.
  bytes.resize(32, 0);
  PutLe32(bytes, 16, headerSize);
  PutLe32(bytes, 24, 0x1000);
  PutLe16(bytes, 28, romImageOffset);
  return bytes;
}

// The AMI rows give the two offset fields different values, 0x1C and 0x800, so reading the wrong
// one shows. An offset must lie inside the file: 0x1000 in a file of 0x1000 bytes is one past the
// last byte and counts as none. The short AMI file ends after its 16-byte GUID, so its kind is
// known while the offset cannot be read.
const CapsuleCase kCapsuleCases[] = {
    {"UEFI", Capsule("3B6686BD-0D76-4030-B70E-B5519E2FC5A0", 0x1C), 0x1000, "UEFI capsule", 0x1C},
    {"UEFI FMP", Capsule("6DCBD5ED-E82D-4C44-BDA1-7194199AD92A", 0x20), 0x1000, "UEFI FMP capsule",
     0x20},
    {"Intel", Capsule("539182B9-ABB5-4391-B69A-E3A943F72FCC", 0x400), 0x1000, "Intel capsule",
     0x400},
    {"Lenovo", Capsule("E20BAFD3-9914-4F4F-9537-3129E090EB3C", 0x1C), 0x1000, "Lenovo capsule",
     0x1C},
    {"Lenovo, the other GUID", Capsule("25B5FE76-8243-4A5C-A9BD-7EE3246198B5", 0x50), 0x1000,
     "Lenovo capsule", 0x50},
    {"Toshiba", Capsule("3BE07062-1D51-45D2-832B-F093257ED461", 0x20), 0x1000, "Toshiba capsule",
     0x20},
    {"AMI signed: RomImageOffset, not HeaderSize",
     Capsule("4A3CA68B-7723-48FB-803D-578CC1FEC44D", 0x1C, 0x800), 0x1000, kAptio, 0x800},
    {"AMI unsigned", Capsule("14EEBB90-890A-43DB-AED1-5D3C4588A418", 0x1C, 0x800), 0x1000, kAptio,
     0x800},
    {"an offset at the file's end points at nothing",
     Capsule("3B6686BD-0D76-4030-B70E-B5519E2FC5A0", 0x1000), 0x1000, "UEFI capsule", std::nullopt},
    {"a zero offset is none", Capsule("14EEBB90-890A-43DB-AED1-5D3C4588A418", 0x1C, 0), 0x1000,
     kAptio, std::nullopt},
    {"a file too short for the offset field", GuidBytes("4A3CA68B-7723-48FB-803D-578CC1FEC44D"), 16,
     kAptio, std::nullopt},
    {"U-Boot uImage", {0x27, 0x05, 0x19, 0x56}, 64, "U-Boot uImage", std::nullopt},
    {"Broadcom TRX", {'H', 'D', 'R', '0'}, 64, "Broadcom TRX", std::nullopt},
    {"a GUID one byte off", GuidBytes("3B6686BD-0D76-4030-B70E-B5519E2FC5A1"), 0x1000, nullptr,
     std::nullopt},
    {"a GUID in text byte order",
     {0x3B, 0x66, 0x86, 0xBD, 0x0D, 0x76, 0x40, 0x30},
     0x1000,
     nullptr,
     std::nullopt},
    {"a magic cut short", {0x27, 0x05, 0x19}, 3, nullptr, std::nullopt},
};

// Names the case in GoogleTest's output, where the raw struct would be printed otherwise.
void PrintTo(const CapsuleCase& c, std::ostream* out) {
  *out << c.what;
}

class FindsCapsule : public ::testing::TestWithParam<CapsuleCase> {};

TEST_P(FindsCapsule, KindAndOffset) {
  const CapsuleCase& c = GetParam();
  // The rest of the file is filled with 0xFF, so bytes after a short start do not come out as zero
  // fields.
  std::vector<std::uint8_t> file(c.length, 0xFF);
  // The copy is limited to the file's length, so a case may describe a file shorter than its
  // start.
  std::copy_n(c.start.begin(), std::min<std::size_t>(c.start.size(), c.length), file.begin());
  const auto header = FindCapsuleHeader(file);
  ASSERT_EQ(header.has_value(), c.kind != nullptr);
  // Cases without a header end here, because the lines below read through the optional.
  if (!header) return;
  EXPECT_EQ(header->kind, c.kind);
  EXPECT_EQ(header->imageOffset, c.imageOffset);
}

INSTANTIATE_TEST_SUITE_P(Capsules, FindsCapsule, ::testing::ValuesIn(kCapsuleCases));

// Equals one component of density 0, so a descriptor built with the default density claims exactly
// this chip's size.
constexpr std::uint64_t kChip = 512 * 1024;

// concerns lists the expected warnings in order, with a repeat where two warnings share a kind.
struct CheckCase {
  const char* what;
  std::vector<std::uint8_t> image;
  std::vector<ImageConcern> concerns;
};

std::vector<std::uint8_t> Erased(std::size_t length) {
  return std::vector<std::uint8_t>(length, 0xFF);
}

std::vector<std::uint8_t> ErasedBut(std::size_t length, std::size_t at) {
  std::vector<std::uint8_t> image = Erased(length);
  // 0xFE differs from an erased byte in a single bit, the smallest change that must keep the image
  // from counting as erased.
  image[at] = 0xFE;
  return image;
}

// A descriptor of one 512 KiB component (density 0) with the given regions.
std::vector<std::uint8_t> Described(std::vector<testing::RegionEntry> regions,
                                    std::uint32_t density = 0) {
  return BuildDescriptorImage({.size = 0x2000, .densities = {density}, .regions = regions});
}

// 4096 + 9 bytes leave a tail after the last full block, and the written byte at 4096 + 8 is the
// final one, so a check that stops early misses it. The chip's last address is 0x7FFFF: a region
// ending there fits, while 0x80FFF lies past it, whether the region starts inside the chip or at
// 0x80000. The larger flash has density 1, 1 MiB.
const CheckCase kCheckCases[] = {
    {"all erased, a block and a bit", Erased(4096 + 9), {ImageConcern::AllErased}},
    {"an empty file writes nothing", {}, {ImageConcern::AllErased}},
    {"one byte written, in the first block", ErasedBut(4096 + 9, 17), {}},
    {"one byte written, in the tail", ErasedBut(4096 + 9, 4096 + 8), {}},
    {"a capsule", Capsule("3B6686BD-0D76-4030-B70E-B5519E2FC5A0", 0x1C), {ImageConcern::Capsule}},
    {"a descriptor that fits", Described({{0, 0, 0xFFF}, {1, 0x1000, 0x7FFFF}}), {}},
    {"a descriptor for a larger flash",
     Described({{0, 0, 0xFFF}}, 1),
     {ImageConcern::DescriptorSize}},
    {"regions past the chip's end, each",
     Described({{0, 0, 0xFFF}, {1, 0x1000, 0x80FFF}, {2, 0x80000, 0x80FFF}}),
     {ImageConcern::RegionPastEnd, ImageConcern::RegionPastEnd}},
};

void PrintTo(const CheckCase& c, std::ostream* out) {
  *out << c.what;
}

class ChecksImage : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ChecksImage, Concerns) {
  const CheckCase& c = GetParam();
  std::vector<ImageConcern> concerns;
  for (const ImageWarning& warning : CheckImageForChip(c.image, kChip))
    concerns.push_back(warning.concern);
  // Comparing whole vectors also catches a warning too many, a missing one and a changed order.
  EXPECT_EQ(concerns, c.concerns);
}

INSTANTIATE_TEST_SUITE_P(Checks, ChecksImage, ::testing::ValuesIn(kCheckCases));

TEST(CheckImageForChip, WarningsCarryWhatTheyAreAbout) {
  const std::vector<ImageWarning> warnings =
      CheckImageForChip(Described({{0, 0, 0xFFF}, {3, 0xFF000, 0xFFFFF}}, 1), kChip);
  ASSERT_EQ(warnings.size(), 2U);
  EXPECT_EQ(warnings[0].concern, ImageConcern::DescriptorSize);
  EXPECT_EQ(warnings[0].claimedSize, 1024U * 1024);
  EXPECT_EQ(warnings[0].chipSize, kChip);
  EXPECT_EQ(warnings[1].concern, ImageConcern::RegionPastEnd);
  // Stops before the optional is read; which optional a warning carries depends on its concern.
  ASSERT_TRUE(warnings[1].region);
  EXPECT_EQ(warnings[1].region->name, "gbe");
  EXPECT_EQ(warnings[1].region->to, 0xFFFFFU);

  const std::vector<ImageWarning> capsule =
      CheckImageForChip(Capsule("4A3CA68B-7723-48FB-803D-578CC1FEC44D", 0x1C, 0x1E), kChip);
  ASSERT_EQ(capsule.size(), 1U);
  ASSERT_TRUE(capsule[0].capsule);
  EXPECT_EQ(capsule[0].capsule->kind, kAptio);
  EXPECT_EQ(capsule[0].capsule->imageOffset, 0x1EU);
}

}  // namespace
}  // namespace chipbench
