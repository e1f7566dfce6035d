// SPDX-License-Identifier: GPL-3.0-or-later
// The five checksums against published check values, and every way of computing them against
// each other.
#include "chipbench/buffer/checksums.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chipbench/buffer/checksum_variants.h"
#include "tests/buffer/random_bytes.h"

namespace chipbench {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

void ExpectSame(const Checksums& a, const Checksums& b, const std::string& what) {
  EXPECT_EQ(a.crc16, b.crc16) << what;
  EXPECT_EQ(a.crc32, b.crc32) << what;
  EXPECT_EQ(a.md5, b.md5) << what;
  EXPECT_EQ(a.sha1, b.sha1) << what;
  EXPECT_EQ(a.sha256, b.sha256) << what;
}

TEST(Checksums, KnownValues) {
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    ChecksumTexts texts;
  } known[] = {
      {"empty",
       {},
       {"0000", "00000000", "d41d8cd98f00b204e9800998ecf8427e",
        "da39a3ee5e6b4b0d3255bfef95601890afd80709",
        "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"}},
      {"abc",
       Bytes("abc"),
       {"9dd6", "352441c2", "900150983cd24fb0d6963f7d28e17f72",
        "a9993e364706816aba3e25717850c26c9cd0d89d",
        "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"}},
      {"123456789",
       Bytes("123456789"),
       {"31c3", "cbf43926", "25f9e794323b453885f5181f1b624d0b",
        "f7c3bc1d808e04732adf679965ccc34ca7ae3441",
        "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225"}},
      // An erased 256-byte chip: the window's status bar says 0x1AC7.
      {"erased 24C02",
       std::vector<std::uint8_t>(256, 0xFF),
       {"1ac7", "fea8a821", "827f263ef9fb63d05499d14fcef32f60",
        "c744cac6af7621524fc3a2b0a9a135a32b33c81b",
        "3d6876a0146de8576eb2395a858de1213d1b92c65b779df3a331cfd5a4584546"}},
  };
  for (const auto& k : known) {
    SCOPED_TRACE(k.name);
    for (const auto& [method, sums] :
         {std::pair{"one pass", ComputeChecksums(k.bytes)},
          std::pair{"per algorithm", ChecksumsPerAlgorithm(k.bytes)},
          std::pair{"one-byte pieces", ChecksumsInPieces(k.bytes, 1)}}) {
      ASSERT_TRUE(sums.has_value()) << method;
      const ChecksumTexts texts = TextsOf(*sums);
      EXPECT_EQ(texts.crc16, k.texts.crc16) << method;
      EXPECT_EQ(texts.crc32, k.texts.crc32) << method;
      EXPECT_EQ(texts.md5, k.texts.md5) << method;
      EXPECT_EQ(texts.sha1, k.texts.sha1) << method;
      EXPECT_EQ(texts.sha256, k.texts.sha256) << method;
    }
    EXPECT_EQ(LowerHex(Crc32(k.bytes), 8), k.texts.crc32);
    EXPECT_EQ(Sha256Hex(k.bytes), k.texts.sha256);
  }
}

// Pieces of every kind of length, crossing the CRC-16's 64-byte folding steps and the
// digests' 64-byte blocks, give the sums of the whole.
TEST(Checksums, PiecesOfAnySizeGiveTheSumsOfTheWhole) {
  const std::vector<std::uint8_t> data = testing::RandomBytes(3 * kChecksumPiece + 777, 3);
  const auto whole = ChecksumsPerAlgorithm(data);
  ASSERT_TRUE(whole.has_value());
  for (const std::size_t piece :
       {std::size_t{1}, std::size_t{7}, std::size_t{63}, std::size_t{64}, std::size_t{1000},
        kChecksumPiece - 1, kChecksumPiece, data.size()}) {
    const auto pieces = ChecksumsInPieces(data, piece);
    ASSERT_TRUE(pieces.has_value()) << piece;
    ExpectSame(*pieces, *whole, "pieces of " + std::to_string(piece));
  }
  ExpectSame(*ComputeChecksums(data), *whole, "ComputeChecksums");
}

// A pass may be handed nothing between pieces (a caller at the end of its image); that must not
// start any sum afresh.
TEST(Checksums, AnEmptyPieceChangesNothing) {
  const std::vector<std::uint8_t> data = testing::RandomBytes(5000, 4);
  ChecksumPass pass;
  pass.add(std::span(data).first(1234));
  pass.add({});
  pass.add(std::span(data).subspan(1234));
  pass.add({});
  const auto sums = pass.finish();
  ASSERT_TRUE(sums.has_value());
  ExpectSame(*sums, *ChecksumsPerAlgorithm(data), "with empty pieces");
}

TEST(Checksums, HexText) {
  const std::vector<std::uint8_t> bytes{0x00, 0x0A, 0xB0, 0xFF};
  EXPECT_EQ(LowerHex(bytes), "000ab0ff");
  EXPECT_EQ(LowerHex(std::span<const std::uint8_t>{}), "");
  EXPECT_EQ(LowerHex(0x00AB, 4), "00ab");
  EXPECT_EQ(LowerHex(0xCBF43926, 8), "cbf43926");
  EXPECT_EQ(LowerHex(0x12345, 4), "2345");
}

}  // namespace
}  // namespace chipbench
