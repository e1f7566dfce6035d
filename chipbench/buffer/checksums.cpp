// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/checksums.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <utility>

#include "chipbench/buffer/checksum_variants.h"
#include "chipbench/buffer/crc16.h"
#include "chipbench/buffer/crc16_polynomial.h"

namespace chipbench {

namespace {

struct FreeContext {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_MD_CTX, FreeContext>;

// zlib's CRC-32 taken up again; a null pointer would start it afresh, so no empty piece goes in.
std::uint32_t ContinueCrc32(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return crc;
  return static_cast<std::uint32_t>(crc32_z(crc, bytes.data(), bytes.size()));
}

// The CRC-16 of what came before followed by `bytes`: the earlier CRC moves on by the new
// bytes' length (it has no initial value or final XOR to undo).
std::uint16_t ContinueCrc16(std::uint16_t crc, std::span<const std::uint8_t> bytes) {
  const std::uint16_t moved = crc == 0 ? 0 : crc16::MulMod(crc, crc16::XPowMod(8 * bytes.size()));
  return static_cast<std::uint16_t>(moved ^ Crc16(bytes.data(), bytes.size()));
}

template <std::size_t N>
bool Digest(const EVP_MD* type, std::span<const std::uint8_t> bytes,
            std::array<std::uint8_t, N>& out) {
  unsigned int length = 0;
  return EVP_Digest(bytes.data(), bytes.size(), out.data(), &length, type, nullptr) == 1 &&
         length == N;
}

template <std::size_t N>
bool Finish(EVP_MD_CTX* context, std::array<std::uint8_t, N>& out) {
  unsigned int length = 0;
  return EVP_DigestFinal_ex(context, out.data(), &length) == 1 && length == N;
}

}  // namespace

// MD5, SHA-1 and SHA-256, in that order; none once one failed.
struct ChecksumPass::Digests {
  std::array<Context, 3> contexts;
};

ChecksumPass::ChecksumPass() {
  auto digests = std::make_unique<Digests>();
  const std::array<const EVP_MD*, 3> types{EVP_md5(), EVP_sha1(), EVP_sha256()};
  for (std::size_t i = 0; i < types.size(); ++i) {
    Context& context = digests->contexts[i];
    context.reset(EVP_MD_CTX_new());
    if (!context || types[i] == nullptr ||
        EVP_DigestInit_ex2(context.get(), types[i], nullptr) != 1) {
      return;
    }
  }
  digests_ = std::move(digests);
}

ChecksumPass::~ChecksumPass() = default;

void ChecksumPass::add(std::span<const std::uint8_t> bytes) {
  crc16_ = ContinueCrc16(crc16_, bytes);
  crc32_ = ContinueCrc32(crc32_, bytes);
  if (!digests_) return;
  for (Context& context : digests_->contexts) {
    if (EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1) {
      digests_.reset();
      return;
    }
  }
}

std::optional<Checksums> ChecksumPass::finish() {
  if (!digests_) return std::nullopt;
  Checksums sums;
  sums.crc16 = crc16_;
  sums.crc32 = crc32_;
  auto& [md5, sha1, sha256] = digests_->contexts;
  const bool finished = Finish(md5.get(), sums.md5) && Finish(sha1.get(), sums.sha1) &&
                        Finish(sha256.get(), sums.sha256);
  digests_.reset();
  if (!finished) return std::nullopt;
  return sums;
}

std::optional<Checksums> ChecksumsPerAlgorithm(std::span<const std::uint8_t> bytes) {
  Checksums sums;
  sums.crc16 = Crc16(bytes.data(), bytes.size());
  sums.crc32 = Crc32(bytes);
  if (!Digest(EVP_md5(), bytes, sums.md5) || !Digest(EVP_sha1(), bytes, sums.sha1) ||
      !Digest(EVP_sha256(), bytes, sums.sha256)) {
    return std::nullopt;
  }
  return sums;
}

std::optional<Checksums> ChecksumsInPieces(std::span<const std::uint8_t> bytes, std::size_t piece) {
  ChecksumPass pass;
  while (!bytes.empty()) {
    const std::size_t length = std::min(piece, bytes.size());
    pass.add(bytes.first(length));
    bytes = bytes.subspan(length);
  }
  return pass.finish();
}

std::optional<Checksums> ComputeChecksums(std::span<const std::uint8_t> bytes) {
  return ChecksumsInPieces(bytes, kChecksumPiece);
}

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  return ContinueCrc32(0, bytes);
}

std::optional<Sha256Digest> Sha256(std::span<const std::uint8_t> bytes) {
  Sha256Digest digest{};
  if (!Digest(EVP_sha256(), bytes, digest)) return std::nullopt;
  return digest;
}

std::optional<std::string> Sha256Hex(std::span<const std::uint8_t> bytes) {
  const std::optional<Sha256Digest> digest = Sha256(bytes);
  if (!digest) return std::nullopt;
  return LowerHex(*digest);
}

std::string LowerHex(std::span<const std::uint8_t> bytes) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * bytes.size());
  for (const std::uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xFU];
  }
  return text;
}

std::string LowerHex(std::uint32_t value, std::size_t digits) {
  std::string text(digits, '0');
  for (std::size_t i = digits; i-- > 0; value >>= 4) text[i] = "0123456789abcdef"[value & 0xFU];
  return text;
}

ChecksumTexts TextsOf(const Checksums& sums) {
  return {LowerHex(sums.crc16, 4), LowerHex(sums.crc32, 8), LowerHex(sums.md5), LowerHex(sums.sha1),
          LowerHex(sums.sha256)};
}

}  // namespace chipbench
