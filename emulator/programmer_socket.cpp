// SPDX-License-Identifier: GPL-3.0-or-later
// The chips that pass through the socket in turn with `chips`: each leaves after its program,
// the socket stays empty for a few ID requests, then the next fresh chip is in it.
#include <string>

#include "emulator/programmer.h"

namespace emu {

std::string Programmer::imagePath(std::uint32_t chipNumber) const {
  if (config_.chips == 0) return config_.image;
  return config_.image + "/programmer" + std::to_string(place_) + "-chip" +
         std::to_string(chipNumber) + ".bin";
}

const Fault* Programmer::wrongId() const {
  return inSocket_ ? config_.faultAt("wrongid", chipNumber_) : nullptr;
}

void Programmer::chipsOnIdRequest() {
  if (config_.chips == 0) return;
  if (inSocket_) {
    // A wrong chip is never programmed: the operator takes it out once the host has seen it.
    const bool refused = !programmed_ && wrongId() != nullptr && idsAnswered_ >= config_.swap;
    if (!programmed_ && !refused) {
      ++idsAnswered_;
      return;
    }
    removeChip();
  }
  if (emptyLeft_ > 0) {
    --emptyLeft_;
    return;
  }
  insertNextChip();
  if (inSocket_) ++idsAnswered_;
}

void Programmer::chipsOnWriteRequest() {
  if (config_.chips == 0 || (inSocket_ && !programmed_)) return;
  // A host that asks no IDs (chips without one) puts the next chip in before writing it.
  if (inSocket_) removeChip();
  emptyLeft_ = 0;
  insertNextChip();
}

void Programmer::removeChip() {
  keepImage();
  inSocket_ = false;
  emptyLeft_ = config_.swap;
}

void Programmer::insertNextChip() {
  if (chipNumber_ >= config_.chips) return;  // the last chip was taken out: the socket stays empty
  settleStream();
  ++chipNumber_;
  memory_ = ChipMemory(chip_.size, config_.fill);
  unsaved_ = false;
  inSocket_ = true;
  programmed_ = false;
  idsAnswered_ = 0;
}

}  // namespace emu
