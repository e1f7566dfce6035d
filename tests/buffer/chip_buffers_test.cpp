// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/chip_buffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/buffer/random_bytes.h"

namespace chipbench {
namespace {

constexpr std::uint32_t kCapacity = 16777216;

ChipBuffers Allocated(std::uint32_t capacity = kCapacity) {
  std::optional<ChipBuffers> buffers = AllocateBuffers(capacity);
  if (!buffers) throw std::runtime_error("no memory for the test buffers");
  return std::move(*buffers);
}

// Random contents in the first `count` bytes, so that an unwanted write shows.
std::vector<std::uint8_t> Scramble(ChipBuffers& buffers, std::size_t count, std::uint32_t seed) {
  std::vector<std::uint8_t> bytes = testing::RandomBytes(count, seed);
  std::copy(bytes.begin(), bytes.end(), buffers.buffer.get());
  return bytes;
}

std::vector<std::uint8_t> Contents(const ChipBuffers& buffers, std::size_t count) {
  return {buffers.buffer.get(), buffers.buffer.get() + count};
}

TEST(ChipBuffers, AllocatedErasedWithAZeroAfterTheCapacity) {
  const ChipBuffers buffers = Allocated();
  for (const std::uint8_t* image : {buffers.buffer.get(), buffers.verifyBuffer.get()}) {
    EXPECT_TRUE(std::all_of(image, image + kCapacity, [](std::uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(image[kCapacity], 0);
  }
}

TEST(ChipBuffers, ResetErasesUpToTheCapacityOnly) {
  ChipBuffers buffers = Allocated(4096);
  Scramble(buffers, 4096, 6);
  ResetBuffer(buffers);
  EXPECT_EQ(Contents(buffers, 4096), std::vector<std::uint8_t>(4096, 0xFF));
  EXPECT_EQ(buffers.buffer[4096], 0);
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
      {4000, 0xFFFFFFFF, 4000, 96},  // never past the capacity
      {200, 100, 0, 0},              // reversed: nothing
      {kSmall, kSmall + 10, 0, 0},   // wholly beyond the capacity: nothing
  };
  for (const Case& c : cases) {
    ChipBuffers buffers = Allocated(kSmall);
    std::vector<std::uint8_t> expected = Scramble(buffers, kSmall, 7);
    std::fill_n(expected.begin() + c.firstFilled, c.filledCount, 0xA5);
    FillRange(buffers, c.start, c.stop, 0xA5);
    EXPECT_EQ(Contents(buffers, kSmall), expected) << c.start << ".." << c.stop;
    EXPECT_EQ(buffers.buffer[kSmall], 0);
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
      {kSmall, kSmall}, {0xFFFFFFFF, kSmall},  // never past the capacity
      {0, 0},
  };
  for (const Case& c : cases) {
    ChipBuffers buffers = Allocated(kSmall);
    const std::vector<std::uint8_t> original = Scramble(buffers, kSmall, 8);
    std::vector<std::uint8_t> expected = original;
    for (std::uint32_t i = 0; i < c.swappedBytes; i += 2) std::swap(expected[i], expected[i + 1]);

    SwapBytePairs(buffers, c.chipSize);
    EXPECT_EQ(Contents(buffers, kSmall), expected) << "chip size " << c.chipSize;
    SwapBytePairs(buffers, c.chipSize);
    EXPECT_EQ(Contents(buffers, kSmall), original) << "twice, chip size " << c.chipSize;
    EXPECT_EQ(buffers.buffer[kSmall], 0);
  }
}

}  // namespace
}  // namespace chipbench
