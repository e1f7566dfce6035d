// SPDX-License-Identifier: GPL-3.0-or-later
// What an unreliable read does to the bytes the programmer sends: bits flipped at random, and
// 0xFF from where a slipped test clip lost the chip.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <vector>

namespace emu {

// One bit a flaky read flipped in what it sent.
struct BitFlip {
  std::uint32_t pass = 0;     // the read, counted from 1
  std::uint32_t address = 0;  // the byte's place in the read, which starts at the chip's 0
  std::uint8_t mask = 0;      // the flipped bit

  friend bool operator==(const BitFlip&, const BitFlip&) = default;
};

struct ReadPass {
  std::optional<std::uint32_t> slipFrom;
  std::vector<BitFlip> flips;  // by address

  // Changes the read's bytes from `offset` on, in `out`, as this pass does.
  void apply(std::size_t offset, std::span<std::uint8_t> out) const;
};

// `count` flips in different bytes among the first `length` of a read, by address; every byte
// when there are no more than `count`.
[[nodiscard]] std::vector<BitFlip> drawFlips(std::mt19937_64& random, std::uint32_t pass,
                                             std::uint32_t count, std::uint32_t length);

}  // namespace emu
