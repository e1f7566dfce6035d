// SPDX-License-Identifier: GPL-3.0-or-later
// What every front end works on, and nothing of how it is shown: the open programmer, the chip
// chosen and its socket, the two images, and what the last Detect and read-back found.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <tuple>

#include "chipbench/buffer/chip_buffers.h"
#include "chipbench/buffer/image_comparison.h"
#include "chipbench/buffer/read_looks.h"
#include "chipbench/buffer/read_passes.h"
#include "chipbench/catalogue/catalogue.h"
#include "chipbench/link/chip_operations.h"
#include "chipbench/link/discovery.h"

namespace chipbench {

// Three JEDEC ID bytes as one number: manufacturer << 16 | memory type << 8 | capacity.
[[nodiscard]] inline std::uint32_t JedecIdOf(const std::array<std::uint8_t, 3>& bytes) {
  return std::uint32_t{bytes[0]} << 16 | std::uint32_t{bytes[1]} << 8 | bytes[2];
}

// What the last Read found besides the bytes.
struct ReadReport {
  int passes = 0;           // 0: nothing read yet
  PassesCompared compared;  // of two passes or more
  ReadLooks looks;          // of the image kept
};

// The selected chip, copied from its catalogue record.
struct SelectedChip {
  int family = 0;  // 0: "Unknown"
  int position = 0;
  std::uint8_t chipType = 0;
  std::uint16_t chipParam = 0;
  std::uint32_t chipSize = 0;
  std::chrono::milliseconds eraseLimit{0};  // the longest a flash erase may take
  std::uint32_t jedecId = 0;                // what the chip answers, when its record says
  // A chip whose bytes the view shows: the editing commands need one.
  [[nodiscard]] bool shown() const { return family != 0 && chipSize != 0; }
};

struct Session {
  ProgrammerState programmer;  // the handle, the identity and the socket position
  SelectedChip chip;
  ChipBuffers buffers;  // the buffer (the user's image) and the verify buffer (the chip's)
  // What the last read-back pass (Verify, Blank check, the verify after Program) found.
  Comparison comparison;
  // What the last Detect read: the JEDEC ID, then the short ID.
  std::array<std::uint8_t, 3> detectedJedec{};
  std::uint16_t detectedId = 0;
  [[nodiscard]] std::uint32_t detectedJedecId() const { return JedecIdOf(detectedJedec); }
  // How many passes a Read makes (1 to 5); from two on they are compared.
  int readPasses = 1;
  ReadReport lastRead;

  // The chip's record becomes the selected chip, and both images make room for it without
  // touching it, so a command that never looks at an image costs no memory for it. A location
  // outside the catalogue changes nothing. False, with no chip selected, when memory is short.
  [[nodiscard]] bool selectChip(ChipLocation at);
  // The buffer grows to the chip's size, new bytes erased, for a front end that shows it; the
  // room is there since the chip was selected.
  void coverChip() { std::ignore = buffers.buffer.cover(chip.chipSize); }
  // No chip is selected.
  void forgetChip() {
    chip.family = 0;
    chip.chipSize = 0;
  }
  // What the link's whole-chip operations need to know of the chip and the socket.
  [[nodiscard]] ChipTarget target() const {
    return {static_cast<std::uint8_t>(programmer.socketPosition), chip.chipType, chip.chipSize,
            chip.chipParam, chip.eraseLimit};
  }
};

}  // namespace chipbench
