// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/layout/flash_descriptor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/descriptor_image.h"

namespace chipbench {
namespace {

using testing::BuildDescriptorImage;
using testing::DescriptorImage;
using testing::PutGbeBank;
using testing::RegionEntry;

// Tests what ReadFlashLayout makes of descriptor images built in memory, and how MacText prints an
// address. Rows of kLayoutCases and kMacCases become images through BuildDescriptorImage, and the
// parameterized tests compare the regions, flash size and MAC address read back. Plain tests cover
// the signature, images cut at each length, a GbE region that is absent or outside the image, and
// lookups by name and address. Each test builds its own image, so it may change bytes before
// reading without affecting another.
constexpr std::uint64_t kMiB = 1024 * 1024;

// One region as it should be read back. Both from and to belong to the region, so a 4 KiB region
// at 0 is 0x0 to 0xFFF.
struct Seen {
  int index;
  const char* name;
  const char* title;
  std::uint32_t from;
  std::uint32_t to;
};

struct LayoutCase {
  const char* what;
  DescriptorImage descriptor;
  std::vector<Seen> regions;  // in address order
  // A component holds 512 KiB shifted left by its density: 5 gives 16 MiB, and {4, 2} gives 8 + 2
  // = 10 MiB. Rows that set no density expect 512 KiB. Empty means the size cannot be told, which
  // does not stop the regions from being read.
  std::optional<std::uint64_t> flashSize;
  std::size_t cutAt = 0;  // the image's length when not the descriptor's
};

// Addresses are stored in units of 4 KiB. In the masking row 0x4001000 becomes 0x4001, of which 12
// bits leave 0x001, so the region is read at 0x1000. The last two rows fit 4-byte entries starting
// at 0x40: a master section at 0x50 leaves room for entries 0 to 3, and a cut at 0x46 falls inside
// entry 1, which is then dropped whole.
const LayoutCase kLayoutCases[] = {
    {"later layout: every region it names, in address order, unused entries left out",
     {.size = 0x10000,
      .densities = {5},
      .regions = {{0, 0x0, 0xFFF},
                  {1, 0x8000, 0xFFFF},
                  {2, 0x3000, 0x7FFF},
                  {3, 0x1000, 0x2FFF},
                  {8, 0x7000000, 0x7FFFFFF},
                  {13, 0x4000000, 0x4000FFF},
                  {15, 0x6000000, 0x6000FFF}}},
     {{0, "descriptor", "Descriptor", 0x0, 0xFFF},
      {3, "gbe", "GbE", 0x1000, 0x2FFF},
      {2, "me", "ME", 0x3000, 0x7FFF},
      {1, "bios", "BIOS", 0x8000, 0xFFFF},
      {13, "region13", "Region 13", 0x4000000, 0x4000FFF},
      {15, "ptt", "PTT", 0x6000000, 0x6000FFF},
      {8, "ec", "EC", 0x7000000, 0x7FFFFFF}},
     16 * kMiB},
    {"version 1: five entries with 12-bit fields, 3-bit densities",
     {.readClock = 0,
      .densities = {3},
      .regions = {{0, 0x0, 0xFFF},
                  {4, 0x2000, 0x2FFF},
                  {5, 0x3000, 0x3FFF},  // past the five entries version 1 has
                  {1, 0x1000, 0xFFFFFF}}},
     {{0, "descriptor", "Descriptor", 0x0, 0xFFF},
      {1, "bios", "BIOS", 0x1000, 0xFFFFFF},
      {4, "pdr", "Platform data", 0x2000, 0x2FFF}},
     4 * kMiB},
    {"version 1 masks the bits above 12 of each field",
     {.readClock = 0, .regions = {{1, 0x4001000, 0x4001FFF}}},
     {{1, "bios", "BIOS", 0x1000, 0x1FFF}},
     512 * 1024},
    {"two components add up", {.readClock = 0, .densities = {4, 2}, .regions = {}}, {}, 10 * kMiB},
    {"two components in the 4-bit fields", {.densities = {6, 5}, .regions = {}}, {}, 48 * kMiB},
    {"a second component marked unused", {.densities = {6, 0xF}, .regions = {}}, {}, 32 * kMiB},
    {"the first component cannot be unused", {.densities = {0xF}, .regions = {}}, {}, std::nullopt},
    {"a reserved density leaves the size unknown",
     {.densities = {9}, .regions = {{1, 0x0, 0xFFFF}}},
     {{1, "bios", "BIOS", 0x0, 0xFFFF}},
     std::nullopt},
    {"an unknown read clock: no size, regions read with 15-bit fields",
     {.readClock = 1, .densities = {5}, .regions = {{1, 0x2000000, 0x3FFFFFF}}},
     {{1, "bios", "BIOS", 0x2000000, 0x3FFFFFF}},
     std::nullopt},
    {"the region section ends where the master section starts",
     {.fmba = 0x50,
      .regions = {{0, 0x0, 0xFFF}, {1, 0x1000, 0x1FFF}, {3, 0x2000, 0x2FFF}, {4, 0x3000, 0x3FFF}}},
     {{0, "descriptor", "Descriptor", 0x0, 0xFFF},
      {1, "bios", "BIOS", 0x1000, 0x1FFF},
      {3, "gbe", "GbE", 0x2000, 0x2FFF}},
     512 * 1024},
    {"entries past the image's end are not read",
     {.regions = {{0, 0x0, 0xFFF}, {1, 0x1000, 0x1FFF}}},
     {{0, "descriptor", "Descriptor", 0x0, 0xFFF}},
     512 * 1024,
     0x46},
};

// GoogleTest finds this overload by the argument's type and prints the case's description in place
// of its raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) {
  *out << c.what;
}

class ReadsLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ReadsLayout, RegionsAndSize) {
  const LayoutCase& c = GetParam();
  std::vector<std::uint8_t> image = BuildDescriptorImage(c.descriptor);
  // 0 stands for no cut, so a row cannot ask for an empty image; ACutImageReadsOnlyWhatItHolds
  // covers that length.
  if (c.cutAt != 0) image.resize(c.cutAt);
  const FlashLayout layout = ReadFlashLayout(image);
  EXPECT_TRUE(layout.found);
  EXPECT_EQ(layout.flashSize, c.flashSize);
  // Has to stop the test on a mismatch, because the loop indexes layout.regions by the expected
  // count.
  ASSERT_EQ(layout.regions.size(), c.regions.size());
  for (std::size_t i = 0; i < c.regions.size(); ++i) {
    const FlashRegion& r = layout.regions[i];
    const Seen& e = c.regions[i];
    EXPECT_EQ(r.index, e.index) << i;
    EXPECT_EQ(r.name, e.name) << i;
    EXPECT_EQ(r.title, e.title) << i;
    EXPECT_EQ(r.from, e.from) << i;
    EXPECT_EQ(r.to, e.to) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Layout, ReadsLayout, ::testing::ValuesIn(kLayoutCases));

TEST(ReadFlashLayout, NeedsTheSignatureAt0x10) {
  std::vector<std::uint8_t> image = BuildDescriptorImage({.regions = {{1, 0, 0xFFFF}}});
  EXPECT_TRUE(ReadFlashLayout(image).found);
  // The last of the signature's four bytes, 0x10 to 0x13. Changing it alone must make the whole
  // descriptor count as absent, regions included.
  image[0x13] = 0x0E;
  EXPECT_FALSE(ReadFlashLayout(image).found);
  EXPECT_TRUE(ReadFlashLayout(image).regions.empty());
  // The signature at the start, as the oldest chipsets had it, is not looked for.
  std::vector<std::uint8_t> shifted(image.begin() + 0x10, image.end());
  // Byte 3 here is the former byte 0x13, altered above. Restoring it makes the signature whole
  // again, so the failure to find it comes from its place and not from its value.
  shifted[3] = 0x0F;
  EXPECT_FALSE(ReadFlashLayout(shifted).found);
}

// Every cut of a descriptor image is read without touching a byte past it (each cut is a
// buffer of its own length, for the sanitizers), and what it holds whole is read as whole.
TEST(ReadFlashLayout, ACutImageReadsOnlyWhatItHolds) {
  const std::vector<std::uint8_t> image = BuildDescriptorImage(
      {.size = 0x2000, .regions = {{0, 0, 0xFFF}, {3, 0x1000, 0x1FFF}, {1, 0x2000, 0xFFFFF}}});
  const FlashLayout whole = ReadFlashLayout(image);
  ASSERT_EQ(whole.regions.size(), 3U);
  // Both ends are included: the empty buffer and the uncut image.
  for (std::size_t length = 0; length <= image.size(); ++length) {
    const std::vector<std::uint8_t> cut(image.begin(),
                                        image.begin() + static_cast<std::ptrdiff_t>(length));
    const FlashLayout layout = ReadFlashLayout(cut);
    // The signature ends at 0x13, so 0x14 bytes are the least that can hold it.
    ASSERT_EQ(layout.found, length >= 0x14) << length;
    // From this length on all three regions are expected. Shorter cuts may lose some, and their
    // number is not checked.
    if (length >= 0x80) {
      ASSERT_EQ(layout.regions.size(), 3U) << length;
    }
    // Below this length the density field is not held whole, so no size may be given.
    if (length < 0x34) {
      ASSERT_FALSE(layout.flashSize) << length;
    }
    // The GbE region starts at 0x1000 and the address is its first six bytes, 0x1000 to 0x1005.
    // The region list is complete long before that, so a region can be known while its contents
    // are missing.
    ASSERT_EQ(layout.mac.has_value(), length >= 0x1006) << length;
  }
}

// The two addresses differ, so the result shows which bank was read. Both contain bytes below
// 0x10, which MacText has to pad to two digits.
constexpr MacAddress kMacA{0x00, 0x1E, 0x06, 0x45, 0x3A, 0xB2};
constexpr MacAddress kMacB{0x02, 0xAB, 0xCD, 0xEF, 0x01, 0x23};

// expected is compared as an optional, so a missing address fails the case as a wrong one does.
struct MacCase {
  const char* what;
  bool bank0Valid;
  bool bank1Valid;
  std::optional<MacAddress> expected;
};

const MacCase kMacCases[] = {
    {"bank 0 valid", true, false, kMacA},
    {"bank 0 first when both are", true, true, kMacA},
    {"bank 1 valid only", false, true, kMacB},
    {"neither valid: bank 0's bytes", false, false, kMacA},
};

void PrintTo(const MacCase& c, std::ostream* out) {
  *out << c.what;
}

class ReadsMac : public ::testing::TestWithParam<MacCase> {};

TEST_P(ReadsMac, FromTheValidBank) {
  const MacCase& c = GetParam();
  // GbE region 0x1000-0x2FFF: banks at 0x1000 and 0x2000.
  std::vector<std::uint8_t> image =
      BuildDescriptorImage({.size = 0x4000, .regions = {{3, 0x1000, 0x2FFF}}});
  // Both banks are written in each case and differ in address and, where the case says so, in
  // validity. A bank marked invalid still holds its address, which the last case relies on.
  PutGbeBank(image, 0x1000, kMacA, c.bank0Valid);
  PutGbeBank(image, 0x2000, kMacB, c.bank1Valid);
  EXPECT_EQ(ReadFlashLayout(image).mac, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Mac, ReadsMac, ::testing::ValuesIn(kMacCases));

TEST(ReadFlashLayout, NoMacWithoutAGbeRegionInTheImage) {
  std::vector<std::uint8_t> image =
      BuildDescriptorImage({.size = 0x4000, .regions = {{1, 0x1000, 0x2FFF}}});
  // The bytes at 0x1000 are a valid bank, but the region there is number 1 and not the GbE region
  // 3, so they must not be taken for an address.
  PutGbeBank(image, 0x1000, kMacA, true);
  EXPECT_FALSE(ReadFlashLayout(image).mac);
  // Now the GbE region exists, but it starts at 0x4000, exactly where the image ends.
  image = BuildDescriptorImage({.size = 0x4000, .regions = {{3, 0x4000, 0x5FFF}}});
  EXPECT_FALSE(ReadFlashLayout(image).mac);
}

TEST(FlashLayout, FindsRegionsByNameAndAddress) {
  const FlashLayout layout = ReadFlashLayout(
      BuildDescriptorImage({.regions = {{0, 0, 0xFFF}, {3, 0x1000, 0x2FFF}, {1, 0x8000, 0xFFFF}}}));
  ASSERT_NE(layout.region("gbe"), nullptr);
  EXPECT_EQ(layout.region("gbe")->from, 0x1000U);
  EXPECT_EQ(layout.region("me"), nullptr);
  // Probes the first and last address of regions and of the gap between gbe and bios, since an end
  // address taken as exclusive would show just there. 0x10000 is the first address after the last
  // region.
  const std::vector<std::pair<std::uint32_t, const char*>> at{
      {0x0, "descriptor"}, {0x1000, "gbe"},  {0x2FFF, "gbe"},  {0x3000, nullptr},
      {0x7FFF, nullptr},   {0x8000, "bios"}, {0xFFFF, "bios"}, {0x10000, nullptr}};
  for (const auto& [address, name] : at) {
    const FlashRegion* region = layout.regionAt(address);
    // A null name means no region covers the address; it is handled apart because region->name
    // cannot be read then.
    if (name == nullptr) {
      EXPECT_EQ(region, nullptr) << address;
    } else {
      ASSERT_NE(region, nullptr) << address;
      EXPECT_EQ(region->name, name) << address;
    }
  }
}

// The 00 and 01 pairs show that a leading zero is kept.
TEST(MacText, UpperCaseHexPairs) {
  EXPECT_EQ(MacText(kMacA), "00:1E:06:45:3A:B2");
  EXPECT_EQ(MacText(kMacB), "02:AB:CD:EF:01:23");
}

}  // namespace
}  // namespace chipbench
