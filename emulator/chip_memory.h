// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of the emulated chip. Until something changes them they are the chip's fill,
// worked out as they are read: most emulated programmers only ever read their chip, and
// 16 MiB written at start-up cost every process that uses the emulator time and memory.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "emulator/config.h"

namespace emu {

class ChipMemory {
 public:
  ChipMemory(std::uint32_t size, Fill fill) : size_(size), fill_(fill) {}
  // A chip whose bytes are already known, such as those of an image file.
  explicit ChipMemory(std::vector<std::uint8_t> bytes)
      : size_(static_cast<std::uint32_t>(bytes.size())),
        fill_(Fill::Erased),
        bytes_(std::move(bytes)) {}

  [[nodiscard]] std::uint32_t size() const { return size_; }

  // The bytes from `address` on; `out` stays within the chip.
  void read(std::uint32_t address, std::span<std::uint8_t> out) const;
  // Every byte 0xFF: a chip not yet changed only takes the erased fill.
  void erase();
  // The bytes themselves, to change them: made from the fill on the first call.
  [[nodiscard]] std::vector<std::uint8_t>& bytes();

 private:
  [[nodiscard]] bool untouched() const { return bytes_.size() != size_; }

  std::uint32_t size_;
  Fill fill_;
  std::vector<std::uint8_t> bytes_;  // empty while untouched
};

}  // namespace emu
