// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/chip_buffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "tests/buffer/random_bytes.h"

namespace chipbench {
namespace {

using Bytes = std::vector<std::uint8_t>;

ChipImage ImageOf(const Bytes& bytes) {
  std::optional<ChipImage> image = ChipImage::CopyOf(bytes);
  if (!image) throw std::runtime_error("no memory for the test image");
  return std::move(*image);
}

// The first `count` bytes as the image shows them, erased past its size.
Bytes Shown(const ChipImage& image, std::uint32_t count) {
  Bytes shown(count);
  for (std::uint32_t a = 0; a < count; ++a) shown[a] = image.at(a);
  return shown;
}

// Growing shows erased bytes after the kept ones, shrinking forgets what it drops, and the
// byte after the image is always 0.
TEST(ChipImage, GrowsErasedAndForgetsWhatATruncateDrops) {
  const Bytes start = testing::RandomBytes(300, 5);
  ChipImage image = ImageOf(start);
  EXPECT_EQ(image[300], 0);

  ASSERT_TRUE(image.cover(1000));
  Bytes expected = start;
  expected.resize(1000, 0xFF);
  EXPECT_EQ(Bytes(image.data(), image.data() + 1000), expected);
  EXPECT_EQ(image[1000], 0);

  ASSERT_TRUE(image.cover(10));  // never smaller
  EXPECT_EQ(image.size(), 1000U);

  image.truncate(100);
  ASSERT_TRUE(image.cover(1000));
  expected = Bytes(start.begin(), start.begin() + 100);
  expected.resize(1000, 0xFF);
  EXPECT_EQ(Bytes(image.data(), image.data() + 1000), expected);

  ASSERT_TRUE(image.reserve(5000));  // room only: the bytes and the size stay
  EXPECT_EQ(image.size(), 1000U);
  EXPECT_EQ(Bytes(image.data(), image.data() + 1000), expected);
  image.erase(4000);
  EXPECT_EQ(Shown(image, 4001), Bytes(4001, 0xFF));
  EXPECT_EQ(image[4000], 0);
}

TEST(ChipImage, RangeThatDiffersCountsBytesPastTheSizeAsErased) {
  constexpr std::uint32_t kSize = 3 * 4096 + 100;  // blocks and a part of one
  Bytes base = testing::RandomBytes(kSize, 6);
  base.back() = 0x12;  // not erased, so that the used tail ends at the last byte
  struct Case {
    const char* name;
    std::vector<std::uint32_t> changed;  // addresses flipped in the second image
    std::uint32_t secondSize;
    ChangedRange expected;
  };
  Bytes erasedTail = base;
  std::fill(erasedTail.begin() + 5000, erasedTail.end(), 0xFF);
  const Case cases[] = {
      {"equal", {}, kSize, {}},
      {"first byte", {0}, kSize, {0, 1}},
      {"last byte", {kSize - 1}, kSize, {kSize - 1, kSize}},
      {"two blocks apart", {4095, 8192}, kSize, {4095, 8193}},
      {"shorter with a used tail", {}, 5000, {5000, kSize}},
      {"longer by erased bytes", {}, kSize + 7000, {}},
  };
  for (const Case& c : cases) {
    Bytes second = base;
    for (std::uint32_t a : c.changed) second[a] ^= 0x5A;
    second.resize(c.secondSize, 0xFF);
    const ChipImage a = ImageOf(base);
    const ChipImage b = ImageOf(second);
    const ChangedRange forward = RangeThatDiffers(a, b);
    const ChangedRange back = RangeThatDiffers(b, a);
    EXPECT_EQ(forward.start, c.expected.start) << c.name;
    EXPECT_EQ(forward.end, c.expected.end) << c.name;
    EXPECT_EQ(back.start, forward.start) << c.name;
    EXPECT_EQ(back.end, forward.end) << c.name;
  }
  // A tail that is erased in fact is no difference from a shorter image.
  EXPECT_TRUE(
      RangeThatDiffers(ImageOf(erasedTail), ImageOf(Bytes(base.begin(), base.begin() + 5000)))
          .empty());
}

TEST(ChipBuffers, FillRange) {
  constexpr std::uint32_t kSmall = 4096;
  struct Case {
    std::uint32_t start, stop;
    std::uint32_t firstFilled, filledCount;
  };
  const Case cases[] = {
      {100, 100, 100, 1},            // start equal to stop: exactly one byte
      {0, 255, 0, 256},              // a whole 256-byte chip and nothing beyond
      {4000, 0xFFFFFFFF, 4000, 96},  // never past the image
      {200, 100, 0, 0},              // reversed: nothing
      {kSmall, kSmall + 10, 0, 0},   // wholly beyond the image: nothing
  };
  for (const Case& c : cases) {
    ChipImage image = ImageOf(testing::RandomBytes(kSmall, 7));
    Bytes expected(image.data(), image.data() + kSmall);
    std::fill_n(expected.begin() + c.firstFilled, c.filledCount, 0xA5);
    FillRange(image, c.start, c.stop, 0xA5);
    EXPECT_EQ(Bytes(image.data(), image.data() + kSmall), expected) << c.start << ".." << c.stop;
    EXPECT_EQ(image[kSmall], 0);
  }
}

TEST(ChipBuffers, SwapBytePairs) {
  constexpr std::uint32_t kSmall = 4096;
  struct Case {
    std::uint32_t chipSize;
    std::uint32_t swappedBytes;
  };
  const Case cases[] = {
      {16, 16},         {256, 256},
      {17, 16},                                // an odd last byte has no partner and stays
      {kSmall, kSmall}, {0xFFFFFFFF, kSmall},  // never past the image
      {0, 0},
  };
  for (const Case& c : cases) {
    const Bytes original = testing::RandomBytes(kSmall, 8);
    ChipImage image = ImageOf(original);
    Bytes expected = original;
    for (std::uint32_t i = 0; i < c.swappedBytes; i += 2) std::swap(expected[i], expected[i + 1]);

    SwapBytePairs(image, c.chipSize);
    EXPECT_EQ(Bytes(image.data(), image.data() + kSmall), expected) << "chip size " << c.chipSize;
    SwapBytePairs(image, c.chipSize);
    EXPECT_EQ(Bytes(image.data(), image.data() + kSmall), original)
        << "twice, chip size " << c.chipSize;
    EXPECT_EQ(image[kSmall], 0);
  }
}

}  // namespace
}  // namespace chipbench
