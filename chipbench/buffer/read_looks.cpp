// SPDX-License-Identifier: GPL-3.0-or-later
// The halving test for a mirror and the one-value test for an erased or zeroed chip.
#include "chipbench/buffer/read_looks.h"

#include <cstring>

namespace chipbench {

namespace {

// The bytes are all the same when they equal themselves shifted by one.
bool OneValue(std::span<const std::uint8_t> bytes) {
  return bytes.size() < 2 || std::memcmp(bytes.data(), bytes.data() + 1, bytes.size() - 1) == 0;
}

}  // namespace

ReadLooks LookAtRead(std::span<const std::uint8_t> image) {
  if (image.empty()) return {};
  // Once the image repeats every `period` bytes, its first `period` bytes tell whether it
  // repeats every half of that.
  std::size_t period = image.size();
  while (period % 2 == 0 && period / 2 >= kShortestMirrorPeriod &&
         std::memcmp(image.data(), image.data() + period / 2, period / 2) == 0)
    period /= 2;

  const std::uint8_t first = image[0];
  if ((first == 0xFF || first == 0x00) && OneValue(image.first(period)))
    return {first == 0xFF ? ReadLook::AllErased : ReadLook::AllZero, 0};
  if (period < image.size()) return {ReadLook::Mirrored, static_cast<std::uint32_t>(period)};
  return {};
}

}  // namespace chipbench
