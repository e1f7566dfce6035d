// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/chip_memory.h"

#include <algorithm>

namespace emu {

void ChipMemory::read(std::uint32_t address, std::span<std::uint8_t> out) const {
  if (untouched()) {
    fillBytes(fill_, address, out);
    return;
  }
  std::copy_n(bytes_.begin() + address, out.size(), out.begin());
}

void ChipMemory::erase() {
  if (untouched()) {
    fill_ = Fill::Erased;
    return;
  }
  std::fill(bytes_.begin(), bytes_.end(), std::uint8_t{0xFF});
}

std::vector<std::uint8_t>& ChipMemory::bytes() {
  if (untouched()) {
    bytes_.resize(size_);
    fillBytes(fill_, 0, bytes_);
  }
  return bytes_;
}

}  // namespace emu
