// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/image_comparison.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/buffer/random_bytes.h"

namespace chipbench {
namespace {

// Addresses in `changed` must be below `length`, because Make flips them without a range check.
struct ComparisonCase {
  const char* name;
  std::uint32_t length;
  std::vector<std::uint32_t> changed;  // addresses flipped in the image compared
  bool everyByte = false;
};

struct Images {
  std::vector<std::uint8_t> expected;
  std::vector<std::uint8_t> actual;
};

// `expected` is taken by value and copied into `actual` before it is moved into the result. Moving
// it first would leave nothing to copy.
Images Make(const ComparisonCase& c, std::vector<std::uint8_t> expected) {
  std::vector<std::uint8_t> actual = expected;
  for (std::uint32_t a : c.changed) actual[a] ^= 0x40;
  if (c.everyByte)
    for (auto& b : actual) b ^= 0xFF;
  return {std::move(expected), std::move(actual)};
}

// What a plain byte-by-byte count gives.
Comparison Plainly(const Images& images) {
  // The count relies on a default Comparison starting with `differing` at 0.
  Comparison plain;
  for (std::uint32_t a = 0; a < images.expected.size(); ++a) {
    if (images.expected[a] == images.actual[a]) continue;
    // The postfix increment yields the count before this difference, so only the first one sets
    // the address. For FirstInsideAWord, 4107 sets it and 4108 and 4130 merely raise the count to
    // 3.
    if (plain.differing++ == 0) plain.firstAddress = a;
  }
  return plain;
}

void ExpectSame(const Comparison& found, const Comparison& plain) {
  EXPECT_EQ(found.differing, plain.differing);
  // With no difference there is no first address to speak of, so its value is left unchecked and
  // implementations may leave anything there.
  if (!plain.same()) {
    EXPECT_EQ(found.firstAddress, plain.firstAddress);
  }
}

class ComparisonAgrees : public ::testing::TestWithParam<ComparisonCase> {};

TEST_P(ComparisonAgrees, WithAPlainCount) {
  const ComparisonCase& c = GetParam();
  const Images images = Make(c, testing::RandomBytes(c.length, 1));
  ExpectSame(CompareImages(images.expected.data(), images.actual.data(), c.length),
             Plainly(images));
}

// The 0xFF image exists only for the plain count, as CompareWithErased is given the actual bytes
// alone. In OneByte the flipped byte is 0xFF ^ 0x40 = 0xBF, and in EveryByte all bytes become
// 0x00.
TEST_P(ComparisonAgrees, WithErasedAsAPlainCount) {
  const ComparisonCase& c = GetParam();
  const Images images = Make(c, std::vector<std::uint8_t>(c.length, 0xFF));
  ExpectSame(CompareWithErased(images.actual.data(), c.length), Plainly(images));
}

constexpr std::uint32_t kSize = 3 * 4096 + 100;  // several blocks, the last one short

std::string ComparisonCaseName(const ::testing::TestParamInfo<ComparisonCase>& param) {
  return param.param.name;
}

// The lengths leave remainders of different sizes: 4109 is a block and 13 bytes with the flip on
// the very last, 29 has flips at 17 and at its end, and 7 never fills an eight-byte word. Empty
// may pass null pointers with a length of 0.
INSTANTIATE_TEST_SUITE_P(
    Images, ComparisonAgrees,
    ::testing::Values(ComparisonCase{"None", kSize, {}}, ComparisonCase{"Empty", 0, {}},
                      // A lane that sees a whole block of equal bytes but one.
                      ComparisonCase{"OneInTheMiddle", kSize, {5000}},
                      ComparisonCase{"LastByte", kSize, {kSize - 1}},
                      ComparisonCase{"FirstInsideAWord", kSize, {4107, 4108, 4130}},
                      ComparisonCase{"BlockEdges", kSize, {4095, 4096, 8191, 8192, 8199}},
                      ComparisonCase{"EveryByte", kSize, {}, true},
                      ComparisonCase{"OddLengthLastByte", 4096 + 13, {4096 + 12}},
                      ComparisonCase{"OddLengthPastTheSteps", 29, {17, 28}},
                      ComparisonCase{"ShorterThanAWord", 7, {6}},
                      ComparisonCase{"OneByte", 1, {0}}),
    ComparisonCaseName);

}  // namespace
}  // namespace chipbench
