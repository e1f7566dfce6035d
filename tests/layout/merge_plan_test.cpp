// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/layout/merge_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/buffer/random_bytes.h"
#include "tests/support/descriptor_image.h"

namespace chipbench {
namespace {

// Compares a 64 KiB chip image with an edited copy of it, merges the two with MergeKeeping and
// checks the bytes and the plan that come out. Each row of kMergeCases edits the copy, may name
// what to keep, and lists the changes and MAC address expected afterwards. The parameterised test
// resolves the keep list against the chip's own layout before merging. ChipImage is rebuilt for
// each case, so no case sees the edits of another.
constexpr std::uint32_t kChip = 0x10000;
constexpr MacAddress kMacA{0x00, 0x1E, 0x06, 0x45, 0x3A, 0xB2};
// Differs from kMacA in all six bytes, so swapping the addresses gives one change of 6 bytes,
// 0x1000-0x1005.
constexpr MacAddress kMacB{0x02, 0xAB, 0xCD, 0xEF, 0x01, 0x23};

// Descriptor 0-0xFFF, GbE 0x1000-0x2FFF holding MAC A, BIOS 0x8000-0xFFFF; 0x3000-0x7FFF lies
// in no region. Past the descriptor the bytes are random.
std::vector<std::uint8_t> ChipImage() {
  std::vector<std::uint8_t> image = testing::BuildDescriptorImage(
      {.size = kChip, .regions = {{0, 0x0, 0xFFF}, {3, 0x1000, 0x2FFF}, {1, 0x8000, 0xFFFF}}});
  const std::vector<std::uint8_t> random = testing::RandomBytes(kChip, 3);
  std::copy(random.begin() + 0x1000, random.end(), image.begin() + 0x1000);
  testing::PutGbeBank(image, 0x1000, kMacA, true);
  return image;
}

// XOR with a non-zero value guarantees that each byte differs from the chip's. Listing an address
// twice would restore it, and addresses are not checked against the image size.
void Flip(std::vector<std::uint8_t>& image, std::initializer_list<std::uint32_t> addresses) {
  for (std::uint32_t a : addresses) image[a] ^= 0x5A;
}

struct MergeCase {
  const char* what;
  void (*edit)(std::vector<std::uint8_t>& file);
  const char* keep;  // none: nothing kept
  // ChipChange counts the bytes that differ, not the length of the range: 0x9000-0xF000 with four
  // flipped bytes has a count of 4.
  std::vector<ChipChange> changes;
  std::optional<MacAddress> macAfter;
};

const MergeCase kMergeCases[] = {
    {"the same image: already on the chip", [](auto&) {}, nullptr, {}, kMacA},
    {"one range per region, first to last changed byte",
     [](auto& f) {
       Flip(f, {0x100, 0x9000, 0x9001, 0x9002, 0xF000});
     },
     nullptr,
     {{0x100, 0x100, 1, "descriptor"}, {0x9000, 0xF000, 4, "bios"}},
     kMacA},
    {"outside regions, runs less than 4 KiB apart are one",
     [](auto& f) {
       // Between 0x3000 and 0x4000 lie 0xFFF equal bytes, so they join; between 0x4000 and 0x5001
       // lie 0x1000, which splits them.
       Flip(f, {0x3000, 0x4000, 0x5001, 0x5002});
     },
     nullptr,
     {{0x3000, 0x4000, 2, ""}, {0x5001, 0x5002, 2, ""}},
     kMacA},
    {"a kept region stays as the chip holds it",
     [](auto& f) {
       testing::PutGbeBank(f, 0x1000, kMacB, true);
       Flip(f, {0x2000, 0x9000});
     },
     "gbe",
     {{0x9000, 0x9000, 1, "bios"}},
     kMacA},
    {"kept ranges outside regions",
     [](auto& f) {
       Flip(f, {0x3000, 0x3FFF, 0x4000});
     },
     "0x3000+4K",
     {{0x4000, 0x4000, 1, ""}},
     kMacA},
    {"a new MAC address",
     [](auto& f) { testing::PutGbeBank(f, 0x1000, kMacB, true); },
     nullptr,
     {{0x1000, 0x1005, 6, "gbe"}},
     kMacB},
    {"no descriptor in the merged image: the chip's regions name the changes",
     [](auto& f) {
       // 0x13 is the last byte of the descriptor signature. Without it the merged image has no
       // layout to find a MAC address through.
       Flip(f, {0x13, 0x5000});
     },
     nullptr,
     {{0x13, 0x13, 1, "descriptor"}, {0x5000, 0x5000, 1, ""}},
     std::nullopt},
    {"the merged image's own regions name the changes",
     [](auto& f) {
       // The low half is the first 4 KiB block and the high half the last, giving 0x4000-0xFFFF.
       // Only the byte at 0x44 differs from the chip.
       testing::PutLe32(f, 0x44, 0x000F0004);  // BIOS from 0x4000
       Flip(f, {0x5000});
     },
     nullptr,
     {{0x44, 0x44, 1, "descriptor"}, {0x5000, 0x5000, 1, "bios"}},
     kMacA},
};

void PrintTo(const MergeCase& c, std::ostream* out) {
  *out << c.what;
}

class MergesKeeping : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergesKeeping, ChangesByRegion) {
  const MergeCase& c = GetParam();
  const std::vector<std::uint8_t> chip = ChipImage();
  std::vector<std::uint8_t> file = chip;
  c.edit(file);
  std::vector<KeptRange> kept;
  if (c.keep != nullptr) {
    const KeepListParse parse = ParseKeepList(c.keep);
    ASSERT_TRUE(parse.list) << parse.error.item;
    const KeepResolve resolve = ResolveKeepList(*parse.list, ReadFlashLayout(chip), kChip, kChip);
    ASSERT_FALSE(resolve.error);
    kept = resolve.kept;
  }

  // MergeKeeping writes the kept bytes into its second argument, so the unmerged file stays aside
  // for the comparison below.
  std::vector<std::uint8_t> merged = file;
  const MergePlan plan = MergeKeeping(chip, merged, kept);

  for (std::uint32_t a = 0; a < kChip; ++a) {
    const bool keptHere = std::any_of(kept.begin(), kept.end(), [a](const KeptRange& k) {
      return k.range.from <= a && a <= k.range.to;
    });
    ASSERT_EQ(merged[a], keptHere ? chip[a] : file[a]) << a;
  }
  ASSERT_EQ(plan.changes.size(), c.changes.size());
  for (std::size_t i = 0; i < c.changes.size(); ++i) {
    EXPECT_EQ(plan.changes[i].from, c.changes[i].from) << i;
    EXPECT_EQ(plan.changes[i].to, c.changes[i].to) << i;
    EXPECT_EQ(plan.changes[i].bytes, c.changes[i].bytes) << i;
    EXPECT_EQ(plan.changes[i].region, c.changes[i].region) << i;
  }
  EXPECT_EQ(plan.alreadyOnChip(), c.changes.empty());
  EXPECT_EQ(plan.macBefore, kMacA);
  EXPECT_EQ(plan.macAfter, c.macAfter);
  // An empty macAfter compares unequal to kMacA, so losing the address also counts as a change.
  EXPECT_EQ(plan.macChanges, c.macAfter != kMacA);
}

INSTANTIATE_TEST_SUITE_P(Merge, MergesKeeping, ::testing::ValuesIn(kMergeCases));

}  // namespace
}  // namespace chipbench
