// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/differences.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/buffer/random_bytes.h"

namespace chipbench {
namespace {

// Each address in `changed` must lie below otherLength, since the test flips other[a] without a
// range check.
struct CompareCase {
  const char* name;
  std::uint32_t bufferLength;
  std::uint32_t otherLength;
  std::vector<std::uint32_t> changed;  // addresses of the other image flipped
  bool everyByte = false;
};

// Every question answered from the index agrees with a byte-by-byte list of the differences.
class DifferencesAgree : public ::testing::TestWithParam<CompareCase> {};

TEST_P(DifferencesAgree, WithAPlainList) {
  // The other image starts as a copy of the part both lengths share. Where it is longer, its tail
  // comes from a second seed: BufferShorter copies 4096 bytes and takes 20 from `extra`.
  const CompareCase& c = GetParam();
  const std::vector<std::uint8_t> buffer = testing::RandomBytes(c.bufferLength, 1);
  std::vector<std::uint8_t> other(buffer.begin(),
                                  buffer.begin() + std::min(c.bufferLength, c.otherLength));
  const std::vector<std::uint8_t> extra = testing::RandomBytes(c.otherLength, 2);
  for (std::uint32_t a = static_cast<std::uint32_t>(other.size()); a < c.otherLength; ++a)
    other.push_back(extra[a]);
  // XOR with a nonzero value always changes the byte, so each address listed once is sure to be a
  // difference.
  for (std::uint32_t a : c.changed) other[a] ^= 0x40;
  if (c.everyByte)
    for (auto& b : other) b ^= 0xFF;

  const std::uint32_t longer = std::max(c.bufferLength, c.otherLength);
  std::vector<std::uint32_t> expected;
  // The length checks come first so that neither vector is read past its end. An address only one
  // image has counts as a difference: OtherShorter expects address 10 and the 37 addresses from
  // 12351 to 12387, 38 in all.
  for (std::uint32_t a = 0; a < longer; ++a)
    if (a >= c.bufferLength || a >= c.otherLength || buffer[a] != other[a]) expected.push_back(a);

  const Differences d(buffer.data(), c.bufferLength, other.data(), c.otherLength);
  ASSERT_EQ(d.count(), expected.size());
  for (std::uint32_t i = 0; i < expected.size(); ++i) {
    const auto nth = d.nth(i);
    ASSERT_TRUE(nth);
    ASSERT_EQ(nth->address, expected[i]) << "difference " << i;
    ASSERT_EQ(nth->index, i);
  }
  EXPECT_FALSE(d.nth(static_cast<std::uint32_t>(expected.size())));

  // next / previous / differs from every address, and from past the end.
  std::size_t after = 0;  // expected[after] is the first difference at or after a
  // `a` runs up to and including `longer`, one past the last byte, so the queries are also tried
  // where no byte exists. `after` only moves forward, which keeps the walk linear instead of
  // searching the list for each address.
  for (std::uint32_t a = 0; a <= longer; ++a) {
    while (after < expected.size() && expected[after] < a) ++after;
    const bool here = after < expected.size() && expected[after] == a;
    ASSERT_EQ(d.differs(a), here) << a;
    ASSERT_EQ(d.otherByte(a),
              a < c.otherLength ? std::optional<std::uint8_t>(other[a]) : std::nullopt);
    // next() looks strictly after `a`, so a difference at `a` itself is skipped. In FirstAndLast
    // the list is {0, 12387}: from 0 the next has index 1, from 5 it also has index 1, and from
    // 12387 there is none.
    const std::size_t nextIndex = here ? after + 1 : after;
    const auto next = d.next(a);
    ASSERT_EQ(next.has_value(), nextIndex < expected.size()) << a;
    if (next) {
      ASSERT_EQ(next->address, expected[nextIndex]) << a;
      ASSERT_EQ(next->index, nextIndex) << a;
      // A side has a byte only where the address lies inside its image, so in the tail of the
      // longer image one of the two optionals is empty.
      ASSERT_EQ(next->buffer.has_value(), next->address < c.bufferLength);
      ASSERT_EQ(next->other.has_value(), next->address < c.otherLength);
      if (next->other) {
        ASSERT_EQ(*next->other, other[next->address]);
      }
    }
    const auto previous = d.previous(a);
    // previous() looks strictly before `a`, so a difference at `a` does not count. From `longer`,
    // `after` equals the size of the list and the answer is the last difference.
    ASSERT_EQ(previous.has_value(), after > 0) << a;
    if (previous) {
      ASSERT_EQ(previous->address, expected[after - 1]) << a;
      ASSERT_EQ(previous->index, after - 1) << a;
    }
  }
  // differs() has been checked against the list above and can now serve as the measure. The last
  // row may reach past both images, and its marks there must still match what differs() says.
  for (std::uint32_t row = 0; row < longer; row += kBytesPerRow) {
    const std::bitset<kBytesPerRow> marks = d.rowMarks(row);
    for (std::uint32_t i = 0; i < kBytesPerRow; ++i) ASSERT_EQ(marks[i], d.differs(row + i));
  }
}

constexpr std::uint32_t kSize = 3 * 4096 + 100;  // several blocks, the last one short

// GoogleTest builds the test's name from this text, so the names in the table must be unique and
// hold only letters, digits and underscores.
std::string CompareCaseName(const ::testing::TestParamInfo<CompareCase>& param) {
  return param.param.name;
}

// BlockEdges puts differences on both sides of the 4096 and 8192 boundaries, and 8199 is the last
// byte of the eight starting at 8192. InsideAWord has none at a multiple of eight: 4107 and 4108
// are bytes 3 and 4 of the word at 4104.
INSTANTIATE_TEST_SUITE_P(
    Images, DifferencesAgree,
    ::testing::Values(CompareCase{"None", kSize, kSize, {}},
                      CompareCase{"OneInTheMiddle", kSize, kSize, {5000}},
                      CompareCase{"FirstAndLast", kSize, kSize, {0, kSize - 1}},
                      CompareCase{"BlockEdges", kSize, kSize, {4095, 4096, 8191, 8192, 8199}},
                      CompareCase{"EveryByte", kSize, kSize, {}, true},
                      CompareCase{"OtherShorter", kSize, kSize - 37, {10}},
                      CompareCase{"BufferShorter", 4096, 4096 + 20, {4095}},
                      CompareCase{"OtherEmpty", 50, 0, {}}, CompareCase{"BothEmpty", 0, 0, {}},
                      CompareCase{"ShortOddLength", 13, 13, {12}},
                      CompareCase{"ShorterThanAWord", 7, 7, {6}},
                      CompareCase{"InsideAWord", kSize, kSize, {4107, 4108, 4130}}),
    CompareCaseName);

// The status bar's text comes from this: both bytes of the difference.
TEST(Differences, ReportsBothBytes) {
  const std::uint8_t buffer[] = {0x00, 0x5A, 0x02};
  const std::uint8_t chip[] = {0x00, 0xFF, 0x02};
  const Differences d(buffer, 3, chip, 3);
  // The only difference lies at address 1 but has index 0. An 0xFF in the chip's image is reported
  // as a byte that is present, unlike an address past its end.
  const auto first = d.nth(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->address, 1u);
  EXPECT_EQ(first->buffer, std::optional<std::uint8_t>(0x5A));
  EXPECT_EQ(first->other, std::optional<std::uint8_t>(0xFF));
}

}  // namespace
}  // namespace chipbench
