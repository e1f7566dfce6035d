// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing a flaky read's flips and applying a pass's flips and slip to the bytes it sends.
#include "emulator/read_pass.h"

#include <algorithm>
#include <unordered_set>

namespace emu {

void ReadPass::apply(std::size_t offset, std::span<std::uint8_t> out) const {
  const std::size_t end = offset + out.size();
  if (slipFrom && *slipFrom < end) {
    const std::size_t from = std::max<std::size_t>(*slipFrom, offset) - offset;
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), std::uint8_t{0xFF});
  }
  auto flip = std::lower_bound(flips.begin(), flips.end(), offset,
                               [](const BitFlip& f, std::size_t at) { return f.address < at; });
  for (; flip != flips.end() && flip->address < end; ++flip)
    out[flip->address - offset] ^= flip->mask;
}

std::vector<BitFlip> drawFlips(std::mt19937_64& random, std::uint32_t pass, std::uint32_t count,
                               std::uint32_t length) {
  std::vector<BitFlip> flips;
  // Plain remainders rather than a distribution, so that a seed gives the same flips with
  // every standard library.
  const auto bit = [&] { return static_cast<std::uint8_t>(1U << (random() % 8)); };
  if (count >= length) {
    for (std::uint32_t address = 0; address < length; ++address) {
      flips.push_back({pass, address, bit()});
    }
    return flips;
  }
  std::unordered_set<std::uint32_t> taken;
  while (flips.size() < count) {
    const auto address = static_cast<std::uint32_t>(random() % length);
    if (taken.insert(address).second) flips.push_back({pass, address, bit()});
  }
  std::sort(flips.begin(), flips.end(),
            [](const BitFlip& a, const BitFlip& b) { return a.address < b.address; });
  return flips;
}

}  // namespace emu
