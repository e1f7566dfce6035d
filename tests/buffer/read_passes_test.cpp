// SPDX-License-Identifier: GPL-3.0-or-later
// Comparing read passes: the diagnosis for each way a read goes wrong, the kept majority and
// the listed bytes.
#include "chipbench/buffer/read_passes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/buffer/random_bytes.h"

namespace chipbench {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Passes = std::vector<Bytes>;

constexpr std::size_t k64K = 64 * 1024;
constexpr std::size_t k2M = 2 * 1024 * 1024;

// Random data with no 0xFF byte, so that every byte of a pass that reads 0xFF differs.
Bytes Data(std::size_t size, std::uint32_t seed) {
  Bytes bytes = testing::RandomBytes(size, seed);
  std::replace(bytes.begin(), bytes.end(), std::uint8_t{0xFF}, std::uint8_t{0x5A});
  return bytes;
}

// One random bit flipped at each of `count` random addresses.
Bytes WithFlips(Bytes bytes, int count, std::uint32_t seed) {
  std::mt19937 random(seed);
  for (int i = 0; i < count; ++i)
    bytes[random() % bytes.size()] ^= static_cast<std::uint8_t>(1U << (random() % 8));
  return bytes;
}

// From `from` on, what a pass reads after the clip lost the chip.
Bytes Slipped(Bytes bytes, std::size_t from, std::uint8_t reads = 0xFF) {
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), reads);
  return bytes;
}

struct Compared {
  PassesCompared result;
  Bytes kept;
};

Compared Compare(const Passes& passes, std::size_t listLimit = 1000) {
  std::vector<std::span<const std::uint8_t>> spans(passes.begin(), passes.end());
  Compared compared;
  compared.kept.resize(passes.front().size());
  compared.result = ComparePasses(spans, compared.kept, listLimit);
  return compared;
}

struct DiagnosisCase {
  std::string name;
  std::function<Passes()> passes;
  ReadDiagnosis diagnosis;
  std::uint32_t slipAddress = 0;
};

void PrintTo(const DiagnosisCase& c, std::ostream* out) {
  *out << c.name;
}

class Diagnosis : public ::testing::TestWithParam<DiagnosisCase> {};

TEST_P(Diagnosis, NamesTheLikelyCause) {
  const DiagnosisCase& c = GetParam();
  const Compared compared = Compare(c.passes());
  EXPECT_EQ(ReadDiagnosisCode(compared.result.diagnosis), ReadDiagnosisCode(c.diagnosis));
  EXPECT_EQ(compared.result.slipAddress, c.slipAddress);
}

Passes Identical() {
  const Bytes data = testing::RandomBytes(k64K, 1);
  return {data, data, data};
}

Passes EightFlipsPerPass(int passes) {
  const Bytes data = testing::RandomBytes(1024 * 1024, 2);
  Passes result;
  for (int p = 0; p < passes; ++p) result.push_back(WithFlips(data, 8, 10 + p));
  return result;
}

// Data that is 0xFF in three pages of four, the first three among them, as a sparse firmware
// image is.
Bytes MostlyErasedData(std::size_t size) {
  Bytes bytes = Data(size, 3);
  for (std::size_t page = 0; page < size / 256; ++page)
    if (page % 4 != 3)
      std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(page * 256), 256, 0xFF);
  return bytes;
}

// The data begins with zeros, which a dead line reading 0x00 agrees with.
Bytes DataAfterZeros(std::size_t size) {
  Bytes bytes = Data(size, 4);
  std::fill_n(bytes.begin(), 1000, 0x00);
  return bytes;
}

Passes FewBytesOffInOnePlace() {
  const Bytes data = testing::RandomBytes(k64K, 5);
  Bytes other = data;
  for (std::size_t a = 0x2000; a < 0x2005; ++a) other[a] ^= 0x5A;
  return {data, other};
}

Passes OneBitOffInOneRun() {
  const Bytes data = testing::RandomBytes(k64K, 6);
  Bytes other = data;
  for (std::size_t a = 0x3000; a < 0x3000 + 200; ++a) other[a] ^= 0x01;
  return {data, other};
}

