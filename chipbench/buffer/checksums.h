// SPDX-License-Identifier: GPL-3.0-or-later
// The checksums people compare chip images with: the window's CRC-16, CRC-32 (zlib), MD5,
// SHA-1 and SHA-256 (libcrypto), and their lower-case hexadecimal text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace chipbench {

using Md5Digest = std::array<std::uint8_t, 16>;
using Sha1Digest = std::array<std::uint8_t, 20>;
using Sha256Digest = std::array<std::uint8_t, 32>;

struct Checksums {
  std::uint16_t crc16 = 0;  // CRC-16/XMODEM, the value the window's status bar shows
  std::uint32_t crc32 = 0;  // as zlib, gzip and cksum -a crc32b compute it
  Md5Digest md5{};
  Sha1Digest sha1{};
  Sha256Digest sha256{};
};

// The five as md5sum, sha1sum and sha256sum print digests: lower-case hexadecimal digits,
// 4 for the CRC-16 and 8 for the CRC-32.
struct ChecksumTexts {
  std::string crc16;
  std::string crc32;
  std::string md5;
  std::string sha1;
  std::string sha256;
};

// The piece ComputeChecksums hands to all five in turn, small enough to stay in the cache for
// the next one. On 16 MiB this costs what five whole passes cost (the digests set the pace, not
// the memory: buffer_bench's AllFive rows), and a caller can stop between pieces.
inline constexpr std::size_t kChecksumPiece = std::size_t{64} << 10;

// All five over bytes fed in pieces, each piece read once for all of them; for a caller that
// may stop between pieces.
class ChecksumPass {
 public:
  ChecksumPass();
  ~ChecksumPass();
  ChecksumPass(const ChecksumPass&) = delete;
  ChecksumPass& operator=(const ChecksumPass&) = delete;

  void add(std::span<const std::uint8_t> bytes);
  // The sums of every byte added; none when libcrypto failed (no memory, or its configuration
  // offers no such digest). Call once.
  [[nodiscard]] std::optional<Checksums> finish();

 private:
  struct Digests;
  std::unique_ptr<Digests> digests_;
  std::uint16_t crc16_ = 0;
  std::uint32_t crc32_ = 0;
};

// All five in one pass; none when libcrypto failed.
[[nodiscard]] std::optional<Checksums> ComputeChecksums(std::span<const std::uint8_t> bytes);

[[nodiscard]] std::uint32_t Crc32(std::span<const std::uint8_t> bytes);
[[nodiscard]] std::optional<Sha256Digest> Sha256(std::span<const std::uint8_t> bytes);
// The SHA-256 as 64 lower-case digits; none when libcrypto failed.
[[nodiscard]] std::optional<std::string> Sha256Hex(std::span<const std::uint8_t> bytes);

// Two lower-case digits per byte, first byte first.
[[nodiscard]] std::string LowerHex(std::span<const std::uint8_t> bytes);
// `value` in exactly `digits` lower-case digits (the lowest ones).
[[nodiscard]] std::string LowerHex(std::uint32_t value, std::size_t digits);
[[nodiscard]] ChecksumTexts TextsOf(const Checksums& sums);

}  // namespace chipbench
