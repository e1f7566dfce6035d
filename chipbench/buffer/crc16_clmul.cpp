// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/crc16_polynomial.h"
#include "chipbench/buffer/crc16_variants.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

namespace chipbench {

namespace {

// Folding keeps a 128-bit value congruent to the message read so far (mod P). Moving a value
// d bits further along multiplies its high half by x^(d+64) and its low half by x^d, both
// reduced mod P, so the products stay within 80 bits.
constexpr std::uint16_t kFold128High = crc16::XPowMod(128 + 64);
constexpr std::uint16_t kFold128Low = crc16::XPowMod(128);
constexpr std::uint16_t kFold512High = crc16::XPowMod(512 + 64);
constexpr std::uint16_t kFold512Low = crc16::XPowMod(512);

__attribute__((target("pclmul,ssse3"))) __m128i Load(const std::uint8_t* bytes) {
  // Byte 0 of the message becomes the most significant byte, as the CRC reads it.
  const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)), reverse);
}

__attribute__((target("pclmul,ssse3"))) __m128i Fold(__m128i value, __m128i constants) {
  return _mm_xor_si128(_mm_clmulepi64_si128(value, constants, 0x11),
                       _mm_clmulepi64_si128(value, constants, 0x00));
}

}  // namespace

bool Crc16ClmulSupported() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
}

__attribute__((target("pclmul,ssse3"))) std::uint16_t Crc16Clmul(const std::uint8_t* bytes,
                                                                 std::size_t length) {
  if (length < 64) return crc16::ContinueSlicing(0, bytes, length);

  const __m128i fold128 = _mm_set_epi64x(kFold128High, kFold128Low);
  const __m128i fold512 = _mm_set_epi64x(kFold512High, kFold512Low);

  // Four independent lanes hide the latency of the multiplier.
  __m128i lane0 = Load(bytes);
  __m128i lane1 = Load(bytes + 16);
  __m128i lane2 = Load(bytes + 32);
  __m128i lane3 = Load(bytes + 48);
  bytes += 64;
  length -= 64;
  for (; length >= 64; bytes += 64, length -= 64) {
    lane0 = _mm_xor_si128(Fold(lane0, fold512), Load(bytes));
    lane1 = _mm_xor_si128(Fold(lane1, fold512), Load(bytes + 16));
    lane2 = _mm_xor_si128(Fold(lane2, fold512), Load(bytes + 32));
    lane3 = _mm_xor_si128(Fold(lane3, fold512), Load(bytes + 48));
  }

  __m128i folded = _mm_xor_si128(Fold(lane0, fold128), lane1);
  folded = _mm_xor_si128(Fold(folded, fold128), lane2);
  folded = _mm_xor_si128(Fold(folded, fold128), lane3);
  for (; length >= 16; bytes += 16, length -= 16) {
    folded = _mm_xor_si128(Fold(folded, fold128), Load(bytes));
  }

  // The folded value has the CRC of the message so far: run it through the table as 16 bytes,
  // most significant first, then go on with the bytes left over.
  alignas(16) std::uint8_t value[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(value), folded);
  std::uint16_t crc = 0;
  for (int i = 15; i >= 0; --i) crc = crc16::Step(crc, value[i]);
  return crc16::ContinueSlicing(crc, bytes, length);
}

}  // namespace chipbench

#else

namespace chipbench {

bool Crc16ClmulSupported() {
  return false;
}

std::uint16_t Crc16Clmul(const std::uint8_t* bytes, std::size_t length) {
  return crc16::ContinueSlicing(0, bytes, length);
}

}  // namespace chipbench

#endif
