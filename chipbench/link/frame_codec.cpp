// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/link/frame_codec.h"

#include "chipbench/link/crc8.h"

namespace chipbench {

std::array<std::uint8_t, 5> buildFrame(std::uint8_t command, std::uint8_t argument) {
  // The CRC of the command seeds that of the argument, so the order matters. It covers the plain
  // bytes, before any escaping.
  const std::uint8_t crc = crc8Update(argument, crc8Update(command, 0));
  return {kFrameStart, command, argument, crc, kFrameEnd};
}

EscapedFrame escapeFrame(const std::array<std::uint8_t, 5>& frame) {
  EscapedFrame out;
  out.bytes[out.length++] = frame[0];
  for (std::size_t i = 1; i <= 3; ++i) {
    const std::uint8_t byte = frame[i];
    if (byte == kFrameEnd || byte == kFrameStart || byte == kFrameEscape) {
      out.bytes[out.length++] = kFrameEscape;
      // The complements of the three reserved bytes, 0xE9, 0xB2 and 0x91, are not reserved
      // themselves, so an escaped byte cannot pass for a frame boundary.
      out.bytes[out.length++] = static_cast<std::uint8_t>(~byte);
    } else {
      out.bytes[out.length++] = byte;
    }
  }
  out.bytes[out.length++] = frame[4];
  return out;
}

}  // namespace chipbench