INSTANTIATE_TEST_SUITE_P(
    ReadPasses, Diagnosis,
    ::testing::Values(
        DiagnosisCase{"Identical", Identical, ReadDiagnosis::None},
        DiagnosisCase{"EightFlipsPerPassOfTwo", [] { return EightFlipsPerPass(2); },
                      ReadDiagnosis::BadContact},
        DiagnosisCase{"EightFlipsPerPassOfFive", [] { return EightFlipsPerPass(5); },
                      ReadDiagnosis::BadContact},
        // Flipped bits of an erased chip are not a missing chip, however many.
        DiagnosisCase{"FlipsOnAnErasedChip",
                      [] {
                        const Bytes erased(k64K, 0xFF);
                        return Passes{WithFlips(erased, 300, 7), WithFlips(erased, 300, 8)};
                      },
                      ReadDiagnosis::BadContact},
        DiagnosisCase{"SlippedAt120000",
                      [] {
                        const Bytes data = Data(k2M, 9);
                        return Passes{data, Slipped(data, 0x120000)};
                      },
                      ReadDiagnosis::ClipSlipped, 0x120000},
        DiagnosisCase{"FirstPassSlipped",
                      [] {
                        const Bytes data = Data(k2M, 9);
                        return Passes{Slipped(data, 0x120000), data};
                      },
                      ReadDiagnosis::ClipSlipped, 0x120000},
        DiagnosisCase{"OneOfThreeSlipped",
                      [] {
                        const Bytes data = Data(k64K, 10);
                        return Passes{data, data, Slipped(data, 0x9000)};
                      },
                      ReadDiagnosis::ClipSlipped, 0x9000},
        // Only a quarter of the bytes after the slip differ: the rest were 0xFF anyway.
        DiagnosisCase{"SlippedOverMostlyErasedData",
                      [] {
                        const Bytes data = MostlyErasedData(k64K);
                        return Passes{data, Slipped(data, 0x8000)};
                      },
                      ReadDiagnosis::ClipSlipped, 0x8300},
        DiagnosisCase{"ErasedBesideData",
                      [] {
                        return Passes{Data(k64K, 11), Bytes(k64K, 0xFF)};
                      },
                      ReadDiagnosis::NoChip},
        // The passes agree on the first pages, but only because those were erased.
        DiagnosisCase{"ErasedFirstBesideMostlyErasedData",
                      [] {
                        return Passes{Bytes(k64K, 0xFF), MostlyErasedData(k64K)};
                      },
                      ReadDiagnosis::NoChip},
        DiagnosisCase{"NoiseBesideData",
                      [] {
                        return Passes{Data(k64K, 12), testing::RandomBytes(k64K, 13)};
                      },
                      ReadDiagnosis::NoChip},
        DiagnosisCase{"ZerosBesideDataThatBeginsWithZeros",
                      [] {
                        return Passes{DataAfterZeros(k64K), Bytes(k64K, 0x00)};
                      },
                      ReadDiagnosis::NoChip},
        DiagnosisCase{"FewBytesOffInOnePlace", FewBytesOffInOnePlace, ReadDiagnosis::Unclear},
        DiagnosisCase{"OneBitOffInOneRun", OneBitOffInOneRun, ReadDiagnosis::Unclear}),
    [](const auto& suite) { return suite.param.name; });

TEST(ReadPasses, MajorityKeptWithTiesToTheEarliestPass) {
  // Each column is one address; each row one pass.
  const Passes passes = {
      {0x11, 0x11, 0x11, 0x40, 0x50, 0x60}, {0x11, 0x22, 0x33, 0x41, 0x51, 0x61},
      {0x22, 0x33, 0x22, 0x42, 0x51, 0x61}, {0x11, 0x22, 0x22, 0x42, 0x52, 0x60},
      {0x22, 0x33, 0x33, 0x41, 0x52, 0x63},
  };
  const Bytes expected = {
      0x11,  // three of five
      0x22,  // 0x22 and 0x33 tie; 0x22 came first
      0x33,  // 0x33 and 0x22 tie; 0x33 came first
      0x41,  // 0x41 and 0x42 tie; pass 0's 0x40 is alone
      0x51,  // 0x51 and 0x52 tie
      0x60,  // pass 0's value wins its tie
  };
  EXPECT_EQ(Compare(passes).kept, expected);
  EXPECT_EQ(Compare({passes[1], passes[2]}).kept, passes[1]);  // two passes keep the first
  EXPECT_EQ(Compare({passes[0], passes[1], passes[2]}).kept,
            (Bytes{0x11, 0x11, 0x11, 0x40, 0x51, 0x61}));  // all three differ: the first
}

