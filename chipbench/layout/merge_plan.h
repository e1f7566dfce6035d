// SPDX-License-Identifier: GPL-3.0-or-later
// A write that keeps parts of the chip: the image that will be programmed (the kept ranges from
// the chip, the rest from the file) and every range where it changes what the chip holds.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "chipbench/layout/flash_descriptor.h"
#include "chipbench/layout/keep_ranges.h"

namespace chipbench {

struct ChipChange {
  std::uint32_t from = 0;   // first byte that changes
  std::uint32_t to = 0;     // last byte that changes, inclusive
  std::uint64_t bytes = 0;  // how many bytes in between change
  std::string region;       // the descriptor region it lies in; empty outside any
};

struct MergePlan {
  std::vector<ChipChange> changes;  // in address order
  // The GbE MAC address the chip and the merged image hold, each where it has one; macChanges
  // when they differ, one of them missing included.
  std::optional<MacAddress> macBefore;
  std::optional<MacAddress> macAfter;
  bool macChanges = false;
  [[nodiscard]] bool alreadyOnChip() const { return changes.empty(); }
};

// Writes into `merged` (the chip's size, holding the file's image padded with 0xFF) the kept
// ranges from `chip`, then compares it with `chip`. Changes are listed one per descriptor
// region of the merged image where it has a descriptor (else of the chip's); outside regions,
// runs of changed bytes less than 4 KiB apart are one range.
[[nodiscard]] MergePlan MergeKeeping(std::span<const std::uint8_t> chip,
                                     std::span<std::uint8_t> merged,
                                     const std::vector<KeptRange>& kept);

}  // namespace chipbench
