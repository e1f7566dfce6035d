// SPDX-License-Identifier: GPL-3.0-or-later
// A request as the host sends it to the programmer in socket A: the escaped frame, then its
// trailer.
#pragma once

#include <cstdint>
#include <vector>

#include "chipbench/link/frame_codec.h"

namespace testsupport {

inline std::vector<std::uint8_t> requestBytes(std::uint8_t command,
                                              const std::vector<std::uint8_t>& trailer) {
  const auto frame = chipbench::escapeFrame(chipbench::buildFrame(command, 'A'));
  std::vector<std::uint8_t> bytes(frame.view().begin(), frame.view().end());
  bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  return bytes;
}

}  // namespace testsupport
