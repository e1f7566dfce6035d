// SPDX-License-Identifier: GPL-3.0-or-later
// The firmware image fwloader carries: Intel HEX text stored scrambled, with its constants.
#pragma once

#include <cstdint>
#include <span>

namespace fwloader {

// Stored byte = text character + key + offset (mod 256). The key starts at `start` with the
// first character, goes up by one per character and after `upperBound` starts again.
struct ScrambleKey {
  std::uint8_t start = 0;
  std::uint8_t upperBound = 0;
  std::uint8_t offset = 0;
};

struct FirmwareImage {
  std::span<const std::uint8_t> stored;  // the scrambled text; its size is the image length
  ScrambleKey key;
  std::uint8_t verificationByte = 0;  // what the boot loader answers for a correct flash
};

// The image built into the program (generated at build time from the configured HEX file).
[[nodiscard]] const FirmwareImage& BuiltInImage();

}  // namespace fwloader
