// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/layout/keep_ranges.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/descriptor_image.h"

namespace chipbench {
namespace {

// Tests the two steps that turn a keep list, such as "gbe,0x1000+4K,rest", into address ranges.
// ParseKeepList works on the text alone and yields items or an error; ResolveKeepList then needs
// that list together with the flash layout, the chip's size and the file's size. The tables hold
// good and bad input side by side, and both tests check errors through ExpectError. The resolve
// cases also pass through the parser, so their text has to parse.
struct Item {
  std::string text;
  // Either an address range or a region's name in lower case; the item's text keeps the spelling
  // the user typed.
  std::variant<AddressRange, std::string> what;
};

struct Problem {
  KeepProblem problem;
  std::string item;
  // The second item of an overlap, or for an unknown region the names that do exist. Empty for
  // other problems.
  std::string other = {};
};

struct ParseCase {
  const char* text;
  std::vector<Item> items;
  // "rest" sets this flag and does not appear among the items.
  bool rest = false;
  // When set, no list may come back, and the row's items are not looked at.
  std::optional<Problem> error = {};
};

AddressRange Range(std::uint32_t from, std::uint32_t to) {
  return {from, to};
}

void ExpectError(const KeepError& error, const Problem& expected) {
  EXPECT_EQ(error.problem, expected.problem);
  EXPECT_EQ(error.item, expected.item);
  EXPECT_EQ(error.other, expected.other);
}

using enum KeepProblem;

// A range written with '-' includes its end, so 1K-2k is 1024 to 2048. With '+' the end is start +
// size - 1: 0x7F0000 + 0x10000 - 1 = 0x7FFFFF. 0x80000000+2048M ends exactly at the last 32-bit
// address and is accepted, whereas 0xFFFFF000+8K would end at 0x100000FFF and is too large. A
// trailing comma leaves an empty item, which is an error.
const ParseCase kParseCases[] = {
    {"0x7F0000-0x7FFFFF", {{"0x7F0000-0x7FFFFF", Range(0x7F0000, 0x7FFFFF)}}},
    {"0x7F0000+64K", {{"0x7F0000+64K", Range(0x7F0000, 0x7FFFFF)}}},
    {"1048576+1m", {{"1048576+1m", Range(0x100000, 0x1FFFFF)}}},
    {"1K-2k", {{"1K-2k", Range(1024, 2048)}}},
    {"0X1a-0x1F", {{"0X1a-0x1F", Range(0x1A, 0x1F)}}},
    {"0x10-0x10", {{"0x10-0x10", Range(0x10, 0x10)}}},
    {"0-0xFFFFFFFF", {{"0-0xFFFFFFFF", Range(0, 0xFFFFFFFF)}}},
    {"0x80000000+2048M", {{"0x80000000+2048M", Range(0x80000000, 0xFFFFFFFF)}}},
    {" GbE ,\t0x1000 + 4k ,rest ",
     {{"GbE", std::string("gbe")}, {"0x1000 + 4k", Range(0x1000, 0x1FFF)}},
     true},
    {"10gbe0,bios2", {{"10gbe0", std::string("10gbe0")}, {"bios2", std::string("bios2")}}},
    {"REST", {}, true},
    {"", {}, false, Problem{Empty, ""}},
    {" \t", {}, false, Problem{Empty, ""}},
    {"gbe,,me", {}, false, Problem{Empty, ""}},
    {"gbe,", {}, false, Problem{Empty, ""}},
    {"0x2000-0x1000", {}, false, Problem{Reversed, "0x2000-0x1000"}},
    {"0x1000+0", {}, false, Problem{ZeroSize, "0x1000+0"}},
    {"0xFFFFF000+8K", {}, false, Problem{TooLarge, "0xFFFFF000+8K"}},
    {"0x100000000-0x100000001", {}, false, Problem{TooLarge, "0x100000000-0x100000001"}},
    {"0-99999999999999999999999999", {}, false, Problem{TooLarge, "0-99999999999999999999999999"}},
    {"0xZZ-0x100", {}, false, Problem{BadWord, "0xZZ-0x100"}},
    {"4G+1", {}, false, Problem{BadWord, "4G+1"}},
    {"0x10+", {}, false, Problem{BadWord, "0x10+"}},
    {"0x-0x10", {}, false, Problem{BadWord, "0x-0x10"}},
    {"0x1000", {}, false, Problem{BadWord, "0x1000"}},
    {"64K", {}, false, Problem{BadWord, "64K"}},
    {"gbe!", {}, false, Problem{BadWord, "gbe!"}},
    {"me, g_b", {}, false, Problem{BadWord, "g_b"}},
};

// The quotes keep empty and blank texts visible in the output.
void PrintTo(const ParseCase& c, std::ostream* out) {
  *out << '"' << c.text << '"';
}

class ParsesKeepList : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsesKeepList, ItemsOrError) {
  const ParseCase& c = GetParam();
  const KeepListParse parse = ParseKeepList(c.text);
  if (c.error) {
    EXPECT_FALSE(parse.list);
    ExpectError(parse.error, *c.error);
    return;
  }
  // Must stop the test here, since the lines below read through parse.list.
  ASSERT_TRUE(parse.list) << parse.error.item;
  EXPECT_EQ(parse.list->rest, c.rest);
  ASSERT_EQ(parse.list->items.size(), c.items.size());
  for (std::size_t i = 0; i < c.items.size(); ++i) {
    EXPECT_EQ(parse.list->items[i].text, c.items[i].text);
    EXPECT_EQ(parse.list->items[i].what, c.items[i].what) << c.items[i].text;
  }
}

INSTANTIATE_TEST_SUITE_P(Parse, ParsesKeepList, ::testing::ValuesIn(kParseCases));

// 512 KiB, so the last address is 0x7FFFF.
constexpr std::uint32_t kChip = 0x80000;

// Built once and shared by the cases. It has no "me" region, and pdr starts at 0x80000, the first
// address past the chip, which gives the unknown region and the region past the end their cases.
const FlashLayout& ChipLayout() {
  static const FlashLayout layout = ReadFlashLayout(testing::BuildDescriptorImage(
      {.size = 0x2000,
       .regions = {
           {0, 0x0, 0xFFF}, {3, 0x1000, 0x2FFF}, {1, 0x3000, 0x7FFFF}, {4, 0x80000, 0x8FFFF}}}));
  return layout;
}

struct ResolveCase {
  const char* text;
  bool descriptor;
  std::uint32_t fileSize;
  std::vector<KeptRange> kept;
  std::optional<Problem> error = {};
};

// Kept ranges come out by address, not in the order typed: "rest,0x10000+4K,gbe" yields gbe first
// and rest last. rest runs from the file's size to the chip's end, here 0x40000 to 0x7FFFF, and is
// an error when the file leaves nothing. An overlap names the range that starts lower first, so
// gbe at 0x1000 comes before 0x2000-0x3FFF though typed after it; with equal starts the typed
// order holds.
const ResolveCase kResolveCases[] = {
    {"0x7F000-0x7FFFF", true, kChip, {{{0x7F000, 0x7FFFF}, "0x7F000-0x7FFFF"}}},
    {"0x7F000+8K", false, kChip, {}, Problem{PastEnd, "0x7F000+8K"}},
    {"GbE", true, kChip, {{{0x1000, 0x2FFF}, "GbE"}}},
    {"gbe", false, kChip, {}, Problem{NoDescriptor, "gbe"}},
    {"me", true, kChip, {}, Problem{UnknownRegion, "me", "descriptor, gbe, bios, pdr"}},
    {"pdr", true, kChip, {}, Problem{RegionPastEnd, "pdr"}},
    {"0x3000-0x7FFF,bios", true, kChip, {}, Problem{Overlap, "0x3000-0x7FFF", "bios"}},
    {"0x2000-0x3FFF,gbe", true, kChip, {}, Problem{Overlap, "gbe", "0x2000-0x3FFF"}},
    {"gbe,GBE", true, kChip, {}, Problem{Overlap, "gbe", "GBE"}},
    {"rest,0x10000+4K,gbe",
     true,
     0x40000,
     {{{0x1000, 0x2FFF}, "gbe"}, {{0x10000, 0x10FFF}, "0x10000+4K"}, {{0x40000, 0x7FFFF}, "rest"}}},
    {"0x3000-0x3FFF,gbe",
     true,
     kChip,
     {{{0x1000, 0x2FFF}, "gbe"}, {{0x3000, 0x3FFF}, "0x3000-0x3FFF"}}},
    {"rest", false, kChip, {}, Problem{FileFillsChip, "rest"}},
    {"rest,0x7F000+4K", false, 0x40000, {}, Problem{Overlap, "rest", "0x7F000+4K"}},
};

void PrintTo(const ResolveCase& c, std::ostream* out) {
  *out << '"' << c.text << '"';
}

class ResolvesKeepList : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolvesKeepList, RangesOrError) {
  const ResolveCase& c = GetParam();
  const KeepListParse parse = ParseKeepList(c.text);
  ASSERT_TRUE(parse.list) << parse.error.item;
  const KeepResolve resolve =
      ResolveKeepList(*parse.list, c.descriptor ? ChipLayout() : FlashLayout{}, kChip, c.fileSize);
  if (c.error) {
    // An error must leave no ranges behind, not even those of items that resolved.
    EXPECT_TRUE(resolve.kept.empty());
    ASSERT_TRUE(resolve.error);
    ExpectError(*resolve.error, *c.error);
    return;
  }
  EXPECT_FALSE(resolve.error) << resolve.error->item;
  ASSERT_EQ(resolve.kept.size(), c.kept.size());
  for (std::size_t i = 0; i < c.kept.size(); ++i) {
    EXPECT_EQ(resolve.kept[i].range, c.kept[i].range) << i;
    // The source is the item as typed, so "GbE" keeps its capitals here although the parsed name
    // is lower case.
    EXPECT_EQ(resolve.kept[i].source, c.kept[i].source) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Resolve, ResolvesKeepList, ::testing::ValuesIn(kResolveCases));

}  // namespace
}  // namespace chipbench
