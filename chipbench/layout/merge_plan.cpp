// SPDX-License-Identifier: GPL-3.0-or-later
// The merged image of a write that keeps parts of the chip, and what it changes on the chip,
// told by descriptor region.
#include "chipbench/layout/merge_plan.h"

#include <algorithm>
#include <limits>

#include "chipbench/layout/changed_spans.h"

namespace chipbench {

namespace {

// Changes outside any region closer than this are shown as one.
constexpr std::uint32_t kOutsideJoinGap = 4096;

// One stretch of the chip: a region, or the space between regions.
struct Stretch {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;  // one past the last byte
  const FlashRegion* region = nullptr;
};

// The chip cut at the regions' edges, in address order; a region that overlaps the one before
// it keeps only what lies past that one.
std::vector<Stretch> Stretches(const std::vector<FlashRegion>& regions, std::uint32_t size) {
  std::vector<Stretch> stretches;
  std::uint32_t at = 0;
  for (const FlashRegion& region : regions) {
    if (at >= size) break;
    const std::uint32_t begin = std::max(at, region.from);
    const std::uint32_t end =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{region.to} + 1, size));
    if (begin >= end) continue;
    if (begin > at) stretches.push_back({at, begin, nullptr});
    stretches.push_back({begin, end, &region});
    at = end;
  }
  if (at < size) stretches.push_back({at, size, nullptr});
  return stretches;
}

}  // namespace

MergePlan MergeKeeping(std::span<const std::uint8_t> chip, std::span<std::uint8_t> merged,
                       const std::vector<KeptRange>& kept) {
  const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(
      {chip.size(), merged.size(), std::numeric_limits<std::uint32_t>::max()}));
  for (const KeptRange& k : kept) {
    if (k.range.from >= size) continue;
    const std::uint32_t end =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{k.range.to} + 1, size));
    std::copy(chip.begin() + k.range.from, chip.begin() + end, merged.begin() + k.range.from);
  }

  MergePlan plan;
  const FlashLayout chipLayout = ReadFlashLayout(chip);
  const FlashLayout mergedLayout = ReadFlashLayout(merged);
  const FlashLayout& layout = mergedLayout.found ? mergedLayout : chipLayout;
  for (const Stretch& stretch : Stretches(layout.regions, size)) {
    const std::uint32_t joinGap =
        stretch.region != nullptr ? std::numeric_limits<std::uint32_t>::max() : kOutsideJoinGap;
    for (const ChangedSpan& span :
         FindChangedSpans(chip.data(), merged.data(), stretch.begin, stretch.end, joinGap)) {
      plan.changes.push_back({span.from, span.to, span.bytes,
                              stretch.region != nullptr ? stretch.region->name : std::string()});
    }
  }
  plan.macBefore = chipLayout.mac;
  plan.macAfter = mergedLayout.mac;
  plan.macChanges = plan.macBefore != plan.macAfter;
  return plan;
}

}  // namespace chipbench
