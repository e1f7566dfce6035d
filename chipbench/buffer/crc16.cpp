// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/crc16.h"

#include <cstdio>

#include "chipbench/buffer/crc16_polynomial.h"
#include "chipbench/buffer/crc16_variants.h"

namespace chipbench {

namespace crc16 {

// Takes the register as the bytes before left it, 0 for a fresh message, so a result can be passed
// back in with the bytes that follow; Crc16Clmul ends this way.
std::uint16_t ContinueSlicing(std::uint16_t crc, const std::uint8_t* bytes, std::size_t length) {
  const auto& t = kSlices;
  for (; length >= 8; bytes += 8, length -= 8) {
    // The register joins the first two bytes; each byte then moves by the bytes behind it.
    crc = static_cast<std::uint16_t>(t[7][bytes[0] ^ (crc >> 8)] ^ t[6][bytes[1] ^ (crc & 0xFFU)] ^
                                     t[5][bytes[2]] ^ t[4][bytes[3]] ^ t[3][bytes[4]] ^
                                     t[2][bytes[5]] ^ t[1][bytes[6]] ^ t[0][bytes[7]]);
  }
  // The up to seven bytes left over go one at a time; with length 0 the register comes back
  // unchanged.
  for (; length != 0; ++bytes, --length) crc = Step(crc, *bytes);
  return crc;
}

}  // namespace crc16

std::uint16_t Crc16Reference(const std::uint8_t* bytes, std::size_t length) {
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < length; ++i) crc = crc16::Step(crc, bytes[i]);
  return crc;
}

std::uint16_t Crc16Slicing(const std::uint8_t* bytes, std::size_t length) {
  return crc16::ContinueSlicing(0, bytes, length);
}

std::uint16_t Crc16(const std::uint8_t* bytes, std::size_t length) {
  using Method = std::uint16_t (*)(const std::uint8_t*, std::size_t);
  // Chosen once, on the first call, and kept for later ones. The support test has to decide, as
  // Crc16Clmul may run instructions the processor lacks.
  static const Method best = Crc16ClmulSupported() ? Crc16Clmul : Crc16Slicing;
  return best(bytes, length);
}

std::string ChecksumText(std::uint16_t crc) {
  // Six characters and the terminator fit; 0x1F is padded to "0x001F".
  char text[8];
  std::snprintf(text, sizeof text, "0x%.4X", static_cast<unsigned>(crc));
  return text;
}

}  // namespace chipbench