TEST(ReadPasses, KeptInPlaceAsInACopy) {
  const Bytes data = testing::RandomBytes(k64K, 20);
  Passes passes = {WithFlips(data, 50, 21), WithFlips(data, 50, 22), WithFlips(data, 50, 23)};
  const Compared copy = Compare(passes);
  EXPECT_EQ(copy.kept, data);
  std::vector<std::span<const std::uint8_t>> spans(passes.begin(), passes.end());
  const PassesCompared inPlace = ComparePasses(spans, passes[0]);
  EXPECT_EQ(passes[0], data);
  EXPECT_EQ(inPlace.unstableCount, copy.result.unstableCount);
}

TEST(ReadPasses, ListsTheFirstUnstableBytesWithEachPassValue) {
  Passes passes(3, Bytes(4096, 0xA0));
  for (std::size_t a = 100; a < 1100; a += 100) passes[a % 300 / 100][a] = 0xA1;
  passes[2][500] = 0xB0;
  const Compared all = Compare(passes);
  EXPECT_EQ(all.result.unstableCount, 10U);
  ASSERT_EQ(all.result.listed.size(), 10U);
  EXPECT_EQ(all.result.listed[0].address, 100U);
  EXPECT_EQ(all.result.listed[0].values, (Bytes{0xA0, 0xA1, 0xA0}));
  EXPECT_EQ(all.result.listed[4].address, 500U);
  EXPECT_EQ(all.result.listed[4].values, (Bytes{0xA0, 0xA0, 0xB0}));
  EXPECT_EQ(all.result.listed[8].values, (Bytes{0xA1, 0xA0, 0xA0}));
  EXPECT_EQ(all.kept, Bytes(4096, 0xA0));

  const Compared three = Compare(passes, 3);
  EXPECT_EQ(three.result.unstableCount, 10U);
  ASSERT_EQ(three.result.listed.size(), 3U);
  EXPECT_EQ(three.result.listed[2].address, 300U);
  EXPECT_TRUE(Compare(passes, 0).result.listed.empty());
}

TEST(ReadPasses, RefusesWrongCountsAndSizes) {
  const Bytes a(16), b(16), shorter(15);
  Bytes kept(16);
  using Spans = std::vector<std::span<const std::uint8_t>>;
  EXPECT_THROW((void)ComparePasses(Spans{a}, kept), std::invalid_argument);
  EXPECT_THROW((void)ComparePasses(Spans{a, b, a, b, a, b}, kept), std::invalid_argument);
  EXPECT_THROW((void)ComparePasses(Spans{a, shorter}, kept), std::invalid_argument);
  EXPECT_THROW((void)ComparePasses(Spans{a, b}, std::span(kept).first(15)), std::invalid_argument);
}

// The codes are what JSON reports carry, so they must not change.
TEST(ReadPasses, DiagnosisCodes) {
  EXPECT_EQ(ReadDiagnosisCode(ReadDiagnosis::None), "none");
  EXPECT_EQ(ReadDiagnosisCode(ReadDiagnosis::BadContact), "bad-contact");
  EXPECT_EQ(ReadDiagnosisCode(ReadDiagnosis::ClipSlipped), "clip-slipped");
  EXPECT_EQ(ReadDiagnosisCode(ReadDiagnosis::NoChip), "no-chip");
  EXPECT_EQ(ReadDiagnosisCode(ReadDiagnosis::Unclear), "unclear");
}

}  // namespace
}  // namespace chipbench
