// SPDX-License-Identifier: GPL-3.0-or-later
// The pattern fill of the largest chip: every byte changes, every 256-byte page is its own, and
// no power of two is a period, so that only a read wrapping round a smaller chip looks
// mirrored. The runs handed out in blocks are the bytes one at a time.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string_view>
#include <vector>

#include "emulator/config.h"

namespace emu {
namespace {

constexpr std::size_t kLargestChip = 16 * 1024 * 1024;

// The chip made once for every test here.
const std::uint8_t* at(std::size_t address) {
  static const std::vector<std::uint8_t> chip = [] {
    std::vector<std::uint8_t> bytes(kLargestChip);
    fillBytes(Fill::Pattern, 0, bytes);
    return bytes;
  }();
  return chip.data() + address;
}

TEST(PatternFill, NoPowerOfTwoIsAPeriod) {
  for (std::size_t period = 1; period < kLargestChip; period *= 2) {
    EXPECT_NE(std::memcmp(at(0), at(period), kLargestChip - period), 0) << period;
  }
}

TEST(PatternFill, EveryByteChanges) {
  for (std::size_t address = 1; address < kLargestChip; ++address) {
    ASSERT_NE(*at(address), *at(address - 1)) << "at " << address;
  }
}

// So the halves, quarters, ... of the chip all differ from one another too.
TEST(PatternFill, NoTwoPagesAlike) {
  std::set<std::string_view> pages;
  for (std::size_t address = 0; address < kLargestChip; address += 256) {
    const std::string_view page(reinterpret_cast<const char*>(at(address)), 256);
    ASSERT_TRUE(pages.insert(page).second) << "page at " << address;
  }
}

TEST(PatternFill, RunsAreTheBytesOneByOne) {
  struct Case {
    std::size_t address;
    std::size_t count;
  };
  for (const Case& c : {Case{0, kLargestChip}, Case{65530, 20}, Case{3 * 65536 - 1, 2 * 65536 + 3},
                        Case{0xFFFF00, 256}, Case{kLargestChip - 10, 10}}) {
    std::vector<std::uint8_t> run(c.count);
    fillBytes(Fill::Pattern, c.address, run);
    for (std::size_t i = 0; i < c.count; ++i) {
      ASSERT_EQ(run[i], fillByte(Fill::Pattern, c.address + i)) << c.address << " + " << i;
    }
  }
}

}  // namespace
}  // namespace emu
