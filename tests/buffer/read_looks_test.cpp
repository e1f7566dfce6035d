// SPDX-License-Identifier: GPL-3.0-or-later
// What one read looks like: erased, zeroed, mirrored by a smaller chip, or plain data.
#include "chipbench/buffer/read_looks.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/buffer/random_bytes.h"

namespace chipbench {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t k64K = 64 * 1024;

Bytes Repeated(const Bytes& part, std::size_t times) {
  Bytes bytes;
  for (std::size_t i = 0; i < times; ++i) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

Bytes With(Bytes bytes, std::size_t address, std::uint8_t value) {
  bytes[address] = value;
  return bytes;
}

struct LookCase {
  std::string name;
  Bytes image;
  ReadLook look;
  std::uint32_t period = 0;
};

void PrintTo(const LookCase& c, std::ostream* out) {
  *out << c.name;
}

class Looks : public ::testing::TestWithParam<LookCase> {};

TEST_P(Looks, AsExpected) {
  const LookCase& c = GetParam();
  const ReadLooks looks = LookAtRead(c.image);
  EXPECT_EQ(static_cast<int>(looks.look), static_cast<int>(c.look));
  EXPECT_EQ(looks.period, c.period);
}

const Bytes kRandom32K = testing::RandomBytes(k64K / 2, 1);
const Bytes kRandom16K = testing::RandomBytes(k64K / 4, 2);

// Erased first half of each 32 KiB, data in the second.
Bytes ErasedThenData() {
  Bytes part(k64K / 4, 0xFF);
  const Bytes data = testing::RandomBytes(k64K / 4, 3);
  part.insert(part.end(), data.begin(), data.end());
  return Repeated(part, 2);
}

INSTANTIATE_TEST_SUITE_P(
    ReadLooks, Looks,
    ::testing::Values(
        LookCase{"Empty", {}, ReadLook::Plain},
        LookCase{"Erased", Bytes(k64K, 0xFF), ReadLook::AllErased},
        LookCase{"ErasedOddSize", Bytes(1001, 0xFF), ReadLook::AllErased},
        LookCase{"Zero", Bytes(k64K, 0x00), ReadLook::AllZero},
        LookCase{"RandomData", testing::RandomBytes(k64K, 4), ReadLook::Plain},
        LookCase{"MirroredAtHalf", Repeated(kRandom32K, 2), ReadLook::Mirrored, 32768},
        LookCase{"MirroredAtQuarter", Repeated(kRandom16K, 4), ReadLook::Mirrored, 16384},
        LookCase{"MirroredWithErasedParts", ErasedThenData(), ReadLook::Mirrored, 32768},
        LookCase{"MirroredAtTheShortestPeriod", Repeated(testing::RandomBytes(256, 5), 256),
                 ReadLook::Mirrored, 256},
        LookCase{"RepeatsBelowTheShortestPeriod", Repeated(testing::RandomBytes(64, 6), 1024),
                 ReadLook::Mirrored, 256},
        LookCase{"HalvesShorterThanTheShortestPeriod", Repeated(testing::RandomBytes(128, 7), 2),
                 ReadLook::Plain},
        LookCase{"HalvesDifferInTheLastByte", With(Repeated(kRandom32K, 2), k64K - 1, 0x5A),
                 ReadLook::Plain},
        LookCase{"QuartersDifferInOneByte",
                 With(With(Repeated(kRandom16K, 4), 100, 0x5A), 32768 + 100, 0x5A),
                 ReadLook::Mirrored, 32768},
        LookCase{"ErasedButOneByte", With(Bytes(k64K, 0xFF), 40000, 0x12), ReadLook::Plain},
        LookCase{"ErasedButTheLastByte", With(Bytes(k64K, 0xFF), k64K - 1, 0x12), ReadLook::Plain},
        LookCase{"ZeroButOneByte", With(Bytes(k64K, 0x00), 3, 0x12), ReadLook::Plain}),
    [](const auto& suite) { return suite.param.name; });

}  // namespace
}  // namespace chipbench
